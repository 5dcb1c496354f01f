// The version file of the live update and Ref.txt: their lines and the values read from them.
#include "support/LiveUpdateVersions.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = VersionFileLines(bytes);
    for (const QChar separator : {QChar(u'.'), QChar(u',')}) {
        const TUpdateOffer offer = DecideUpdate(lines, QStringLiteral("DEU"), VersionValue(lines, QStringLiteral("local")),
                                                separator);
        // A help is offered only for a version above the installed one, which is at least 0.
        if (offer.HelpNewer && offer.RemoteHelp < 0)
            __builtin_trap();
        (void)RemoteProgramVersion(VersionValue(lines, QStringLiteral("program")), separator);
    }
    // A file's entry is a size that is no negative number and a hash of 32 bytes.
    for (const QString& name : {QStringLiteral("kartovia"), QStringLiteral("Help_DEU.zip")}) {
        const std::optional<TFileEntry> entry = FileEntry(lines, name);
        if (entry && (entry->Size < 0 || entry->Sha256.size() != 32))
            __builtin_trap();
    }
    (void)VersionValue(lines, QStringLiteral("RefEMail"));
    (void)ProgressText(qint64(size), qint64(size) / 2, 1, QStringLiteral("bytes"));
    return 0;
}
