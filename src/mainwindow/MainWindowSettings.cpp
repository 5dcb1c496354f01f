// The settings dialog from the extras menu; OK applies the changed settings to the window.
#include "mainwindow/MainWindow.h"

#include "dialogs/EinstellungenFenster.h"
#include "mainwindow/DialogHelp.h"
#include "mainwindow/actions/ActionRegistry.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

void TMainForm::CreateSettingsActions()
{
    QMenu* extras = menuBar()->addMenu(QStringLiteral("Extras"));
    extras->setObjectName(QStringLiteral("ExtrasItem"));
    auto* action = new QAction(QStringLiteral("Einstellungen"), this);
    action->setObjectName(QStringLiteral("EinstellungenAction"));
    m_actions->Register(action->objectName(), action, [this] { EinstellungenActionExecute(); });
    extras->addAction(action);
}

void TMainForm::EinstellungenActionExecute()
{
    TEinstellungenForm form(this, MainLayout.Toolbar, MainLayout.ToolbarPanel);
    ConnectHelp(form);
    const int answer = ShowSettingsDialog ? ShowSettingsDialog(form) : form.exec();
    if (answer != QDialog::Accepted)
        return;
    ApplySettings(false);
    UpdatePendingScanExtension(); // a pending scan takes the new format's extension
}
