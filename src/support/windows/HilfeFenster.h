#pragma once
// The help window: the help pages and pictures served straight out of the help archives,
// history buttons, a left column of topics and a menu that repeats the main window's menus,
// every entry jumping to the part of the page named after its action.

#include "support/HelpServing.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QTextBrowser>

#include <utility>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;

// The browser whose resource requests the help archives answer. Only "zip" addresses load.
class THelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit THelpBrowser(QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;

    THelpServer Server;
    int PageLoads = 0;    // page requests served (a test counts reloads with it)
    int PictureLoads = 0;

private:
    void FollowLink(const QUrl& link);
};

class THilfeForm : public QMainWindow {
    Q_OBJECT
public:
    // menuSource: the menu bar whose menus the help's menu repeats (none: no menu entries).
    explicit THilfeForm(const QMenuBar* menuSource = nullptr);

    QLabel* TopImage = nullptr;
    QPushButton* ZurueckButton = nullptr;
    QPushButton* VorButton = nullptr;
    THelpBrowser* Browser = nullptr;
    QFrame* LeftPanel = nullptr;
    QLabel* LeftImage = nullptr;
    QLabel* IndexLabel = nullptr;
    QLabel* AllgemeinLabel = nullptr;
    QLabel* BeschreibungLabel = nullptr;
    QLabel* FunktionenLable = nullptr;
    QLabel* RechteMausTasteLabel = nullptr;
    QLabel* DragDropLabel = nullptr;
    QLabel* FAQLabel = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    // The menu's actions, named like the main window's actions.
    QList<QAction*> Aktionen;

    // Jumps to anchor ("#" optional) in the page shown.
    void JumpToAnchor(const QString& anchor);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BuildMenu(const QMenuBar* source);
    // Copies the named entries of source; false when it has none.
    bool CopyMenu(const QMenu* source, QMenu* target);
    void HistoryChanged();
    void FormActivate();
    void FollowLeftLabels();
    QList<QLabel*> LeftLabels() const;

    // Each copied menu with the menu it repeats, so its title follows the language.
    QList<std::pair<QPointer<QMenu>, QPointer<QMenu>>> m_menuSources;
};

// Installs the help window as ShowHelp's handler. The window has no parent, so it takes input
// while a dialog is modal; it is freed with owner, whose menu bar its menu repeats.
void InstallHelpWindow(QMainWindow* owner);
// The help window once it has been created (else null).
THilfeForm* HelpWindow();
