// The names a new document may get: from arbitrary typed names, descriptions and template
// file names, every candidate must be a direct child of the chosen folder and fit into a file
// name's 255 bytes.
#include "common/ShellNewMenu.h"
#include "mainwindow/properties/NewDocument.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

const QString kFolder = QStringLiteral("/ablage/neu");

void Check(const QString& typed, const QString& ext)
{
    TNewNameResult result;
    const QStringList candidates = NewFileNameCandidates(typed, kFolder, ext, result);
    if ((result == TNewNameResult::Free) == candidates.isEmpty())
        std::abort();
    for (const QString& candidate : candidates) {
        const QString name = candidate.mid(kFolder.size() + 1);
        if (!candidate.startsWith(kFolder + u'/') || name.isEmpty() || name.contains(u'/') ||
            name.contains(QChar(0)) || name == QLatin1String(".") || name == QLatin1String("..") ||
            QFile::encodeName(name).size() > kMaxNameBytes)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The bytes up to the first newline are a template's file name, the rest is typed.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype cut = bytes.indexOf('\n');
    const QString templateName = QString::fromUtf8(cut < 0 ? QByteArray() : bytes.left(cut));
    const QString typed = QString::fromUtf8(cut < 0 ? bytes : bytes.mid(cut + 1));
    QString ext;
    QString typeName;
    TemplateNameParts(templateName, ext, typeName);
    // A template's name is one directory entry; the menu never sees anything else.
    if (!templateName.contains(u'/') && !templateName.contains(QChar(0))) {
        Check(typed, ext);
        Check(typed.trimmed(), ext);
        Check(FollowingFileName(typed, ext), ext);
        Check(typeName + ext, ext);
    }
    return 0;
}
