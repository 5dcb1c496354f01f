/*
 * Moves the settings record, the server list and the filter list between memory and their sections
 * of the ini file. Reads go through Reader(), so they work without a settings file object and then
 * yield defaults, while the writers do nothing in that case. Lists are stored under numbered keys,
 * and reading takes only the values in file order. ReadSettings relies on AppDir, MyDocumentsDir
 * and DefaultLanguage being set beforehand.
 */
#include "common/Settings.h"

#include "common/IniFile.h"
#include "common/StartupGlobals.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <exception>

TOptionen Optionen;
TIniFile* IniFile = nullptr;
QStringList Filters;
QStringList UnopenedServers;

namespace {

const QString kGui = QStringLiteral("GUI");
const QString kServers = QStringLiteral("SERVERS");
const QString kFilters = QStringLiteral("FILTERS");
const QString kLiveUpdate = QStringLiteral("LIVEUPDATE");

// Each element is one filter that groups several extensions, so a fresh start offers three
// filters.
const QStringList kDefaultFilters = {QStringLiteral("jpg;jpeg;tif;tiff;bmp;pcx"),
                                     QStringLiteral("mp3;wav"), QStringLiteral("doc;xls;ppt")};

// Without a settings file object every read is a read of an empty file.
const TIniFile& Reader()
{
    static const TIniFile none{QString()};
    return IniFile ? *IniFile : none;
}

// Entries Prefix0, Prefix1, ... for the values in order.
TIniEntries Numbered(const QString& prefix, const QStringList& values)
{
    TIniEntries entries;
    entries.reserve(values.size());
    for (qsizetype i = 0; i < values.size(); ++i)
        entries.append({prefix + QString::number(i), values[i]});
    return entries;
}

// The folder offered for exports and imports until the user picks one: the program's own,
// unless the user cannot write there (an installation for all users); then the documents.
QString DefaultTransferFolder()
{
    // A program folder that does not exist, or an empty documents folder, also leads to AppDir.
    // cleanPath drops a trailing "/" before one is added, so the documents path ends in exactly
    // one, as AppDir does.
    const QFileInfo program(AppDir);
    if (program.isDir() && !program.isWritable() && !MyDocumentsDir.isEmpty())
        return QDir::cleanPath(MyDocumentsDir) + u'/';
    return AppDir;
}

} // namespace

void ReadSettings()
{
    const TIniFile& ini = Reader();
    // Decides what a missing key means on a repeated read. Fields that default to fixed return to
    // their literal value: without a PanelWidth key the result is "275; 418; 300" again. Fields
    // that default to o keep what is in memory: a SlideSec of 5 stays 5 when its key is absent,
    // and is 3 only while nothing has changed it.
    const TOptionen fixed; // the literal defaults of the record
    TOptionen& o = Optionen;
    o.FileColumns = ini.ReadString(kGui, "FileColumns", fixed.FileColumns);
    o.PanelWidth = ini.ReadString(kGui, "PanelWidth", fixed.PanelWidth);
    o.ImportPath = ini.ReadString(kGui, "ImportPath", DefaultTransferFolder());
    o.ExportPath = ini.ReadString(kGui, "ExportPath", DefaultTransferFolder());
    o.ShowDefaultPath = ini.ReadBool(kGui, "ShowDefaultPath", fixed.ShowDefaultPath);
    o.BorderColors = ini.ReadString(kGui, "BorderColors", fixed.BorderColors);
    o.ScanSaveFormat = ini.ReadInteger(kGui, "ScanSaveFormat", o.ScanSaveFormat);
    o.MitGroesseUndZeit = ini.ReadBool(kGui, "MitGroesseUndZeit", o.MitGroesseUndZeit);
    o.ShowErgebnis = ini.ReadBool(kGui, "ShowErgebnis", o.ShowErgebnis);
    o.ShowWinExplorer = ini.ReadBool(kGui, "ShowWinExplorer", o.ShowWinExplorer);
    o.ShowPreview = ini.ReadBool(kGui, "ShowPreview", o.ShowPreview);
    o.Language = ini.ReadString(kGui, "Language", DefaultLanguage);
    o.Buttons = ini.ReadString(kGui, "Buttons", o.Buttons);
    o.Locale = ini.ReadBool(kGui, "Locale", o.Locale);
    o.AutoExt = ini.ReadString(kGui, "AutoExt", o.AutoExt);
    o.ReadOnlyTree = ini.ReadBool(kGui, "ReadOnlyTree", o.ReadOnlyTree);
    o.SlideSec = ini.ReadInteger(kGui, "SlideSec", o.SlideSec);
    o.EMail = ini.ReadString(kGui, "EMail", o.EMail);
    o.RefEMail = ini.ReadString(kGui, "RefEMail", o.RefEMail);
    o.InstallDir = ini.ReadString(kGui, "InstallDir", o.InstallDir);
    // These two are only read here and not written by WriteSettings, so values entered in the file
    // by hand survive a save.
    o.DemoIP = ini.ReadString(kGui, "DemoIP", fixed.DemoIP);
    o.DemoPort = ini.ReadInteger(kGui, "DemoPort", fixed.DemoPort);
}

void WriteSettings()
{
    if (!IniFile)
        return;
    // WriteSettings runs in the destructor of ProgramUnits, where an escaping exception would end
    // the program before the instance lock is released.
    try {
        const TOptionen& o = Optionen;
        // The batch gathers the values and Commit stores them together; a field added to the
        // record needs a line here as well as in ReadSettings to be kept.
        TIniFile::Batch b(*IniFile);
        b.WriteString(kGui, "FileColumns", o.FileColumns);
        b.WriteString(kGui, "PanelWidth", o.PanelWidth);
        b.WriteString(kGui, "ImportPath", o.ImportPath);
        b.WriteString(kGui, "ExportPath", o.ExportPath);
        b.WriteBool(kGui, "ShowDefaultPath", o.ShowDefaultPath);
        b.WriteString(kGui, "BorderColors", o.BorderColors);
        b.WriteInteger(kGui, "ScanSaveFormat", o.ScanSaveFormat);
        b.WriteBool(kGui, "MitGroesseUndZeit", o.MitGroesseUndZeit);
        b.WriteBool(kGui, "ShowErgebnis", o.ShowErgebnis);
        b.WriteBool(kGui, "ShowWinExplorer", o.ShowWinExplorer);
        b.WriteBool(kGui, "ShowPreview", o.ShowPreview);
        b.WriteString(kGui, "Language", o.Language);
        b.WriteString(kGui, "Buttons", o.Buttons);
        b.WriteBool(kGui, "Locale", o.Locale);
        b.WriteString(kGui, "AutoExt", o.AutoExt);
        b.WriteBool(kGui, "ReadOnlyTree", o.ReadOnlyTree);
        b.WriteInteger(kGui, "SlideSec", o.SlideSec);
        b.WriteString(kGui, "EMail", o.EMail);
        b.WriteString(kGui, "RefEMail", o.RefEMail);
        b.WriteString(kGui, "InstallDir", o.InstallDir);
        b.Commit();
    } catch (const std::exception&) {
        // The file keeps its old content.
    }
}

QStringList ReadServers() { return Reader().ReadSectionValues(kServers); }

void WriteServers(const QStringList& list)
{
    if (!IniFile)
        return;
    QStringList values = list;
    // Starts with the paths of list, so an unopened database that has been opened since is not
    // listed twice. With list a, b and UnopenedServers b, c, c the section becomes Server0=a,
    // Server1=b, Server2=c. Duplicates within list itself are written as they stand.
    QSet<QString> written(list.cbegin(), list.cend());
    for (const QString& path : UnopenedServers) {
        if (path.isEmpty() || written.contains(path))
            continue;
        values.append(path);
        written.insert(path);
    }
    try {
        IniFile->WriteSection(kServers, Numbered(QStringLiteral("Server"), values));
    } catch (const std::exception&) {
    }
}

void ReadFilters()
{
    Filters = Reader().ReadSectionValues(kFilters);
    // A section without values cannot be told from a missing one, so a filter list saved empty
    // comes back as the defaults.
    if (Filters.isEmpty())
        Filters = kDefaultFilters;
}

void WriteFilters()
{
    if (!IniFile)
        return;
    try {
        IniFile->WriteSection(kFilters, Numbered(QStringLiteral("Filter"), Filters));
    } catch (const std::exception&) {
    }
}

void LiveUpdateValue(const QString& key, QString& value, bool write)
{
    if (!write) {
        // value serves as both default and result, so the caller sets it to the wanted default
        // before reading.
        value = Reader().ReadString(kLiveUpdate, key, value);
        return;
    }
    // Unlike the other writers this one catches nothing, so the caller has to handle a failed
    // write.
    if (IniFile)
        IniFile->WriteString(kLiveUpdate, key, value);
}

bool CanWriteIni(const QString& folder)
{
    // Uses an object of its own for the given folder, so the answer does not depend on IniFile and
    // any folder can be tested.
    return TIniFile(folder + u'/' + QString::fromLatin1(IniFileName)).CanWrite();
}
