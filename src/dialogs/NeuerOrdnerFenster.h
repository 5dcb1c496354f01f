#pragma once
// The name of a new folder below a given one. The dialog only checks the name; the caller
// reads the trimmed name from NameEdit after OK and creates the folder itself. Its captions
// stay German in every language; its messages come from the message table.

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class TNeuerOrdnerForm : public QDialog {
    Q_OBJECT
public:
    TNeuerOrdnerForm(QWidget* owner, const QString& parentDir);

    QString ParentDir;

    QLabel* AktuellerOrdnerBezLabel = nullptr;
    QLabel* AktuellerOrdnerLabel = nullptr;
    QLabel* NameLabel = nullptr;
    QLineEdit* NameEdit = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* AbbruchButton = nullptr;

    // How a refusal is told; tests catch it.
    std::function<void(QWidget* parent, const QString& text)> ShowMessage;

private:
    void NameEditChange();
    void OKButtonClick();
};

// Why a new folder name is refused ('' when it is acceptable): empty, more than one path
// component, or an entry of that name (of any kind) already in parentDir.
QString NewFolderNameRefusal(const QString& parentDir, const QString& trimmedName);
