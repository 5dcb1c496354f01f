// The settings dialog; OK applies the changed settings to the window.
#include "mainwindow/MainWindow.h"

#include "dialogs/EinstellungenFenster.h"
#include "mainwindow/DialogHelp.h"
#include "mainwindow/actions/ActionRegistry.h"

#include <QAction>

void TMainForm::CreateSettingsActions()
{
    auto* action = new QAction(QStringLiteral("Einstellungen"), this);
    action->setObjectName(QStringLiteral("EinstellungenAction"));
    m_actions->Register(action->objectName(), action, [this] { EinstellungenActionExecute(); });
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
