/*
 * Defines the program-wide start values; strings begin empty and flags false until assigned.
 */
#include "common/StartupGlobals.h"

QString ExeName;
QString AppDir;
QString WinDir;
QString TempDir;
QString ComputerName;
QString DefaultLanguage;
bool RunningFromCD = false;
bool CDMode = false;
bool DemoDBEnabled = false;
QString MyDocumentsDir;
QString DesktopDir;
QString InstalledExeName;
