#include "support/WebAddresses.h"

#include <QUrl>

namespace {

QString Encoded(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

} // namespace

QString BonusAccountAddress(const QString& server, const QString& language, const QString& email)
{
    return QStringLiteral("%1/%2/account.asp?email=%3").arg(server, Encoded(language), Encoded(email));
}

QString RecommendationMailAddress(const QString& subjectPrefix, const QString& email, const QString& body)
{
    // The prefix ends in a blank of its own; one blank is enough before the address.
    QString subject = subjectPrefix;
    while (subject.endsWith(u' '))
        subject.chop(1);
    if (!email.isEmpty())
        subject += u' ' + email;
    return QStringLiteral("mailto:?subject=%1&body=%2").arg(Encoded(subject), Encoded(body));
}
