#pragma once
// What the three filing assistants share: the explanation on top, the controls panel
// (SteuerPanel) that a run disables, the bottom group with status line and buttons, the cancel
// flag, the folder chooser, and the rule that closing a running assistant cancels it and waits.

#include "dialogs/AssistantRuns.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class TElidedLabel;
class QVBoxLayout;
class QWidget;

class TAssistantForm : public QDialog {
    Q_OBJECT
public:
    // Asks for a folder, starting at initial, with the caption; empty when cancelled.
    using TFolderChooser = std::function<QString(QWidget* parent, const QString& initial, const QString& caption)>;
    // The program's folder chooser (SelectDirectory), without its checks.
    static QString DefaultFolderChooser(QWidget* parent, const QString& initial, const QString& caption);

    TAssistantForm(QWidget* owner, const char* name, const QString& caption, const QString& help);

    QLabel* HilfeLabel = nullptr;
    QWidget* SteuerPanel = nullptr;
    QLabel* StatusLabel = nullptr;
    QPushButton* StartButton = nullptr;
    QPushButton* AbbruchButton = nullptr;
    QPushButton* SchliessenButton = nullptr;
    QPushButton* HilfeButton = nullptr;

    bool Busy = false;
    bool Abort = false;
    bool Success = false;
    TFolderChooser ChooseFolder = DefaultFolderChooser;

    void AbbruchButtonClick() { Abort = true; }
    void HilfeButtonClick();
    void reject() override;

signals:
    // The help button: the help's index page at the anchor named after the form.
    void HelpRequested(const QString& page, const QString& anchor);

protected:
    void closeEvent(QCloseEvent* event) override;
    // The layout of SteuerPanel; filled by the assistant.
    QVBoxLayout* SteuerLayout() const { return m_steuerLayout; }
    // The shared part of a Start: status texts, buttons, busy cursor, SteuerPanel disabled
    // while run lasts. True when run ended without an exception; its message is shown then.
    bool StartRun(const std::function<TRunProblems()>& run);
    // The chosen folder's text for OrdnerLabel, or empty when the chooser was cancelled.
    QString AskFolder(const QString& current);

private:
    QVBoxLayout* m_steuerLayout = nullptr;
};

// A label that shows "?" until its run says more.
QLabel* MakeCountLabel(QWidget* parent, const char* name);

// A folder path label: one line, shortened in the middle, the whole path as its tool tip.
TElidedLabel* NamedPathLabel(QWidget* parent, const char* name, const QString& path);
