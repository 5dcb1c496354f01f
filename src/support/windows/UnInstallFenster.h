#pragma once
// The uninstall window: the program folder and the choice between removing the program
// alone and removing the whole folder (offered only when that folder may go as a whole).

#include "support/UninstallScript.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

class TUninstallForm : public QDialog {
    Q_OBJECT
public:
    TUninstallForm(QWidget* owner, TUninstallTargets targets);

    QLabel* InfoLabel = nullptr;
    QLabel* OrdnerLabel = nullptr;
    QLabel* DirLabel = nullptr;
    QRadioButton* NurProgrammRB = nullptr;
    QRadioButton* KomplettRB = nullptr;
    QLabel* WarnungLabel = nullptr;
    QPushButton* UninstallButton = nullptr;
    QPushButton* SchliessenButton = nullptr;

    TUninstallTargets Targets;

    // The script's lines for the choice made.
    QStringList ScriptLines() const;

    void UninstallButtonClick();

private:
    void FormCreate();
};
