#pragma once
// What the program finds out about its surroundings once at start: whether the database
// engine answers, which version of the HTML view is built in, what the computer is called.

#include <QString>

#include <cstdint>
#include <functional>

extern uint8_t DAOStatus;       // 0 not yet tested, 1 engine missing, 2 present
extern uint8_t IEStatus;        // 0 not yet tested, 1 no HTML view, 2 found
extern QString IEVersion;       // version text of the HTML view; empty when none
extern int32_t IEMajorVersion;  // number before the first "." of IEVersion; 0 until found

// The question "can the database engine be used?". The database layer answers it; the
// program entry registers its answer here because this layer does not depend on it.
using TEngineProbe = std::function<bool()>;
void SetEngineProbe(TEngineProbe probe);

// Asks the engine probe (no probe, false or any exception: DAOStatus 1, else 2) and the
// HTML view (IEStatus, IEVersion, IEMajorVersion); true when DAOStatus is not 1.
bool CheckDAOAndIE();
// The version of the built-in HTML view (the Qt version it comes with); true when found.
bool GetIEVersion(QString& version);
// The number before the first "." of a version text; 0 when that is not a number.
int32_t MajorVersionOf(const QString& version);
// This computer's name, at most 15 characters; empty when the system gives none.
QString ReadComputerName();
