#pragma once
// A file that this call made new: opened with O_EXCL and never through a symbolic link, so
// saving into a folder can never replace or redirect to a file that was already there.
// Unless Commit() succeeds, the destructor removes what was written.

#include <QString>

#include <cstddef>

class TExclusiveFile {
public:
    explicit TExclusiveFile(const QString& path);
    ~TExclusiveFile();
    TExclusiveFile(const TExclusiveFile&) = delete;
    TExclusiveFile& operator=(const TExclusiveFile&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    bool NameTaken() const { return m_nameTaken; }
    int Descriptor() const { return m_fd; }
    // Writes all bytes; false (and Error set) on failure.
    bool Write(const char* data, size_t size);
    // Closes the file and keeps it; false (and the file removed) when closing fails.
    bool Commit();
    // Hands the descriptor to someone who closes it (the file is still removed on failure).
    int Release();
    const QString& Error() const { return m_error; }
    void SetError(const QString& error) { m_error = error; }

private:
    QString m_path;
    int m_fd = -1;
    bool m_created = false;
    bool m_kept = false;
    bool m_nameTaken = false;
    QString m_error;
};
