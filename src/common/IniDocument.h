#pragma once
// The text of a settings file held as its lines: look-ups and edits of sections and
// "key=value" lines that keep every other line (comments, blank lines, unknown sections)
// and the file order as they are. No file access here; TIniFile reads and writes it.
//
// Rules, as the common ini readers apply them:
// - a section starts at a line "[name]"; names and keys match without regard to letter case
//   (Unicode case folding); when a name occurs twice, the first section counts;
// - a key line is "key=value": the key is the text before the first "=", the value the text
//   after it, both without leading and trailing blanks (spaces and tabs);
// - a value the plain line cannot carry (a line break, blanks at either end, or enclosing
//   double quotes) is written in double quotes with \\, \", \n and \r escaped, and reads
//   back as it was; a quoted text that is not written that way reads as it stands;
// - lines starting with ";" or "#" are comments; lines before the first section are kept
//   but belong to no section.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

using TIniEntries = QList<std::pair<QString, QString>>; // key, value

class IniDocument {
public:
    IniDocument() = default;
    // Splits decoded text into lines (LF or CR LF).
    static IniDocument FromText(const QString& text);
    // Decodes file bytes: UTF-8 (a leading byte-order mark dropped), else Windows-1252.
    static IniDocument FromBytes(const QByteArray& bytes);
    // The text as UTF-8, every line ended by LF.
    QByteArray ToBytes() const;

    std::optional<QString> Value(const QString& section, const QString& key) const;
    QStringList Keys(const QString& section) const;   // key names in file order
    QStringList Values(const QString& section) const; // values in file order
    bool HasSection(const QString& section) const;

    // Edits. Names that would break the line format (an empty or blank name, a line break,
    // "=" in a key, "]" in a section name) raise EFehler; any value is taken.
    void SetValue(const QString& section, const QString& key, const QString& value);
    void RemoveKey(const QString& section, const QString& key);
    void RemoveSection(const QString& section); // every section of that name
    // Replaces the body of the section by entries, in place (appended when it is new).
    void ReplaceSection(const QString& section, const TIniEntries& entries);

    const QStringList& Lines() const { return m_lines; }

private:
    struct Range {
        int header = -1; // line of "[name]"
        int end = -1;    // one past the last line of the section
    };
    std::optional<Range> FindSection(const QString& section) const;
    int EndOfSection(int header) const;
    int FindKey(const Range& range, const QString& key) const; // -1 when absent
    int AppendSection(const QString& section);                  // returns the header line
    static int InsertPoint(const QStringList& lines, const Range& range);

    QStringList m_lines;
};
