#pragma once
// Help addresses: "zip://" + the archive's full path + "/" + member, made and taken apart as
// URLs so folder names with blanks, "#", "?" or "%" survive. A member may lie in folders of
// the archive ("images/pic.gif"); relative links of a page resolve against its own folder in
// the archive and so stay inside the same archive.

#include <QString>
#include <QUrl>

enum class THelpKind { Html, Picture, PlainText };

struct THelpAddressParts {
    QString Scheme;  // lower case, without "://"
    QString Archive; // the archive's file path ("zip" only)
    QString Member;  // the member's path in the archive, without any query
};

// The address of page (a member name, optionally followed by "?" and a query) in archive.
QUrl MakeHelpAddress(const QString& archiveFile, const QString& page);
// The parts of an address, split after the first folder name ending in ".zip"; an address
// without a "/" after its archive has no member.
THelpAddressParts SplitHelpAddress(const QUrl& address);
// The kind of a member by its extension: GIF, JPG, JPEG, PNG, BMP pictures; TXT plain text;
// anything else HTML.
THelpKind HelpKindOf(const QString& member);
