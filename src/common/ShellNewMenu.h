#pragma once
// The New menu: one entry per template in the user's templates folder (the XDG templates
// folder, else ~/Templates). A new document is a copy of its template under a name of the
// caller's choosing; sub-folders of the templates folder become sub-menus.

#include "common/Typen.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

// What a new document is made from: its extension (with the dot, or empty), the name of its
// file type, and the template whose bytes it gets (empty: an empty file).
class TShellNewItem : public TNewItem {
public:
    TShellNewItem(QString extension, QString fileTypeName, QString templatePath = {});

    const QString& Extension() const { return m_extension; }
    const QString& FileTypeName() const { return m_fileTypeName; }
    const QString& TemplatePath() const { return m_templatePath; }

    // Creates path from the template; it must not exist yet (never replaced, never written
    // through a link). The template's mode bits are not copied. A failure leaves no file and
    // sets error to the system's reason.
    bool CreateFile(const QString& path, QString& error) const;

private:
    QString m_extension;
    QString m_fileTypeName;
    QString m_templatePath;
};

// One line of the menu: a template, or a sub-folder with its own lines.
struct TShellNewEntry {
    QString Caption;
    std::shared_ptr<const TShellNewItem> Item; // none for a sub-folder
    QList<TShellNewEntry> Children;
};

class TShellNewMenu {
public:
    // The templates folder the menu lists (the default: the user's).
    explicit TShellNewMenu(QString templatesFolder = UserTemplatesFolder());

    // The user's templates folder; empty when the XDG setting names the home folder itself
    // (that is how the folder is switched off).
    static QString UserTemplatesFolder();

    const QString& TemplatesFolder() const { return m_folder; }
    // Reads the folder again. Regular files only (never a FIFO or device; a link only to a
    // regular file), hidden and backup files left out, sub-folders as sub-menus (a linked
    // folder is not followed, so no loop), sorted without regard to case.
    void Rebuild();
    const QList<TShellNewEntry>& Entries() const { return m_entries; }

    // Called when the user chooses a template; the caller decides where it is written.
    std::function<void(const TShellNewItem& item)> OnCreateNewFile;

private:
    QString m_folder;
    QList<TShellNewEntry> m_entries;
};

// A template's file name split as the menu uses it: the extension is the last suffix (with its
// dot; none for a name without one), the file-type name what comes before it.
void TemplateNameParts(const QString& fileName, QString& extension, QString& fileTypeName);

// The listing of one folder as the menu shows it.
QList<TShellNewEntry> ListShellNewEntries(const QString& folder);
