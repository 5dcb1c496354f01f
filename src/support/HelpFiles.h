#pragma once
// Where the help archives lie: the built-in archives are written beside the program, or into
// the temporary folder when the program runs from a CD or its folder cannot take them.

#include <QString>

// Writes the missing built-in archives (Help_DEU.zip, Help_ENG.zip) and answers the folder
// they are read from: tempDir in CD mode or when appDir cannot hold them, else appDir.
QString PrepareHelpFolder(const QString& appDir, const QString& tempDir, bool cdMode);
// folder + "Help_" + language + ".zip" when it exists, else the English archive.
QString HelpArchiveFile(const QString& folder, const QString& language);
