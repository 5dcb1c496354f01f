#pragma once
// One help archive kept open for reading members. The archive is opened again whenever its
// file changed (device, inode, size, time), so a replaced archive is never read through a
// stale handle.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

struct zip;
struct zip_source;

enum class THelpRead {
    Ok,
    NoArchive,    // the file is missing or no readable zip
    TooManyMembers,
    NotExactlyOne, // no member of that name, or several that differ only in case
    TooLarge,
    Broken,        // the member's data could not be read in full
};

class THelpArchive {
public:
    static constexpr int64_t MaxMemberSize = 16 * 1024 * 1024;
    static constexpr int64_t MaxMembers = 4096;

    THelpArchive() = default;
    ~THelpArchive();
    THelpArchive(const THelpArchive&) = delete;
    THelpArchive& operator=(const THelpArchive&) = delete;

    // Reads member (names compared without regard to letter case) of the archive file.
    THelpRead Read(const QString& archiveFile, const QString& member, QByteArray& data);
    // The same over archive bytes held in memory (for the fuzz target); nothing is kept.
    static THelpRead ReadFromBytes(const QByteArray& archive, const QString& member, QByteArray& data);

    // The file currently open (empty when none).
    QString OpenFile() const { return m_file; }

private:
    struct TFileStamp {
        uint64_t Device = 0;
        uint64_t Inode = 0;
        int64_t Size = -1;
        int64_t ModifiedNs = 0;
        int64_t ChangedNs = 0;
        bool operator==(const TFileStamp&) const = default;
    };
    static bool Stamp(const QString& file, TFileStamp& stamp);
    void Close();
    THelpRead OpenFileArchive(const QString& file);
    static THelpRead Index(zip* archive, QHash<QString, std::vector<int64_t>>& index);
    static THelpRead ReadMember(zip* archive, const QHash<QString, std::vector<int64_t>>& index,
                                const QString& member, QByteArray& data);

    zip* m_zip = nullptr;
    QString m_file;
    TFileStamp m_stamp;
    QHash<QString, std::vector<int64_t>> m_index; // case-folded name -> member indexes
};
