/*
 * Sets up the program-wide folders, names and settings when one object is constructed, then saves
 * and frees them when it is destroyed. The constructor tries the temporary folder candidates in
 * turn and keeps the first that MakePrivateFolder accepts; the refused ones are kept only if none
 * passes, so that StartRefusal can name them. The order matters: the settings file lies in WinDir,
 * and ReadSettings takes defaults from AppDir, MyDocumentsDir and DefaultLanguage.
 */
#include "common/ProgramUnits.h"

#include "common/EnvironmentProbes.h"
#include "common/IniFile.h"
#include "common/KvUTIL.h"
#include "common/LangScript.h"
#include "common/Messages.h"
#include "common/Settings.h"
#include "common/SingleInstance.h"
#include "common/StartupGlobals.h"
#include "platform/Environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool MakePrivateFolder(const QString& folder)
{
    // The candidates end in "/". Without removing it, absolutePath would give the folder itself
    // instead of its parent, and a link under that name would be followed rather than seen.
    const QString clean = QDir::cleanPath(folder);
    const QByteArray native = QFile::encodeName(clean);
    QDir().mkpath(QFileInfo(clean).absolutePath());
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    // The checks and the mode change go through this descriptor, so they concern one folder even
    // if the name is pointed elsewhere meanwhile.
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat held {};
    // A folder others could write may hold what they put there: only a merely readable one
    // is narrowed.
    bool ours = ::fstat(fd, &held) == 0 && S_ISDIR(held.st_mode) && held.st_uid == ::geteuid() &&
                (held.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    // For example, 0755 passes the test above and becomes 0700, while 0775 has the group write bit
    // and is refused.
    if (ours && (held.st_mode & 07777) != 0700)
        ours = ::fchmod(fd, 0700) == 0;
    ::close(fd);
    if (!ours)
        return false;
    // What the name leads to now must still be the folder checked above.
    struct stat now {};
    return ::lstat(native.constData(), &now) == 0 && S_ISDIR(now.st_mode) && now.st_uid == ::geteuid() &&
           (now.st_mode & 0777) == 0700 && now.st_dev == held.st_dev && now.st_ino == held.st_ino;
}

QStringList TempFolderCandidates()
{
    const kv::Environment& env = kv::Environment::current();
    QStringList candidates;
    const QString runtime = env.runtimeDir();
    // An empty runtime folder would turn the candidate into "/kartovia/" at the root.
    if (!runtime.isEmpty())
        candidates << runtime + "/kartovia/";
    candidates << env.cacheHome() + "/kartovia/tmp/";
    return candidates;
}

QString TempFolderPath() { return TempFolderCandidates().constFirst(); }

QString StartRefusal(const QStringList& refusedFolders)
{
    QStringList quoted;
    for (const QString& folder : refusedFolders)
        quoted << u'"' + folder + u'"';
    return FormatMessage(Message187, quoted.join(QStringLiteral(", ")));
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
    TempDir.clear();
    for (const QString& candidate : TempFolderCandidates()) {
        if (MakePrivateFolder(candidate)) {
            TempDir = candidate;
            break;
        }
        m_refusedTempFolders << candidate;
    }
    // An earlier refusal no longer counts once a later candidate was accepted.
    if (!TempDir.isEmpty())
        m_refusedTempFolders.clear();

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
    // Released after the settings are written, so a new start cannot become the first instance
    // while they are still being saved.
    ReleaseInstance();
}
