#include "common/IniFile.h"

#include "common/NewFile.h"

#include "common/Typen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The error code is a parameter because ReplaceFile calls close and unlink before reporting, and
// these can change errno.
[[noreturn]] void Fail(const QString& what, const QString& path, int err)
{
    throw EFehler(QStringLiteral("%1 \"%2\": %3").arg(what, path, QString::fromLocal8Bit(std::strerror(err))));
}

// Creates the missing folders of path, each with mode 0700.
void MakeFolders(const QString& folder)
{
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    const QStringList parts = clean.split(u'/', Qt::SkipEmptyParts);
    QString path;
    for (const QString& part : parts) {
        path += u'/' + part;
        const QByteArray native = QFile::encodeName(path);
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
            Fail(QStringLiteral("Cannot create the folder"), path, errno);
        // EEXIST is also given for a plain file, so the type is checked here. stat follows links,
        // so a link to a folder is accepted.
        struct stat st {};
        if (::stat(native.constData(), &st) != 0)
            Fail(QStringLiteral("Cannot create the folder"), path, errno);
        if (!S_ISDIR(st.st_mode))
            Fail(QStringLiteral("Cannot create the folder"), path, ENOTDIR);
    }
}

// The file a write replaces: the target of a symbolic link, not the link.
QString WriteTarget(const QString& fileName)
{
    // Renaming over a link would put a plain file in its place and leave the linked file
    // unchanged.
    const QFileInfo info(QFileInfo(fileName).absoluteFilePath());
    return info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
}

// Writes data to a new file beside target and renames it over target: readers see either
// the old or the new file, never a part of one.
void ReplaceFile(const QString& fileName, const QByteArray& data)
{
    const QString target = WriteTarget(fileName);
    const QString folder = QFileInfo(target).absolutePath();
    MakeFolders(folder);

    const QByteArray nativeTarget = QFile::encodeName(target);
    QByteArray temp = QFile::encodeName(folder + "/." + QFileInfo(target).fileName() + ".XXXXXX");
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        Fail(QStringLiteral("Cannot write the settings file"), target, errno);
    int err = 0;
    struct stat old {};
    if (::stat(nativeTarget.constData(), &old) == 0 && ::fchmod(fd, old.st_mode & 07777) != 0)
        err = errno;
    if (err == 0)
        err = WriteAllBytes(fd, data.constData(), data.size());
    if (err == 0 && ::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err == 0 && ::rename(temp.constData(), nativeTarget.constData()) != 0)
        err = errno;
    if (err != 0) {
        ::unlink(temp.constData());
        Fail(QStringLiteral("Cannot write the settings file"), target, err);
    }
    // Make the rename itself durable.
    const int dirFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

// Creates, fills, flushes and removes a temporary file in folder.
bool CanCreateFileIn(const QString& folder)
{
    QByteArray temp = QFile::encodeName(folder + "/.kartovia-write-test.XXXXXX");
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    const QByteArray probe = QByteArrayLiteral("test\n");
    const bool ok = WriteAllBytes(fd, probe.constData(), probe.size()) == 0 && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    const bool removed = ::unlink(temp.constData()) == 0;
    return ok && closed && removed;
}

} // namespace

TIniFile::TIniFile(QString fileName) : m_fileName(std::move(fileName)) {}

// value is changed only on success. "+7" gives 7; "-", "0x1F" and "12a" fail the character test,
// and "2147483648" passes it but fails in toInt because it exceeds 32 bits.
bool TIniFile::ParseInteger(const QString& text, int32_t& value)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        const bool sign = i == 0 && (c == u'-' || c == u'+') && t.size() > 1;
        if (!sign && (c < u'0' || c > u'9'))
            return false;
    }
    bool ok = false;
    const int v = t.toInt(&ok, 10);
    if (ok)
        value = v;
    return ok;
}

bool TIniFile::CanWrite() const
{
    // Folders made by this test remain. The errors raised by MakeFolders and LoadForUpdate become
    // the answer false.
    try {
        const QString folder = QFileInfo(WriteTarget(m_fileName)).absolutePath();
        MakeFolders(folder);
        if (!CanCreateFileIn(folder))
            return false;
        (void)LoadForUpdate();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

IniDocument TIniFile::Load() const
{
    if (m_fileName.isEmpty())
        return {};
    QFile f(m_fileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return IniDocument::FromBytes(f.readAll());
}

IniDocument TIniFile::LoadForUpdate() const
{
    QFile f(m_fileName);
    // A missing file is a valid start for a write: the first Commit creates it.
    if (!f.exists())
        return {};
    if (!f.open(QIODevice::ReadOnly))
        throw EFehler(QStringLiteral("Cannot read the settings file \"%1\"").arg(m_fileName));
    const QByteArray bytes = f.readAll();
    // readAll returns what it got even after an error. Without this test a partly read file would
    // be stored back and lose its remaining lines.
    if (f.error() != QFileDevice::NoError)
        throw EFehler(QStringLiteral("Cannot read the settings file \"%1\"").arg(m_fileName));
    return IniDocument::FromBytes(bytes);
}

void TIniFile::Store(const IniDocument& doc) { ReplaceFile(m_fileName, doc.ToBytes()); }

// The default stands in for a missing key only; a key with an empty value gives the empty string.
QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    return Load().Value(section, key).value_or(def);
}

int32_t TIniFile::ReadInteger(const QString& section, const QString& key, int32_t def) const
{
    const auto text = Load().Value(section, key);
    int32_t value = def;
    if (text && ParseInteger(*text, value))
        return value;
    return def;
}

// "2" reads as true, while "true" is no number and gives def.
bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

QStringList TIniFile::ReadSection(const QString& section) const { return Load().Keys(section); }

QStringList TIniFile::ReadSectionValues(const QString& section) const
{
    return Load().Values(section);
}

bool TIniFile::SectionExists(const QString& section) const { return Load().HasSection(section); }

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    Batch b(*this);
    b.WriteString(section, key, value);
    b.Commit();
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int32_t value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// Commit runs even when the key was absent, so the file is rewritten either way.
void TIniFile::DeleteKey(const QString& section, const QString& key)
{
    Batch b(*this);
    b.DeleteKey(section, key);
    b.Commit();
}

void TIniFile::EraseSection(const QString& section)
{
    Batch b(*this);
    b.EraseSection(section);
    b.Commit();
}

void TIniFile::WriteSection(const QString& section, const TIniEntries& entries)
{
    Batch b(*this);
    b.WriteSection(section, entries);
    b.Commit();
}

// Raises EFehler when an existing file cannot be read. The batch keeps a reference, so file must
// outlive it, and changes stored by others before Commit are overwritten.
TIniFile::Batch::Batch(TIniFile& file) : m_file(file), m_doc(file.LoadForUpdate()) {}

void TIniFile::Batch::WriteString(const QString& section, const QString& key, const QString& value)
{
    m_doc.SetValue(section, key, value);
}

void TIniFile::Batch::WriteInteger(const QString& section, const QString& key, int32_t value)
{
    m_doc.SetValue(section, key, QString::number(value));
}

void TIniFile::Batch::WriteBool(const QString& section, const QString& key, bool value)
{
    m_doc.SetValue(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::Batch::DeleteKey(const QString& section, const QString& key)
{
    m_doc.RemoveKey(section, key);
}

void TIniFile::Batch::EraseSection(const QString& section) { m_doc.RemoveSection(section); }

void TIniFile::Batch::WriteSection(const QString& section, const TIniEntries& entries)
{
    m_doc.ReplaceSection(section, entries);
}

// m_doc is kept, so further edits and another Commit write the full document again.
void TIniFile::Batch::Commit() { m_file.Store(m_doc); }
