#include "common/ProgramUnits.h"

#include "common/EnvironmentProbes.h"
#include "common/IniFile.h"
#include "common/KvUTIL.h"
#include "common/LangScript.h"
#include "common/Settings.h"
#include "common/SingleInstance.h"
#include "common/StartupGlobals.h"
#include "platform/Environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// Creates folder and its missing parents; the folder itself ends up private to the user.
void MakePrivateFolder(const QString& folder)
{
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0700);
}

} // namespace

QString TempFolderPath()
{
    const kv::Environment& env = kv::Environment::current();
    const QString runtime = env.runtimeDir();
    if (!runtime.isEmpty())
        return runtime + "/kartovia/";
    return env.cacheHome() + "/kartovia/tmp/";
}

ProgramUnits::ProgramUnits()
{
    const kv::Environment& env = kv::Environment::current();
    DemoDBEnabled = true;

    ExeName = env.programPath();
    AppDir = QFileInfo(ExeName).absolutePath();
    if (!AppDir.endsWith(u'/'))
        AppDir += u'/';

    WinDir = env.configHome() + "/Kartovia";
    TempDir = TempFolderPath();
    MakePrivateFolder(TempDir);

    IniFile = new TIniFile(WinDir + u'/' + QString::fromLatin1(IniFileName));
    ComputerName = ReadComputerName();
    DefaultLanguageCode();
    RunningFromCD = DriveType(ExeName) == DRIVE_CDROM;
    // The shared system icon lists are created by the document services at their start.
    MyDocumentsDir = env.documentsDir();
    DesktopDir = env.desktopDir();
    ReadSettings();
    ReadFilters();
    UnopenedServers.clear(); // filled by the start-up that opens the listed databases
    if (RunningFromCD)
        CDMode = true;
}

ProgramUnits::~ProgramUnits()
{
    if (!SecondInstance) {
        WriteSettings();
        WriteFilters();
    }
    delete IniFile;
    IniFile = nullptr;
    FreeLangScript();
    ReleaseInstance();
}
