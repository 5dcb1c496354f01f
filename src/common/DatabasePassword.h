#pragma once
// The key every database file of the program is protected with. It is built at run time and
// must never be written to a log, a message or a file.

#include <QString>

// The built-in key: 11 printable characters from a start code and ten fixed steps. It is the
// default of the database-key setting.
QString DatabasePassword();
