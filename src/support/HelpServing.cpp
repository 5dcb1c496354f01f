/*
 * Answers help requests by splitting the address, checking the archive and reading the member.
 * Serve calls IsAllowedArchive before m_archive touches the file, and a failed zip request ends in
 * the same address text as a "res" one.
 */
#include "support/HelpServing.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

bool THelpServer::IsAllowedArchive(const QString& file) const
{
    if (m_folder.isEmpty())
        return false;
    // The code must be three capital letters: "Help_ENG.zip" fits, "Help_eng.zip" does not.
    static const QRegularExpression name(QStringLiteral("^Help_[A-Z]{3}\\.zip$"));
    const QFileInfo info(file);
    const QString canonical = info.canonicalFilePath(); // empty when missing
    const QString folder = QFileInfo(m_folder).canonicalFilePath();
    if (canonical.isEmpty() || folder.isEmpty())
        return false;
    const QFileInfo real(canonical);
    // Folder and name are both taken from the resolved path, so a link in the help folder is
    // judged by its target.
    return real.isFile() && real.absolutePath() == folder && name.match(real.fileName()).hasMatch();
}

THelpAnswer THelpServer::Serve(const QUrl& address)
{
    THelpAnswer answer;
    const THelpAddressParts parts = SplitHelpAddress(address);
    if (parts.Scheme == QLatin1String("zip")) {
        answer.Kind = HelpKindOf(parts.Member);
        if (!parts.Member.isEmpty() && IsAllowedArchive(parts.Archive)) {
            // Passing the resolved path lets different spellings of one archive share the open
            // handle, since THelpArchive compares path strings.
            const QString canonical = QFileInfo(parts.Archive).canonicalFilePath();
            if (m_archive.Read(canonical, parts.Member, answer.Data) == THelpRead::Ok) {
                answer.Found = true;
                return answer;
            }
        }
    } else if (parts.Scheme != QLatin1String("res")) {
        // Other schemes are not served at all; the answer stays empty.
        answer.Kind = THelpKind::PlainText;
        return answer;
    }
    // The program carries no "res" pages, so such a request fails like a missing member.
    answer.Kind = THelpKind::PlainText;
    answer.Data = address.toString().toUtf8();
    return answer;
}
