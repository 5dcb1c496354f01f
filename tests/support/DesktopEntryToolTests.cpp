// Our desktop entries as GLib's key-file reader reads them (the reader the desktops use): an
// entry is ours only when that reader finds our key in the group [Desktop Entry], so the
// uninstall never removes an entry that merely mentions the key elsewhere.
#include "support/DesktopEntry.h"

#include "StandardTools.h"
#include "TestEnvironment.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <iostream>

namespace {

// Prints "yes" when GLib reads the file and finds the key in [Desktop Entry], "no" when it
// reads the file without it, "unreadable" when it refuses the file.
const QString kGlibReading = QStringLiteral(R"(
import sys, gi
gi.require_version('GLib', '2.0')
from gi.repository import GLib
key, path = sys.argv[1], sys.argv[2]
kf = GLib.KeyFile()
try:
    kf.load_from_file(path, GLib.KeyFileFlags.NONE)
except GLib.Error:
    print('unreadable')
    sys.exit(0)
print('yes' if kf.has_group('Desktop Entry') and key in kf.get_keys('Desktop Entry')[0] else 'no')
)");

// One file to be read by both sides. It carries no expected answer: what GLib says about the text
// is the expectation, so a new recipe needs only a name and its bytes. The text is a QByteArray
// because some recipes hold CR LF or bytes that are not UTF-8, which must reach the disk
// unchanged.
struct TEntryRecipe {
    const char* name;
    QByteArray text;
};

std::vector<TEntryRecipe> Recipes()
{
    const TDesktopEntry ours{QStringLiteral("Kartovia"), QStringLiteral("/opt/k/kartovia"), {QStringLiteral("/h")},
                             QStringLiteral("/opt/k/kartovia.png"), QStringLiteral("/opt/k/")};
    // Ends with a line break inside the group [Desktop Entry], so whatever a recipe appends
    // belongs to that group until it opens another. A key appended directly is therefore in the
    // entry group, while one after "[X-Kartovia]" is not.
    const QByteArray head = "[Desktop Entry]\nType=Application\nName=Other\nExec=other\n";
    // A hex escape in a C++ literal takes in all hex digits that follow it. Those below end
    // because a backslash, a slash or a bracket comes next; a letter from a to f or a digit there
    // would be swallowed and change the byte.
    return {
        {"as we write it", DesktopEntryText(ours).toUtf8()},
        {"the key only in an action", head + "Actions=extra;\n\n[Desktop Action extra]\nName=Extra\nExec=x\nX-Kartovia-InstallDir=/opt/k/\n"},
        {"the key only in a group of its own", head + "[X-Kartovia]\nX-Kartovia-InstallDir=/opt/k/\n"},
        {"the key in a repeated [Desktop Entry]", head + "[Desktop Action a]\nName=A\n[Desktop Entry]\nX-Kartovia-InstallDir=/opt/k/\n"},
        {"blanks around the key", "[Desktop Entry]\n  X-Kartovia-InstallDir \t= /opt/k/\n"},
        {"an empty value", "[Desktop Entry]\nX-Kartovia-InstallDir=\n"},
        {"a localised variant only", head + "X-Kartovia-InstallDir[de]=/opt/k/\n"},
        {"the key commented out", head + "# X-Kartovia-InstallDir=/opt/k/\n  #X-Kartovia-InstallDir=/opt/k/\n"},
        {"the key in other letter case", head + "x-kartovia-installdir=/opt/k/\n"},
        {"the group in other letter case", "[desktop entry]\nX-Kartovia-InstallDir=/opt/k/\n"},
        {"line ends CR LF", "[Desktop Entry]\r\nName=K\r\nX-Kartovia-InstallDir=/opt/k/\r\n"},
        {"blanks after the group name", "  [Desktop Entry] \t\nX-Kartovia-InstallDir=/opt/k/"},
        {"the key before any group", "X-Kartovia-InstallDir=/opt/k/\n[Desktop Entry]\nName=K\n"},
        {"a line that is no key, group or comment", head + "X-Kartovia-InstallDir=/opt/k/\njust words\n"},
        {"a broken group line after the key", head + "X-Kartovia-InstallDir=/opt/k/\n[Desktop Action x] y\n"},
        {"an empty group name", head + "X-Kartovia-InstallDir=/opt/k/\n[]\n"},
        {"a key without a name", head + "=x\nX-Kartovia-InstallDir=/opt/k/\n"},
        {"a byte-order mark", "\xef\xbb\xbf[Desktop Entry]\nX-Kartovia-InstallDir=/opt/k/\n"},
        {"a value not in UTF-8", "[Desktop Entry]\nName=caf\xe9\nX-Kartovia-InstallDir=/opt/caf\xe9/\n"},
        {"an empty file", ""},
    };
}

TEST(DesktopEntryToolTest, OursExactlyWhenGLibFindsOurKeyInTheEntryGroup)
{
    QTemporaryDir dir;
    int agree = 0;
    const std::vector<TEntryRecipe> recipes = Recipes();
    for (size_t i = 0; i < recipes.size(); ++i) {
        SCOPED_TRACE(recipes[i].name);
        // The index names the file, entry0.desktop for the first recipe, so each recipe has a file
        // of its own and its free-text name never becomes part of a path.
        const QString file = dir.filePath(QStringLiteral("entry%1.desktop").arg(i));
        ASSERT_TRUE(kvtest::WriteTextFile(file, recipes[i].text));
        // The script receives the key from the same constant the program uses, whereas the recipes
        // spell it out. If the constant changes, the recipe texts must change with it.
        const kvtest::TToolRun glib = kvtest::RunPython(kGlibReading, {QLatin1String(InstallDirKey), file}, QStringLiteral("python3-gi"));
        ASSERT_TRUE(glib.Ran);
        const QByteArray reading = glib.Out.trimmed();
        // Without this check a script that printed nothing, or something else, would count as "not
        // ours" and could agree with IsOurDesktopEntry by accident.
        ASSERT_TRUE(reading == "yes" || reading == "no" || reading == "unreadable") << reading.toStdString();
        // "no" and "unreadable" both become false: a file GLib refuses is not ours, even if our
        // key stands in it.
        const bool theirs = reading == "yes";
        EXPECT_EQ(IsOurDesktopEntry(file), theirs) << "GLib: " << reading.toStdString();
        // Adds 1 for agreement and 0 otherwise. The sum only feeds the printed line; the
        // expectation above is what fails the test.
        agree += IsOurDesktopEntry(file) == theirs;
    }
    std::cout << "Desktop entries: " << agree << " of " << recipes.size() << " read as GLib reads them\n";
}

} // namespace
