#include "MainWindowFixture.h"
#include "TestEnvironment.h"
#include "common/IniFile.h"
#include "common/LangScript.h"
#include "common/Messages.h"
#include "common/ProgramUnits.h"
#include "common/Settings.h"
#include "common/StartupGlobals.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowMessages.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

QAction* Action(TMainForm& form, const char* name)
{
    // Gives null when no action has that name, so a caller that uses the result directly relies on
    // the name being right.
    return form.findChild<QAction*>(QString::fromLatin1(name));
}

QString LanguageMenuTitle(TMainForm& form)
{
    auto* menu = form.findChild<QMenu*>(QStringLiteral("SpracheItem"));
    // A missing menu gives an empty title, which fails the comparison instead of crashing the
    // test.
    return menu ? menu->title() : QString();
}

// A window that counts the language-change messages it gets.
class LanguageListener : public QWidget {
public:
    int changes = 0;

protected:
    bool event(QEvent* e) override
    {
        // The message is counted and still handed to QWidget, so the window otherwise behaves as
        // usual.
        if (e->type() == WM_LANGUAGECHANGED)
            ++changes;
        return QWidget::event(e);
    }
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = std::make_unique<kvtest::ScopedHome>();
        units = std::make_unique<ProgramUnits>();
    }
    void TearDown() override
    {
        units.reset(); // writes the settings
        home.reset();
    }
    // Built on each call from the global WinDir, so it should be asked for only after SetUp has
    // set the home folder.
    QString IniPath() const { return WinDir + "/" + QString::fromLatin1(IniFileName); }

    std::unique_ptr<kvtest::ScopedHome> home;
    // Declared after the home folder, so it is also destroyed before it should TearDown not have
    // run.
    std::unique_ptr<ProgramUnits> units;
};

TEST_F(MainWindowTest, StartsOffscreenAndClosingWritesTheSettingsFile)
{
    const QString ini = IniPath();
    // Makes sure the file found at the end was written by this run.
    ASSERT_FALSE(QFile::exists(ini));
    {
        // The inner block destroys the window before the units end, in the order of a real program
        // end.
        TMainForm form;
        form.show();
        ASSERT_TRUE(kvtest::WaitForWindowStartup(form));
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Kartovia   "));
        EXPECT_TRUE(form.menuBar()->isVisible());
        EXPECT_TRUE(form.close());
    }
    // The settings file is written here; the reset in TearDown then finds an empty pointer and
    // does nothing.
    units.reset();
    ASSERT_TRUE(QFile::exists(ini));
    const QByteArray text = kvtest::ReadTextFile(ini);
    EXPECT_TRUE(text.contains("[GUI]"));
    EXPECT_TRUE(text.contains("[FILTERS]"));
}

TEST_F(MainWindowTest, StartupTranslatesTheWindowIntoTheChosenLanguage)
{
    struct Case {
        const char* language;
        const char* menu;
        const char* germanAction;
        const char* ticked; // the one language entry ticked at the start
    };
    const Case cases[] = {{"ENG", "Language", "German", "ENGAction"},
                          {"FRA", "Langue", "Allemand", "FRAAction"},
                          {"DEU", "Sprache", "Deutsch", "DEUAction"}};
    for (const Case& c : cases) {
        Optionen.Language = QString::fromLatin1(c.language);
        TMainForm form;
        form.show();
        ASSERT_TRUE(kvtest::WaitForWindowStartup(form)) << c.language;
        EXPECT_EQ(LanguageMenuTitle(form), QString::fromUtf8(c.menu)) << c.language;
        EXPECT_EQ(Action(form, "DEUAction")->text(), QString::fromUtf8(c.germanAction)) << c.language;
        QStringList ticked;
        for (QAction* a : form.SprachAktionen)
            if (a->isChecked())
                ticked << a->objectName();
        EXPECT_EQ(ticked, QStringList{QString::fromLatin1(c.ticked)}) << c.language;
    }
}

TEST_F(MainWindowTest, LanguageActionSwitchesTextsMessagesAndTellsEveryWindow)
{
    Optionen.Language = QStringLiteral("DEU");
    TMainForm form;
    form.show();
    ASSERT_TRUE(kvtest::WaitForWindowStartup(form));
    // A separate top-level window, not a child of the main one, so its count shows that the
    // message goes beyond the main window.
    LanguageListener listener;
    listener.show();

    Action(form, "FRAAction")->trigger();
    EXPECT_EQ(Optionen.Language, QStringLiteral("FRA"));
    EXPECT_EQ(LanguageMenuTitle(form), QStringLiteral("Langue"));
    EXPECT_TRUE(Action(form, "FRAAction")->isChecked());
    EXPECT_EQ(listener.changes, 1);
    // A copy, because the next switch overwrites the global text.
    const QString frenchError = MsgDlgError;

    // The US entry is English like the UK one.
    Action(form, "USAAction")->trigger();
    EXPECT_EQ(Optionen.Language, QStringLiteral("ENG"));
    EXPECT_EQ(LanguageMenuTitle(form), QStringLiteral("Language"));
    EXPECT_EQ(MsgDlgError, QStringLiteral("Error"));
    EXPECT_NE(frenchError, MsgDlgError);
    // The other entries keep their check marks.
    EXPECT_TRUE(Action(form, "FRAAction")->isChecked());
    // Each of the two switches sent exactly one message.
    EXPECT_EQ(listener.changes, 2);
}

TEST_F(MainWindowTest, QtsOwnTextsFollowTheLanguageShown)
{
    Optionen.Language = QStringLiteral("DEU");
    TMainForm form;
    form.show();
    ASSERT_TRUE(kvtest::WaitForWindowStartup(form));
    const auto yesNoCancel = [] {
        QMessageBox box(QMessageBox::Question, QString(), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        return QStringList{box.button(QMessageBox::Yes)->text(), box.button(QMessageBox::No)->text(),
                           box.button(QMessageBox::Cancel)->text()};
    };
    // At start, in the language the window shows.
    EXPECT_EQ(yesNoCancel(), (QStringList{"&Ja", "&Nein", "Abbrechen"}));
    EXPECT_EQ(QFileIconProvider().type(QFileInfo(home->path())), QStringLiteral("Verzeichnis"));

    // A box that is open follows a switch as well, once the change has been delivered.
    const auto deliver = [] {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    };
    QDialogButtonBox open(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    Action(form, "FRAAction")->trigger();
    deliver();
    EXPECT_EQ(yesNoCancel(), (QStringList{"&Oui", "&Non", "Annuler"}));
    EXPECT_EQ(open.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annuler"));
    Action(form, "ENGAction")->trigger();
    deliver();
    EXPECT_EQ(yesNoCancel(), (QStringList{"&Yes", "&No", "Cancel"}));
    EXPECT_EQ(open.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));

    // Every language of the script, Swedish and Portuguese from Qt's older catalogues.
    const QMap<QString, QStringList> wanted = {
        {"DEU", {"&Ja", "&Nein", "Abbrechen"}}, {"ENG", {"&Yes", "&No", "Cancel"}},
        {"FRA", {"&Oui", "&Non", "Annuler"}},   {"ITL", {QString::fromUtf8("&Sì"), "&No", "Annulla"}},
        {"NED", {"&Ja", "&Nee", "Annuleren"}},  {"DAN", {"&Ja", "&Nej", "Annuller"}},
        {"POR", {"&Sim", QString::fromUtf8("&Não"), "Cancelar"}}, {"NOR", {"&Ja", "&Nei", "Avbryt"}},
        {"SWE", {"&Ja", "&Nej", "Avbryt"}},     {"FIN", {QString::fromUtf8("&Kyllä"), "&Ei", "Peru"}},
        {"ESP", {QString::fromUtf8("&Sí"), "&No", "Cancelar"}},
    };
    QSet<QString> seen;
    for (QAction* language : form.SprachAktionen) {
        const QString code = language->data().toString();
        language->trigger();
        ASSERT_EQ(Optionen.Language, code);
        EXPECT_EQ(yesNoCancel(), wanted.value(code)) << code.toStdString();
        seen.insert(code);
    }
    EXPECT_EQ(seen.size(), wanted.size());
}

TEST_F(MainWindowTest, EveryLanguageActionIsEnabledByTheBuiltInScript)
{
    LoadLangScript();
    TMainForm form;
    // Eleven languages plus the second English entry for the US make twelve.
    ASSERT_EQ(form.SprachAktionen.size(), 12);
    for (QAction* a : form.SprachAktionen) {
        // The state is set by this handler, so it is called directly for each action instead of
        // waiting for a menu to open.
        form.DEUActionUpdate(a);
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    }
}

} // namespace
