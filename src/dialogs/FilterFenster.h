#pragma once
// The filter dialog of the result list: the extension-filter frame with "apply" (OK), "remove"
// (No) and cancel. The main window creates it once and keeps it.

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class TFilterFrame;

class TFilterForm : public QDialog {
    Q_OBJECT
public:
    // The dialog's answer of "Filter aufheben": remove the filter.
    static constexpr int ResultNo = 7;

    explicit TFilterForm(QWidget* parent = nullptr);

    QLabel* HilfeLabel = nullptr;
    TFilterFrame* FilterFrame = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* AufhebenButton = nullptr;
    QPushButton* AbbruchButton = nullptr;
    QPushButton* HilfeButton = nullptr;

    // Opens the help at an anchor; the help button shows only while one is given.
    std::function<void(const QString& anchor)> ShowHelp;

protected:
    void showEvent(QShowEvent* event) override;
};
