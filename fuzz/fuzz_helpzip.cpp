// Help archives: bytes read as a zip, members looked up by name in any case, and the bytes
// also taken as a help address to split and serve.
#include "support/HelpAddress.h"
#include "support/HelpArchive.h"
#include "support/HelpServing.h"

#include <QByteArray>
#include <QUrl>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const char* member : {"index.htm", "INDEX.HTM", "pic.jpg", "", "../index.htm"}) {
        QByteArray page;
        const THelpRead result = THelpArchive::ReadFromBytes(bytes, QString::fromLatin1(member), page);
        if (result == THelpRead::Ok && page.size() > THelpArchive::MaxMemberSize)
            __builtin_trap();
        if (result != THelpRead::Ok && !page.isEmpty())
            __builtin_trap();
    }
    // The same bytes as an address: split, and served by a server that may open nothing.
    const QUrl address(QString::fromUtf8(bytes));
    const THelpAddressParts parts = SplitHelpAddress(address);
    (void)HelpKindOf(parts.Member);
    THelpServer server;
    const THelpAnswer answer = server.Serve(address);
    if (answer.Found)
        __builtin_trap();
    return 0;
}
