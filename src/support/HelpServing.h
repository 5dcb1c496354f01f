#pragma once
// Serving the help browser's requests for pages and pictures, straight out of the help
// archives. Only archives named "Help_" + language code + ".zip" that lie directly in the
// help folder (after ".." parts and links are resolved) are opened; a request that fails
// answers the address itself as text, so the browser shows the address in place of the page.

#include "support/HelpArchive.h"
#include "support/HelpAddress.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

struct THelpAnswer {
    bool Found = false;     // the member was served
    THelpKind Kind = THelpKind::Html;
    QByteArray Data;        // the member, or the address text, or nothing (other schemes)
};

class THelpServer {
public:
    // The folder the archives may be opened from.
    void SetHelpFolder(const QString& folder) { m_folder = folder; }
    QString HelpFolder() const { return m_folder; }

    THelpAnswer Serve(const QUrl& address);

    // True when file is an archive this server may open.
    bool IsAllowedArchive(const QString& file) const;

private:
    QString m_folder;
    THelpArchive m_archive; // the one archive kept open
};
