// replaced by the date-code unit
#include "common/DateCodes.h"

#include "common/LangScript.h"
#include "common/Messages.h"

#include <QDateTime>

// Looks at the length alone, so any four characters count as a year; only the root is compared as
// text.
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
        return code == QLatin1String("datep") ? 1 : 0;
    }
}

QString DateToDateCode(TDateTime date)
{
    // The time of day is dropped, so all moments of one day share a code.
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
        bool ok = false;
        // "202411" gives 11. If the two characters are no number, MonthName is not called and the
        // caption stays empty.
        const int month = code.mid(4, 2).toInt(&ok);
        if (ok)
            MonthName(month, caption);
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
