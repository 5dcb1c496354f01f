#pragma once
// The question for a document's new file name. The window checks the name and builds the new
// path; the caller renames.

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// Why a new name is refused; None when it may be used.
enum class TRenameRefusal { None, Empty, InvalidChars, TooLong, Exists };

// Checks name (trimmed of codes up to 32) in folder (ending in "/"). A path that lstat finds
// exists, a dangling link included; a name that differs only in letter case counts as existing
// only where the file system itself answers so (vfat, cifs).
TRenameRefusal CheckNewFileName(const QString& folder, const QString& name);
// The message table's text of a refusal; empty for None.
QString RenameRefusalText(TRenameRefusal refusal);

class TFileRenameForm : public QDialog {
    Q_OBJECT
public:
    // folder: the document's folder, ending in "/"; oldName: its file name.
    TFileRenameForm(QWidget* owner, const QString& folder, const QString& oldName);

    QString Folder;  // as given
    QString NewPath; // after OK: the full new path

    // A refusal's message; the default is a plain message box over the window.
    std::function<void(QWidget* parent, const QString& text)> ShowMessage;

    QLabel* HilfeLabel = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* OrdnerLabel = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* DateiAltLabel = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* NameEdit = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* AbbruchButton = nullptr;
    QPushButton* HilfeButton = nullptr;

signals:
    void HelpRequested(const QString& page, const QString& anchor);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OKButtonClick();
    void ShowFolder();
};
