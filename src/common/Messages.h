#pragma once
// replaced by the message-table unit
// The message-table texts this branch uses, with their German defaults.

#include <QString>

extern QString Message62;
extern QString Monat1;
extern QString Monat2;
extern QString Monat3;
extern QString Monat4;
extern QString Monat5;
extern QString Monat6;
extern QString Monat7;
extern QString Monat8;
extern QString Monat9;
extern QString Monat10;
extern QString Monat11;
extern QString Monat12;

// name := Monat1..Monat12 for month 1..12; any other month leaves name unchanged.
void MonthName(int month, QString& name);
