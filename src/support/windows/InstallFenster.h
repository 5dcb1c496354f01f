#pragma once
// The installation window: the program folder, the shortcuts wanted and the user's e-mail
// address. The run itself is InstallProgram; the window stays open after it.

#include "dialogs/FolderChooser.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TInstallForm : public QDialog {
    Q_OBJECT
public:
    explicit TInstallForm(QWidget* owner);

    QLabel* InfoLabel = nullptr;
    QLabel* OrdnerLabel = nullptr;
    QLineEdit* OrdnerEdit = nullptr;
    QPushButton* OrdnerWaehlenButton = nullptr;
    QCheckBox* DesktopCB = nullptr;
    QCheckBox* StartMenuCB = nullptr;
    QLabel* EMailLabel = nullptr;
    QLineEdit* EMailEdit = nullptr;
    QLabel* StatusLabel = nullptr;
    QPushButton* StartButton = nullptr;
    QPushButton* SchliessenButton = nullptr;
    QPushButton* HilfeButton = nullptr;

    // The program was copied; the first start records its folder.
    bool InstallRun = false;
    // The program to copy; empty: the running one (tests give a small file).
    QString ProgramFile;

    // The folder chooser and how a refusal is told; tests replace them.
    TFolderChooser ChooseFolder;
    std::function<void(const QString& text)> Inform;

    void OrdnerWaehlenButtonClick();
    void StartButtonClick();
    void HilfeButtonClick();

signals:
    // The help button: the help's index page at the anchor named after the form.
    void HelpRequested(const QString& page, const QString& anchor);

private:
    void FormCreate();
};

// How the first start shows the window; the default runs it modally. Tests install theirs
// (an empty one restores the default) so that no window waits for a user.
using TInstallDialogRunner = std::function<int(TInstallForm& form)>;
void SetInstallDialogRunner(TInstallDialogRunner runner);
int RunInstallDialog(TInstallForm& form);
