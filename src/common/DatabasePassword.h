#pragma once
// The key every database file of the program is protected with. It is built at run time and
// must never be written to a log, a message or a file.

#include <QString>

// The built-in key: 11 printable characters from a start code and ten fixed steps.
QString BuiltInDatabasePassword();

// The key in use: the setting "Key" of section DATABASE in Kartov.ini when a person put one
// there (the program never writes it), else the built-in key.
QString DatabasePassword();
