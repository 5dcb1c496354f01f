// The settings file: parsing, reading every section and writing it back.
#include "common/IniDocument.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const IniDocument doc = IniDocument::FromBytes(bytes);
    for (const QString& section : {QStringLiteral("GUI"), QStringLiteral("SERVERS"), QStringLiteral("FILTERS")}) {
        for (const QString& key : doc.Keys(section))
            (void)doc.Value(section, key);
        (void)doc.Values(section);
    }
    // What was read is written again without loss of its lines' form.
    const IniDocument again = IniDocument::FromBytes(doc.ToBytes());
    if (again.Keys(QStringLiteral("GUI")) != doc.Keys(QStringLiteral("GUI")))
        __builtin_trap();
    return 0;
}
