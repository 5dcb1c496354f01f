// The "FileGroupDescriptor" block of a mail drag and the item names it carries.
#include "mainwindow/drop/OLEFormats.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const TFileGroupDescriptor d = ParseFileGroupDescriptor(bytes);
    for (const auto& item : d.Items) {
        QString problem;
        const QString name = SafeItemFileName(item.RawName, problem);
        // A name fit to be saved never leaves its folder.
        for (const QString& n : {name, item.FileName}) {
            if (!n.isEmpty() && (n.contains(u'/') || n.contains(u'\\') || n == u"." || n == u".."))
                __builtin_trap();
        }
    }
    return 0;
}
