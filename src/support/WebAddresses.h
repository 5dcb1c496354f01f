#pragma once
// The addresses of the bonus-account page and of the recommendation mail. Every value that
// comes from the settings or the language script is percent-encoded.

#include <QString>

// The maker's web server of the bonus-account pages (no trailing "/").
inline constexpr const char* BonusServer = "https://www.kartovia.example";

// server + "/" + language + "/account.asp?email=" + email.
QString BonusAccountAddress(const QString& server, const QString& language, const QString& email);
// "mailto:?subject=" subject prefix and e-mail (one blank between) "&body=" body.
QString RecommendationMailAddress(const QString& subjectPrefix, const QString& email, const QString& body);
