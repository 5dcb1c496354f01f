#pragma once
// The folder, name and default document folder of a new network database. The dialog checks
// its input; the caller creates "Kartov.krt" in DBFolder after OK.

#include "dialogs/FolderChooser.h"

#include <QDialog>

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TCreateDBForm : public QDialog {
    Q_OBJECT
public:
    explicit TCreateDBForm(QWidget* owner);

    QGroupBox* DBGB = nullptr;
    QLabel* OrdnerLabel = nullptr;
    QLabel* OrdnerNameLabel = nullptr;
    QPushButton* DBOrdnerWaehlenButton = nullptr;
    QLabel* DBNameLabel = nullptr;
    QLineEdit* DBNameEdit = nullptr;
    QGroupBox* DokGB = nullptr;
    QLabel* DokOrdnerLabel = nullptr;
    QLabel* DokOrdnerNameLabel = nullptr;
    QPushButton* DokOrdnerWaehlenButton = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* AbbruchButton = nullptr;
    QPushButton* HilfeButton = nullptr;
    QLabel* HilfeLabel = nullptr;

    // The results: the database folder, the default document folder, the trimmed name.
    QString DBFolder;
    QString DocFolder;
    QString DBName;

    // The folder buttons' chooser (SelectDirectory) and the refusal box (a plain message).
    TFolderChooser ChooseFolder;
    std::function<void(const QString& text)> ShowMessage;

    void DBOrdnerWaehlenButtonClick();
    void DokOrdnerWaehlenButtonClick();
    void DBNameEditChange();
    void OKButtonClick();

signals:
    void HelpRequested(const QString& page, const QString& anchor);

private:
    void UpdateOK();
};
