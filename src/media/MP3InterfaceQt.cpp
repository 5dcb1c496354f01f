/*
 * Lets Qt callers use the std::string tag reader by encoding the path for the file system and
 * turning the six UTF-8 results into QString.
 */
#include "MP3InterfaceQt.h"

#include "media/tags/MP3Interface.h"

#include <QFile>

bool GetMP3Info(const QString& fileName, QString& title, QString& artist, QString& album, QString& year,
                QString& genre, QString& comment)
{
    const QByteArray path = QFile::encodeName(fileName);
    std::string t, ar, al, y, g, c;
    // The std::string arguments select the other overload, so this does not recurse.
    const bool found = GetMP3Info(std::string(path.constData(), size_t(path.size())), t, ar, al, y, g, c);
    auto text = [](const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); };
    title = text(t);
    artist = text(ar);
    album = text(al);
    year = text(y);
    genre = text(g);
    comment = text(c);
    return found;
}
