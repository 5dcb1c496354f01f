#pragma once
// replaced by the message-table unit
// The message texts that the database layer raises, until the message table provides them.

#include <QString>

extern QString Message38;
