#pragma once
// The name and the default document folder of an open database; its folder is shown only.
// The caller stores DocFolder and DBName after OK.

#include "dialogs/FolderChooser.h"

#include <QDialog>

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TDBAendernForm : public QDialog {
    Q_OBJECT
public:
    TDBAendernForm(QWidget* owner, const QString& dbFolder, const QString& docFolder, const QString& dbName);

    QLabel* HilfeLabel = nullptr;
    QGroupBox* DBGB = nullptr;
    QLabel* OrdnerNameLabel = nullptr;
    QLabel* DBNameLabel = nullptr;
    QLabel* OrdnerLabel = nullptr;
    QLineEdit* DBNameEdit = nullptr;
    QGroupBox* DokGB = nullptr;
    QLabel* DokOrdnerLabel = nullptr;
    QLabel* DokOrdnerNameLabel = nullptr;
    QPushButton* DokOrdnerWaehlenButton = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* AbbruchButton = nullptr;
    QPushButton* HilfeButton = nullptr;

    QString DBFolder;
    QString DocFolder;
    QString DBName;

    TFolderChooser ChooseFolder;
    std::function<void(const QString& text)> ShowMessage;

    void DokOrdnerWaehlenButtonClick();
    void DBNameEditChange();
    void OKButtonClick();

signals:
    void HelpRequested(const QString& page, const QString& anchor);

private:
    void UpdateOK();
};
