#pragma once
// The folder tree of the folder chooser and the connect dialog: every folder from "/" down,
// following changes on disk. Dot-folders are hidden except on the path it was opened at, so a
// start inside a hidden folder still shows where it is. Typing jumps to the first visible
// folder, from the focused one on, whose name starts with the typed text, in any letter case.

#include <QStringList>
#include <QTreeView>

class QFileSystemModel;
class THiddenFolderFilter;

class TFolderTree : public QTreeView {
    Q_OBJECT
public:
    explicit TFolderTree(QWidget* parent = nullptr);

    // The full path of the focused folder, or '' when nothing is focused or it is no existing
    // folder (any more).
    QString SelectedPath() const;
    // Expands the way to path, focuses it and scrolls it into view; its dot-folders show.
    void BrowseTo(const QString& path);
    // Re-reads the folder shown at path (after a folder was made in it).
    void Refresh(const QString& path);
    // The tree's index of a path (invalid when the path is not shown).
    QModelIndex IndexOf(const QString& path) const;

    // The incremental search over the visible folders (see above); the typed text so far.
    void DirBaumIncrementalSearch(const QString& typed);
    void keyboardSearch(const QString& search) override;

signals:
    // The focused folder changed; path as SelectedPath gives it.
    void FocusChanged(const QString& path);

private:
    void ShowPath(const QString& path);

    QFileSystemModel* m_model = nullptr;
    QString m_browsing; // the folder BrowseTo waits for while its parents are still read
    THiddenFolderFilter* m_filter = nullptr;
    QString m_typed;
    qint64 m_lastKeyMs = 0;
};

// The first of names (in their visible order), from start on and then from the top, that starts
// with typed, compared without regard to letter case in the user's locale; -1 when none does or
// typed is empty.
int FirstNameStartingWith(const QStringList& names, const QString& typed, int start = 0);
