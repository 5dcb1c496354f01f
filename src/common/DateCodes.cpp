/*
 * Turns dates into category codes and codes into captions. DateCodeKind sorts a code by its
 * length, and DateCodeCaption picks the matching part of it; an unknown kind leaves the caption
 * empty.
 */
#include "common/DateCodes.h"

#include "common/LangScript.h"
#include "common/Messages.h"

#include <QDateTime>

uint8_t DateCodeKind(const QString& code)
{
    switch (code.size()) {
    case 4:
        return 2;
    case 6:
        return 3;
    case 8:
        return 4;
    default:
        // "datep" has five characters, so it cannot collide with the three lengths above.
        return code == QLatin1String("datep") ? 1 : 0;
    }
}

QString DateToDateCode(TDateTime date)
{
    return QtFromDateTime(date).date().toString(QStringLiteral("yyyyMMdd"));
}

QString DateCodeCaption(const QString& code)
{
    QString caption;
    switch (DateCodeKind(code)) {
    case 1:
        caption = Message62;
        break;
    case 2:
        caption = code;
        break;
    case 3: {
        // "202403" gives '0' and '3', hence month 3.
        const QChar tens = code[4];
        const QChar ones = code[5];
        // Only two ASCII digits make a month; anything else is no date and no error.
        if (tens >= '0' && tens <= '9' && ones >= '0' && ones <= '9')
            MonthName((tens.unicode() - '0') * 10 + (ones.unicode() - '0'), caption);
        break;
    }
    case 4:
        caption = code.mid(6, 2);
        break;
    default:
        break;
    }
    return caption;
}
