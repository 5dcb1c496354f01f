#pragma once
// The settings file: sections of "key=value" lines in one text file (see IniDocument for the
// line rules). The object holds nothing but the file name: every read asks the file, every
// write replaces the file at once and atomically (a temporary file in the same folder,
// flushed to disk, renamed over the old one), so a failing write leaves the old file as it
// was. Missing folders of the file are created on write (mode 0700).
//
// Value forms: strings as they are; integers in decimal (on reading, a missing key or a
// value that is not a 32-bit decimal number gives the default); Booleans as "1" or "0" (on
// reading, read as an integer, anything other than 0 is true).
//
// Reads never fail: a missing or unreadable file reads as empty. Writes raise EFehler when
// the file cannot be written; they also refuse to replace a file that exists but cannot be
// read, which would otherwise be lost.

#include "common/IniDocument.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class TIniFile {
public:
    explicit TIniFile(QString fileName);

    const QString& FileName() const { return m_fileName; }

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    int32_t ReadInteger(const QString& section, const QString& key, int32_t def) const;
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    QStringList ReadSection(const QString& section) const;       // key names in file order
    QStringList ReadSectionValues(const QString& section) const; // values in file order
    bool SectionExists(const QString& section) const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int32_t value);
    void WriteBool(const QString& section, const QString& key, bool value);
    void DeleteKey(const QString& section, const QString& key);
    void EraseSection(const QString& section);
    // Replaces every key of the section by entries, in one write.
    void WriteSection(const QString& section, const TIniEntries& entries);

    // Several edits that reach the file together in one atomic write at Commit; nothing is
    // written when Commit is not reached.
    class Batch {
    public:
        explicit Batch(TIniFile& file); // reads the file once
        void WriteString(const QString& section, const QString& key, const QString& value);
        void WriteInteger(const QString& section, const QString& key, int32_t value);
        void WriteBool(const QString& section, const QString& key, bool value);
        void DeleteKey(const QString& section, const QString& key);
        void EraseSection(const QString& section);
        void WriteSection(const QString& section, const TIniEntries& entries);
        void Commit();

    private:
        TIniFile& m_file;
        IniDocument m_doc;
    };

    // True when a write would succeed: the folders exist or can be made, a new file can be
    // written beside the settings file (it is removed again), and an existing settings file
    // can be read. The file itself is not touched.
    bool CanWrite() const;

    // The value forms, shared with anyone who parses a setting the same way.
    static bool ParseInteger(const QString& text, int32_t& value);

private:
    IniDocument Load() const;            // for reading: empty when missing or unreadable
    IniDocument LoadForUpdate() const;   // for writing: raises EFehler when unreadable
    void Store(const IniDocument& doc);  // atomic replace

    QString m_fileName;
};
