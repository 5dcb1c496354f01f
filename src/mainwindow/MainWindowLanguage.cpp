// The language actions: switching the whole interface to another language.
#include "mainwindow/MainWindow.h"

#include "common/LangScript.h"
#include "common/Settings.h"
#include "common/TranslateForm.h"
#include "media/widgets/PlayerFrameUnit.h"
#include "mainwindow/explorer/ExplorerViews.h"
#include "mainwindow/preview/PreviewPane.h"
#include "mainwindow/ApplicationEvents.h"
#include "mainwindow/WindowMessages.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

namespace {
struct LanguageActionDef {
    const char* name;
    const char* caption;
    const char* code;
};
// Captions as the window is designed; the language script replaces them.
const LanguageActionDef kLanguageActions[] = {
    {"DEUAction", "Deutsch", "DEU"},       {"ENGAction", "UK - Englisch", "ENG"},
    {"FRAAction", "Französisch", "FRA"},   {"ESPAction", "Spanisch", "ESP"},
    {"ITLAction", "Italienisch", "ITL"},   {"PORAction", "Portugisisch", "POR"},
    {"SWEAction", "Schwedisch", "SWE"},    {"FINAction", "Finisch", "FIN"},
    {"NORAction", "Norwegisch", "NOR"},    {"DANAction", "Dänisch", "DAN"},
    {"NEDAction", "Holländisch", "NED"},   {"USAAction", "US - English", "ENG"},
};
} // namespace

void TMainForm::CreateLanguageActions()
{
    for (const LanguageActionDef& def : kLanguageActions) {
        auto* action = new QAction(QString::fromUtf8(def.caption), this);
        action->setObjectName(QString::fromLatin1(def.name));
        action->setCheckable(true);
        action->setData(QString::fromLatin1(def.code));
        action->setToolTip(QString::fromLatin1(def.code));
        connect(action, &QAction::triggered, this, [this, action] {
            RunGuarded([this, action] {
                // Executing an action first updates it and does nothing while it is disabled.
                DEUActionUpdate(action);
                if (action->isEnabled())
                    DEUActionExecute(action);
            }, this);
        });
        SprachAktionen.append(action);
    }
}

void TMainForm::DEUActionUpdate(QAction* sender)
{
    sender->setEnabled(IsLanguageAvailable(sender->data().toString()));
}

void TMainForm::DEUActionExecute(QAction* sender)
{
    // Only the chosen entry gets its check; the others keep theirs.
    sender->setChecked(true);
    Optionen.Language = sender->data().toString();

    LoadMessages();
    TranslateForm(this);
    MainLayout.StatusPanel0->setText(StatusText(m_status.Shown())); // the status in the new language
    ShowResultCount(); // result list
    PreviewCaption = MainLayout.VorschauHeaderPanel->text();
    ShowPreviewHeader();
    if (ViewerPane)
        ViewerPane->TranslatePageTabs();
    TranslateExplorerStatus();
    if (MusicPlayer)
        TranslateForm(MusicPlayer); // the preview's player has a section of its own

    // Every open window hears of the change, in the screen's window order.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        QEvent changed(WM_LANGUAGECHANGED);
        QCoreApplication::sendEvent(w, &changed);
    }
    // The tree repaint comes with the category tree.
    SetResultColumnTitles(); // result list
    Explorer->ApplyColumnTitles(); // explorer panes
}
