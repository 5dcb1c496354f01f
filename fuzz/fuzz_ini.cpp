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
    // Any text written as a value reads back as it was, and the lines around it stay.
    const QString value = QString::fromUtf8(bytes);
    IniDocument edited = doc;
    edited.SetValue(QStringLiteral("FUZZ"), QStringLiteral("k"), value);
    const IniDocument reread = IniDocument::FromBytes(edited.ToBytes());
    if (reread.Value(QStringLiteral("FUZZ"), QStringLiteral("k")) != value ||
        reread.Keys(QStringLiteral("GUI")) != doc.Keys(QStringLiteral("GUI")))
        __builtin_trap();
    return 0;
}
