#pragma once
// The year whose date categories are to be created.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TDatumCreateForm : public QDialog {
    Q_OBJECT
public:
    explicit TDatumCreateForm(QWidget* owner);

    QLabel* HilfeLabel = nullptr;
    QLabel* JahrLabel = nullptr;
    QLineEdit* JahrEdit = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* AbbruchButton = nullptr;

    // The entered year; 0 when the text is no number.
    int GetEnteredYear() const;
    void JahrEditChange();
};
