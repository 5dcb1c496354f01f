#pragma once
// Byte fixtures of dragged items as mail programs hand them over: the file group descriptor
// block and drop sources that offer mails as streams or as message storages.

#include "mainwindow/drop/DropSource.h"
#include "mainwindow/drop/OLEFormats.h"

#include <QByteArray>
#include <QList>
#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>

// Readable strings in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace kvtest {

// A descriptor block for these raw 8-bit names. count overrides the number written
// (-1: the number of names); slack bytes follow the last descriptor. A name of 260 bytes or
// more fills the whole name field without a NUL.
inline QByteArray FileGroupDescriptorBytes(const QList<QByteArray>& names, int64_t count = -1, int slack = 0)
{
    QByteArray out(4, '\0');
    const uint32_t n = count < 0 ? uint32_t(names.size()) : uint32_t(count);
    qToLittleEndian(n, out.data());
    for (const QByteArray& name : names) {
        QByteArray d(FileDescriptorSize, '\0');
        d[0] = 0x40; // flags; anything before the name is ignored
        d[FileDescriptorNameOffset - 1] = '\x7f';
        std::memcpy(d.data() + FileDescriptorNameOffset, name.constData(),
                    size_t(std::min<qsizetype>(name.size(), FileDescriptorNameSize)));
        out += d;
    }
    out += QByteArray(slack, '\xAB');
    return out;
}

inline TStorageItem SampleMessageStorage(const QString& body)
{
    TStorageItem recipient = TStorageItem::Storage(QStringLiteral("__recip_version1.0_#00000000"),
                                                   {TStorageItem::Stream(QStringLiteral("__substg1.0_3001001E"),
                                                                         QByteArray("Anna Berg"))});
    TStorageItem root = TStorageItem::Storage(QString(),
        {TStorageItem::Stream(QStringLiteral("__substg1.0_1000001E"), body.toLatin1()),
         TStorageItem::Stream(QStringLiteral("__substg1.0_0037001E"), QByteArray("Angebot")),
         recipient,
         TStorageItem::Stream(QStringLiteral("__properties_version1.0"), QByteArray(32, '\x01'))});
    root.ClassID = QByteArray::fromHex("0b0d020000000000c000000000000046");
    return root;
}

} // namespace kvtest
