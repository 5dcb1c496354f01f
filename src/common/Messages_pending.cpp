// replaced by the message-table unit
#include "common/Messages.h"

QString Message62 = QStringLiteral("Datum");
QString Monat1 = QStringLiteral("Januar");
QString Monat2 = QStringLiteral("Februar");
QString Monat3 = QStringLiteral("März");
QString Monat4 = QStringLiteral("April");
QString Monat5 = QStringLiteral("Mai");
QString Monat6 = QStringLiteral("Juni");
QString Monat7 = QStringLiteral("Juli");
QString Monat8 = QStringLiteral("August");
QString Monat9 = QStringLiteral("September");
QString Monat10 = QStringLiteral("Oktober");
QString Monat11 = QStringLiteral("November");
QString Monat12 = QStringLiteral("Dezember");

void MonthName(int month, QString& name)
{
    // Holds the addresses of the strings, not copies of them, so a text assigned to one of these
    // variables at run time is what the next call hands out.
    static QString* const months[12] = {&Monat1, &Monat2, &Monat3, &Monat4, &Monat5, &Monat6,
                                        &Monat7, &Monat8, &Monat9, &Monat10, &Monat11, &Monat12};
    // The test keeps the index within 0..11; month 3, for example, reads months[2], which points
    // to Monat3.
    if (month >= 1 && month <= 12)
        name = *months[month - 1];
}
