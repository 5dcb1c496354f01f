/*
 * Reads single members out of a zip archive through libzip and keeps the last archive open between
 * calls. Read compares a fresh stamp of the file with the one taken at opening and reopens on any
 * difference, then looks the member up in a case-folded index. ReadFromBytes takes the same path
 * through Index and ReadMember with local objects only, so it leaves no state behind.
 */
#include "support/HelpArchive.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace {

QString FoldedName(const QString& name) { return name.toCaseFolded(); }

} // namespace

THelpArchive::~THelpArchive() { Close(); }

// Also resets the stamp, whose default size of -1 matches no real file. zip_discard closes the
// archive without writing anything back.
void THelpArchive::Close()
{
    if (m_zip)
        zip_discard(m_zip);
    m_zip = nullptr;
    m_file.clear();
    m_index.clear();
    m_stamp = {};
}

bool THelpArchive::Stamp(const QString& file, TFileStamp& stamp)
{
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    stamp.Device = st.st_dev;
    stamp.Inode = st.st_ino;
    stamp.Size = st.st_size;
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005. Two changes within
    // the same second can thus still be told apart.
    stamp.ModifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.ChangedNs = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return true;
}

// Maps each folded name to all entry numbers that carry it. If entry 0 is "Index.htm" and entry 3
// is "INDEX.HTM", "index.htm" maps to {0, 3}, and ReadMember refuses that name as ambiguous.
THelpRead THelpArchive::Index(zip* archive, QHash<QString, std::vector<int64_t>>& index)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0)
        return THelpRead::NoArchive;
    // Checked before the loop, so an oversized directory costs no index memory.
    if (count > MaxMembers)
        return THelpRead::TooManyMembers;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (name)
            index[FoldedName(QString::fromUtf8(name))].push_back(i);
    }
    return THelpRead::Ok;
}

THelpRead THelpArchive::OpenFileArchive(const QString& file)
{
    // The old archive goes first, so after a failure nothing is open and the next Read tries
    // again.
    Close();
    // Open the file ourselves and stamp that very descriptor, so the stamp belongs to what
    // libzip reads even when the file is replaced in between.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return THelpRead::NoArchive;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return THelpRead::NoArchive;
    }
    int error = 0;
    zip* archive = zip_fdopen(fd, ZIP_RDONLY, &error); // takes the descriptor on success
    if (!archive) {
        ::close(fd);
        return THelpRead::NoArchive;
    }
    // Built in a local and moved to the member only on success. Until then m_zip does not own the
    // archive, so a failed indexing must discard it here.
    QHash<QString, std::vector<int64_t>> index;
    const THelpRead indexed = Index(archive, index);
    if (indexed != THelpRead::Ok) {
        zip_discard(archive);
        return indexed;
    }
    m_zip = archive;
    m_file = file;
    m_index = std::move(index);
    m_stamp.Device = st.st_dev;
    m_stamp.Inode = st.st_ino;
    m_stamp.Size = st.st_size;
    m_stamp.ModifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    m_stamp.ChangedNs = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return THelpRead::Ok;
}

THelpRead THelpArchive::ReadMember(zip* archive, const QHash<QString, std::vector<int64_t>>& index,
                                   const QString& member, QByteArray& data)
{
    data.clear();
    const auto it = index.constFind(FoldedName(member));
    if (it == index.constEnd() || it->size() != 1)
        return THelpRead::NotExactlyOne;
    const zip_uint64_t at = zip_uint64_t(it->front());
    zip_stat_t st;
    zip_stat_init(&st);
    // The size counts only when libzip marks the field as valid; the buffer below is sized from
    // it.
    if (zip_stat_index(archive, at, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return THelpRead::Broken;
    if (st.size > zip_uint64_t(MaxMemberSize))
        return THelpRead::TooLarge;
    zip_file_t* f = zip_fopen_index(archive, at, 0);
    if (!f)
        return THelpRead::Broken;
    // The declared size is not trusted: one byte more than the cap is asked for.
    QByteArray buffer;
    buffer.resize(qsizetype(st.size) + 1);
    qsizetype got = 0;
    bool failed = false;
    // zip_fread may deliver less than was asked for, so the loop runs until the buffer is full,
    // the data ends or an error occurs.
    while (got < buffer.size()) {
        const zip_int64_t n = zip_fread(f, buffer.data() + got, zip_uint64_t(buffer.size() - got));
        if (n < 0) {
            failed = true;
            break;
        }
        if (n == 0)
            break;
        got += qsizetype(n);
    }
    zip_fclose(f);
    // With a declared size of 10 the buffer holds 11 bytes. Reading 11 means more data than
    // declared and gives TooLarge, reading 9 gives Broken, and only exactly 10 is accepted.
    if (failed || got != qsizetype(st.size))
        return got > qsizetype(st.size) ? THelpRead::TooLarge : THelpRead::Broken;
    buffer.resize(got);
    // The output is filled only here, so every failure above leaves it empty.
    data = std::move(buffer);
    return THelpRead::Ok;
}

THelpRead THelpArchive::Read(const QString& archiveFile, const QString& member, QByteArray& data)
{
    data.clear();
    TFileStamp now;
    if (!Stamp(archiveFile, now)) {
        Close();
        return THelpRead::NoArchive;
    }
    // The stamp is compared on each call, because the path may meanwhile name another file while
    // the open handle still reads the old one.
    if (!m_zip || m_file != archiveFile || !(now == m_stamp)) {
        const THelpRead opened = OpenFileArchive(archiveFile);
        if (opened != THelpRead::Ok)
            return opened;
    }
    return ReadMember(m_zip, m_index, member, data);
}

THelpRead THelpArchive::ReadFromBytes(const QByteArray& bytes, const QString& member, QByteArray& data)
{
    data.clear();
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer. It reads straight from bytes, which must
    // therefore stay unchanged until the archive is discarded.
    zip_source_t* source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return THelpRead::NoArchive;
    }
    zip* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (!archive) {
        // Only a successful open takes over the source; after a failure it still belongs to this
        // function.
        zip_source_free(source);
        return THelpRead::NoArchive;
    }
    QHash<QString, std::vector<int64_t>> index;
    THelpRead result = Index(archive, index);
    if (result == THelpRead::Ok)
        result = ReadMember(archive, index, member, data);
    zip_discard(archive);
    return result;
}
