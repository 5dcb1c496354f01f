// The help command (also F1, in every window of the program) and the live update.
#include "mainwindow/MainWindow.h"

#include "common/ShowHelp.h"
#include "common/StartupGlobals.h"
#include "common/Typen.h"
#include "mainwindow/ApplicationEvents.h"
#include "mainwindow/actions/ActionRegistry.h"
#include "support/UpdateScript.h"
#include "support/windows/HilfeFenster.h"
#include "support/windows/LiveUpdateFenster.h"

#include <QAction>
#include <QCoreApplication>

void TMainForm::CreateHelpActions()
{
    // The window's own help opens unless another one is already in place (tests install theirs).
    if (!HelpHandlerInstalled()) {
        InstallHelpWindow(this);
        m_ownsHelpHandler = true;
    }

    auto* hilfe = new QAction(QStringLiteral("Hilfe"), this);
    hilfe->setObjectName(QStringLiteral("HilfeAction"));
    // Its key (F1) works in every window of the program.
    hilfe->setShortcutContext(Qt::ApplicationShortcut);
    m_actions->Register(hilfe->objectName(), hilfe, [this] { HilfeActionExecute(); });

    auto* liveUpdate = new QAction(QStringLiteral("Live - Update"), this);
    liveUpdate->setObjectName(QStringLiteral("LiveUpdateAction"));
    m_actions->Register(liveUpdate->objectName(), liveUpdate, [this] { LiveUpdateActionExecute(); });
}

void TMainForm::HilfeActionExecute() { ShowHelp(QString(), QString()); }

void TMainForm::LiveUpdateActionExecute()
{
    TLiveUpdateForm form(this);
    // Window-modal, so the help window it opens takes input while it is shown.
    form.setWindowModality(Qt::WindowModal);
    connect(&form, &TLiveUpdateForm::HelpRequested, &form,
            [](const QString& page, const QString& anchor) { ShowHelp(page, anchor); });
    const int result = ShowLiveUpdateDialog ? ShowLiveUpdateDialog(form) : form.exec();
    if (result != QDialog::Accepted || !form.RestartNeeded)
        return;
    QString error;
    if (!WriteUpdateBatch(ExeName, QCoreApplication::applicationPid(), error))
        throw EFehler(error); // shown by the guard; the program keeps running
    // The script waits for this process to end; it ends as a close ends it, without asking.
    SaveAtClose();
    QCoreApplication::exit(0);
}
