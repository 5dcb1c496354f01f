#pragma once
// Real zip archives for the help tests, written with libzip.

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QString>

#include <utility>
#include <vector>
#include <zip.h>

namespace kvtest {

using TZipMembers = std::vector<std::pair<QString, QByteArray>>;

// Writes an archive with the members in order (duplicate names allowed); false on failure.
inline bool WriteZip(const QString& file, const TZipMembers& members)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile::remove(file);
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    // The buffers must live until zip_close writes them.
    std::vector<QByteArray> keep;
    keep.reserve(members.size());
    for (const auto& [name, data] : members) {
        keep.push_back(data);
        zip_source_t* source = zip_source_buffer(archive, keep.back().constData(), zip_uint64_t(keep.back().size()), 0);
        if (!source || zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}

} // namespace kvtest
