#pragma once
// The program's one folder chooser: a tree of every folder, an optional new folder below the
// chosen one, and two optional checks that refuse a folder already holding a given file or
// lying on another computer than a given one.

#include <QDialog>

#include <functional>

class QFrame;
class QPushButton;
class QToolButton;
class TFolderTree;

class TSelDirForm : public QDialog {
    Q_OBJECT
public:
    TSelDirForm(QWidget* owner, const QString& existsMessage, const QString& mustNotExistName,
                const QString& requiredServer);

    TFolderTree* DirBaum = nullptr;
    QFrame* Toolbar = nullptr;
    QToolButton* NewFolderButton = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* AbbrechenButton = nullptr;

    // Each '' when its check is not wanted.
    QString ExistsMessage;
    QString MustNotExistName;
    QString RequiredServer;

    // How a refusal is told, and how the new folder's name is asked ('' for none); tests
    // replace them.
    std::function<void(QWidget* parent, const QString& text)> ShowMessage;
    std::function<QString(QWidget* parent, const QString& parentDir)> AskNewFolderName;

    QString SelectedPath() const;

    void DirBaumFocusChanged();
    void OKButtonClick();
    void NewFolderButtonClick();
};

// Shows the chooser at InitialDir (the home folder when empty) with Caption (the translated
// one when empty); the chosen folder's full path, or '' when the user cancelled.
QString SelectDirectory(const QString& InitialDir, const QString& Caption, const QString& ExistsMessage,
                        const QString& MustNotExistName, const QString& RequiredServer);

// The new-folder dialog for parentDir; the trimmed name after OK, else ''.
QString AskNewFolderNameWithDialog(QWidget* parent, const QString& parentDir);
