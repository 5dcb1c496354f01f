#pragma once
// The notice shown while a scan runs. It has no close box and cannot be closed by the user:
// the caller frees it when the scan returns.

#include <QDialog>

class QLabel;

class TScanStatusForm : public QDialog {
    Q_OBJECT
public:
    explicit TScanStatusForm(QWidget* owner);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;

    // Escape and the window manager's close request leave it open.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;
};
