// The installation offered at the first start and at the close of a program not installed,
// the uninstall, the about window, the bonus-account page and the recommendation mail.
#include "mainwindow/MainWindow.h"

#include "common/EnvironmentProbes.h"
#include "common/Messages.h"
#include "common/Settings.h"
#include "common/ShowHelp.h"
#include "common/StartupGlobals.h"
#include "common/Typen.h"
#include "database/DBManager.h"
#include "mainwindow/ApplicationEvents.h"
#include "mainwindow/actions/ActionRegistry.h"
#include "support/UninstallScript.h"
#include "support/WebAddresses.h"
#include "support/windows/InfoFenster.h"
#include "support/windows/InstallFenster.h"
#include "support/windows/InternetFenster.h"
#include "support/windows/UnInstallFenster.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

void TMainForm::CreateInstallActions()
{
    FirstStartInstall = [this](bool OpenAfter) { return RunFirstStartInstall(OpenAfter); };
    const auto add = [this](const char* name, const QString& caption, std::function<void(QAction*)> handler) {
        auto* action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        m_actions->Register(action->objectName(), action, [action, handler] { handler(action); });
    };
    add("ProgrammInfoAction", QStringLiteral("Programminfo"), [this](QAction*) { ProgrammInfoActionExecute(); });
    add("UninstallAction", QStringLiteral("Deinstallieren"), [this](QAction*) { UninstallActionExecute(); });
    add("WeiterEmpfehlenAction", QStringLiteral("Weiterempfehlen"), [this](QAction*) { WeiterEmpfehlenActionExecute(); });
    add("PraemienkontoAction", QString::fromUtf8("Prämienkonto"),
        [this](QAction* sender) { PraemienkontoActionExecute(sender); });
}

int TMainForm::RunSupportDialog(QDialog& dialog) { return ShowSupportDialog ? ShowSupportDialog(dialog) : dialog.exec(); }

bool TMainForm::RunFirstStartInstall(bool OpenAfter)
{
    TInstallForm form(this);
    connect(&form, &TInstallForm::HelpRequested, &form,
            [](const QString& page, const QString& anchor) { ShowHelp(page, anchor); });
    bool result = RunInstallDialog(form) == QDialog::Accepted;
    if (!form.InstallRun)
        return result;
    Optionen.InstallDir = QFileInfo(InstalledExeName).absolutePath() + u'/';
    if (DAOStatus == 2) {
        const QString file = Optionen.InstallDir + QStringLiteral("Kartov.krt");
        if (!QFile::exists(file)) {
            TServerInfo info;
            CreateStandardDatabase(file, info);
        }
        if (OpenAfter) {
            // The database actions open the standard database when they are there.
            if (!m_actions->Action(QStringLiteral("LocalDBAction")) ||
                !m_actions->Execute(QStringLiteral("LocalDBAction")))
                OpenDatabaseFile(file);
            if (DemoDBEnabled)
                OpenDatabaseFile(TempDir + QStringLiteral("KartovP.krt"));
        }
    }
    return true;
}

void TMainForm::FormCloseQuery()
{
    // A program never installed offers its installation when it is closed; whatever the
    // answer, the window closes.
    EnsureInstalled(true);
}

void TMainForm::UninstallActionExecute()
{
    TUninstallForm form(this, CurrentUninstallTargets());
    if (RunSupportDialog(form) != QDialog::Accepted)
        return;
    QString error;
    if (!RunUninstallScript(form.ScriptLines(), TempDir, QCoreApplication::applicationPid(), error))
        throw EFehler(error); // shown by the guard; the program keeps running
    // The script waits for this process; it ends without the close's installation offer.
    QCoreApplication::exit(0);
}

void TMainForm::ProgrammInfoActionExecute()
{
    TInfoForm form(this);
    RunSupportDialog(form);
}

void TMainForm::PraemienkontoActionExecute(QAction* sender)
{
    TInternetForm form(this, sender->text().remove(u'&'),
                       BonusAccountAddress(QLatin1String(BonusServer), Optionen.Language, Optionen.EMail));
    RunSupportDialog(form);
}

void TMainForm::WeiterEmpfehlenActionExecute()
{
    QDesktopServices::openUrl(QUrl(RecommendationMailAddress(Message136, Optionen.EMail, Message137), QUrl::StrictMode));
}
