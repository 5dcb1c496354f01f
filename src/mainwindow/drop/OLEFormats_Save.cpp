// Saving a dragged item's stream or storage into a new file.
#include "mainwindow/drop/ExclusiveFile.h"
#include "mainwindow/drop/OLEFormats.h"

#include <QIODevice>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-output.h>

#include <cstdio>
#include <unistd.h>

namespace {

constexpr qint64 PieceSize = 30000;

// Copies the reason out before the caller's TExclusiveFile goes out of scope and removes the
// partial file.
TSaveOutcome Failed(const TExclusiveFile& file)
{
    TSaveOutcome out;
    out.NameTaken = file.NameTaken();
    out.Error = file.Error();
    return out;
}

// Unreferences a GObject when it goes out of scope.
template <typename T>
struct GRef {
    T* p = nullptr;
    explicit GRef(T* ptr) : p(ptr) {}
    ~GRef()
    {
        if (p)
            g_object_unref(p);
    }
    GRef(const GRef&) = delete;
    GRef& operator=(const GRef&) = delete;
};

// Writes the children of item into dir, in order; false at the first failure.
bool WriteChildren(GsfOutfile* dir, const TStorageItem& item, QString& error)
{
    // Works depth first: a substorage is filled by the recursive call and closed before its next
    // sibling is created.
    for (const TStorageItem& child : item.Children) {
        const QByteArray name = child.Name.toUtf8();
        GRef<GsfOutput> out(gsf_outfile_new_child(dir, name.constData(), child.IsStorage));
        if (!out.p) {
            error = QStringLiteral("Der Eintrag \"%1\" kann nicht angelegt werden.").arg(child.Name);
            return false;
        }
        bool ok = true;
        if (child.IsStorage) {
            // A class ID of another length is left out, since gsf reads 16 bytes from the pointer.
            if (child.ClassID.size() == 16)
                gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(out.p),
                                               reinterpret_cast<const guint8*>(child.ClassID.constData()));
            ok = WriteChildren(GSF_OUTFILE(out.p), child, error);
        } else if (!child.Data.isEmpty()) {
            ok = gsf_output_write(out.p, size_t(child.Data.size()),
                                  reinterpret_cast<const guint8*>(child.Data.constData()));
            if (!ok)
                error = QStringLiteral("Der Eintrag \"%1\" kann nicht geschrieben werden.").arg(child.Name);
        }
        // Every child is closed, also after a failure, so the writer can be released cleanly.
        const bool closed = gsf_output_close(out.p);
        // Tested before closed, so the more specific message already in error, perhaps from a
        // nested entry, isn't overwritten.
        if (!ok)
            return false;
        if (!closed) {
            error = QStringLiteral("Der Eintrag \"%1\" kann nicht geschrieben werden.").arg(child.Name);
            return false;
        }
    }
    return true;
}

} // namespace

TSaveOutcome SaveStreamToFile(QIODevice& stream, const QString& fileName, QString& savedName)
{
    savedName = fileName;
    TExclusiveFile file(fileName);
    // The stream hasn't been touched yet, so after NameTaken the caller can try another name with
    // the same stream.
    if (!file.IsOpen())
        return Failed(file);
    // A random-access stream is rewound; a sequential one can't be and is read from where it
    // stands.
    if (!stream.isReadable() || (!stream.isSequential() && !stream.seek(0))) {
        file.SetError(QStringLiteral("Der Inhalt für \"%1\" kann nicht gelesen werden.").arg(fileName));
        return Failed(file);
    }
    QByteArray piece(PieceSize, Qt::Uninitialized);
    for (;;) {
        // A stream of 70000 bytes may come as 30000, 30000, 10000 and then 0, which ends the loop.
        const qint64 n = stream.read(piece.data(), PieceSize);
        if (n < 0) {
            file.SetError(QStringLiteral("Der Inhalt für \"%1\" konnte nicht vollständig gelesen werden.").arg(fileName));
            return Failed(file);
        }
        if (n == 0)
            break; // a short read is no end; an empty one is, and atEnd() below tells which
        if (!file.Write(piece.constData(), size_t(n)))
            return Failed(file);
    }
    if (!stream.atEnd()) {
        file.SetError(QStringLiteral("Der Inhalt für \"%1\" endete vorzeitig.").arg(fileName));
        return Failed(file);
    }
    if (!file.Commit())
        return Failed(file);
    return TSaveOutcome{true, false, {}};
}

TSaveOutcome SaveStorageToFile(const TStorageItem& storage, const QString& fileName, QString& savedName)
{
    savedName = fileName;
    TExclusiveFile file(fileName);
    if (!file.IsOpen())
        return Failed(file);
    // From here the descriptor belongs to this function and then to fp, but file still deletes the
    // path unless Commit() succeeds.
    const int fd = file.Release();
    FILE* fp = ::fdopen(fd, "wb");
    if (!fp) {
        ::close(fd);
        file.SetError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(fileName));
        return Failed(file);
    }
    QString error;
    bool ok = true;
    {
        // The inner block ends before fclose(), so both gsf objects are released, root first,
        // while fp is still open.
        const QByteArray native = fileName.toUtf8();
        // TRUE tells the sink to leave fp open when it closes, so the fclose() below is the single
        // one.
        GRef<GsfOutput> sink(gsf_output_stdio_new_FILE(native.constData(), fp, TRUE));
        GRef<GsfOutfile> root(sink.p ? gsf_outfile_msole_new(sink.p) : nullptr);
        if (!root.p) {
            ok = false;
        } else {
            if (storage.ClassID.size() == 16)
                gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(root.p),
                                               reinterpret_cast<const guint8*>(storage.ClassID.constData()));
            // After a failed child the closes below still run, because each stands to the left of
            // its "&& ok"; swapping the operands would skip them.
            ok = WriteChildren(root.p, storage, error);
            // The compound file's tables are written when the root closes.
            ok = gsf_output_close(GSF_OUTPUT(root.p)) && ok;
            // Closing the root normally closes the sink as well.
            if (!gsf_output_is_closed(sink.p))
                ok = gsf_output_close(sink.p) && ok;
        }
    }
    // Flushes stdio's buffer, so a full disk may show up only here; it runs before the test so
    // that fp is closed after failures too.
    const bool flushed = std::fclose(fp) == 0;
    if (!ok || !flushed) {
        // WriteChildren() alone fills error; failures of the root, the closes or the flush get the
        // general text.
        file.SetError(error.isEmpty() ? QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(fileName)
                                      : error);
        return Failed(file);
    }
    if (!file.Commit())
        return Failed(file);
    return TSaveOutcome{true, false, {}};
}
