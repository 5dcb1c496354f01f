// The version file of the live update: its lines and the version values read from them.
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
    (void)ProgressText(qint64(size), qint64(size) / 2, 1, QStringLiteral("bytes"));
    return 0;
}
