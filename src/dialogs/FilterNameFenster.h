#pragma once
// The small dialog that asks for the name a filter is saved under.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TFilterNameForm : public QDialog {
    Q_OBJECT
public:
    explicit TFilterNameForm(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* NameEdit = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* AbbrechenButton = nullptr;

    // OK is open only for a name a filter can be saved under (IsValidFilterName).
    void NameEditChange();
};
