// The text view's loader: the kind of a file's bytes under two names, and the local paths a
// page's resource names may lead to.
#include "mainwindow/preview/TextPreview.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& name : {QStringLiteral("a.htm"), QStringLiteral("a.txt")}) {
        const TTextPreview p = TextPreviewOf(bytes, name, false);
        using K = TTextPreview::TKind;
        if ((p.Kind == K::Binary || p.Kind == K::Unreadable) && !p.Text.isEmpty())
            __builtin_trap();
    }
    // A resource name from the bytes: only local files may come out, never a remote host.
    const QUrl url(QString::fromUtf8(bytes.left(512)));
    const QString path = LocalResourcePath(url, QStringLiteral("/pages"));
    if (!path.isEmpty() && !path.startsWith(u'/'))
        __builtin_trap();
    if (!path.isEmpty() && !url.host().isEmpty())
        __builtin_trap();
    (void)IsInPageAnchor(url);
    return 0;
}
