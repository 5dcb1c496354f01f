#pragma once
// The main window: its construction, the deferred start-up, the hand-over from a second
// program start, the language switch, and what is saved when it closes.

#include <QList>
#include <QMainWindow>

class QAction;
class QMenu;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // True when any command-line parameter equals text, letter case ignored.
    static bool HasParam(const QString& text);

    // The twelve language actions; each one's data (and hint) holds its language code.
    QList<QAction*> SprachAktionen;

    void DEUActionExecute(QAction* sender);
    void DEUActionUpdate(QAction* sender);

    // True once the deferred start-up has run to its end.
    bool StartupDone() const { return m_startupDone; }

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void CreateLanguageActions();
    void DeferredStartup();
    void ActivateRunningInstance();

    QMenu* m_languageMenu = nullptr;
    bool m_startupDone = false;
};

// The one main window of the program (set while it exists).
extern TMainForm* MainForm;
