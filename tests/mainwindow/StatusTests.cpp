// The status bar's texts, the busy state of nested operations and the busy cursor.
#include "MainWindowFixture.h"
#include "common/KvUTIL.h"
#include "common/LangScript.h"
#include "common/Messages.h"
#include "common/Settings.h"
#include "common/Typen.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>

namespace {

using StatusTest = kvtest::StartedWindowTest;

// Checks the status text, the busy flag and the override cursor, which SetStatus changes together.
// A non-zero state begins an operation and pushes a cursor; state 0 ends the innermost one and
// brings back the text of the operation around it, or the ready text when none is left.
// StatusEvent reaches the same window from outside, and CursorCount shows whether begins and ends
// balance.
QString Shown(TMainForm& f) { return f.MainLayout.StatusPanel0->text(); }

TEST_F(StatusTest, EveryStateShowsItsTextInGermanAndEnglish)
{
    struct Case {
        uint8_t state;
        const char* german;
        const char* english;
    };
    // States 9 and 255 stand for numbers without a text of their own: they give an empty string,
    // not an error.
    const Case cases[] = {
        {0, "Bereit", "Ready"},
        {1, "Lade Kategorien...", "Load categories"},
        {2, "Lösche Kategorien...", "Delete categories"},
        {3, "Kopiere Kategorien...", "Copy categories"},
        {4, "Suchanfrage läuft...", "Searching.."},
        {5, "Lösche...", "Deleting.."},
        {6, "Zuordnung läuft...", "Ccurrently being assigned.."},
        {7, "Zuordnungen aufheben...", "Remove Assignment to Categories"},
        {8, "Öffne Datenbank...", "Open Database..."},
        {9, "", ""},
        {255, "", ""},
    };
    for (const char* language : {"DEU", "ENG"}) {
        Optionen.Language = QString::fromLatin1(language);
        // Must follow the assignment, as the messages are loaded for the language set at that
        // moment.
        LoadMessages();
        const bool german = Optionen.Language == QLatin1String("DEU");
        for (const Case& c : cases)
            EXPECT_EQ(TMainForm::StatusText(c.state), QString::fromUtf8(german ? c.german : c.english))
                << language << " state " << int(c.state);
    }
}

TEST_F(StatusTest, TheWindowIsTheStatusCallbackAndShowsTheTextInPanelZero)
{
    Optionen.Language = QStringLiteral("DEU");
    TMainForm& f = Start();
    StatusEvent(4, Qt::BusyCursor);
    EXPECT_EQ(Shown(f), QStringLiteral("Suchanfrage läuft..."));
    EXPECT_TRUE(f.StatusBusy);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    StatusEvent(0, Qt::ArrowCursor);
    EXPECT_EQ(Shown(f), QStringLiteral("Bereit"));
    EXPECT_FALSE(f.StatusBusy);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Once the window is gone, reports go nowhere instead of to a dead window.
    form.reset();
    EXPECT_NO_THROW(StatusEvent(5, Qt::WaitCursor));
    EXPECT_EQ(CursorCount(), 0);
}

TEST_F(StatusTest, AnInnerEndKeepsTheOuterOperationBusyAndRestoresTheCursorOnlyAtTheEnd)
{
    Optionen.Language = QStringLiteral("DEU");
    TMainForm& f = Start();
    const int cursorsBefore = CursorCount();

    f.SetStatus(8, Qt::WaitCursor);  // opening the listed databases
    f.SetStatus(4, Qt::BusyCursor);  // a search inside it
    f.SetStatus(6, Qt::WaitCursor);  // an assignment inside that
    EXPECT_EQ(CursorCount(), cursorsBefore + 3);
    // The ends unwind in reverse: with 8, 4 and 6 open, the first 0 drops 6 and shows state 4's
    // text, the second shows state 8's, and the third shows the ready text. The cursor passed with
    // state 0 is not pushed, so the count falls from three above the baseline back to it.
    f.SetStatus(0, Qt::WaitCursor);
    EXPECT_TRUE(f.StatusBusy);
    EXPECT_EQ(Shown(f), QStringLiteral("Suchanfrage läuft..."));
    f.SetStatus(0, Qt::WaitCursor);
    EXPECT_TRUE(f.StatusBusy);
    EXPECT_EQ(Shown(f), QStringLiteral("Öffne Datenbank..."));
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    f.SetStatus(0, Qt::WaitCursor);
    EXPECT_FALSE(f.StatusBusy);
    EXPECT_EQ(Shown(f), QStringLiteral("Bereit"));
    EXPECT_EQ(CursorCount(), cursorsBefore);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(StatusTest, ALanguageSwitchShowsTheStatusInTheNewLanguage)
{
    Optionen.Language = QStringLiteral("DEU");
    TMainForm& f = Start();
    // Triggers the language action as a click in the menu would. The code is matched exactly, and
    // a code without an action does nothing.
    const auto choose = [&f](const char* code) {
        for (QAction* a : f.SprachAktionen)
            if (a->data().toString() == QLatin1String(code)) {
                a->trigger();
                return;
            }
    };
    // A full begin and end come first, so the ready text to be translated is one set by an ending
    // operation and not the one from startup.
    f.SetStatus(8, Qt::WaitCursor); // a database opened and ready again
    f.SetStatus(0, Qt::ArrowCursor);
    ASSERT_EQ(Shown(f), QStringLiteral("Bereit"));
    choose("ENG");
    EXPECT_EQ(Shown(f), QStringLiteral("Ready"));
    // During an operation its own text follows, and its end shows the new language's "Ready".
    f.SetStatus(4, Qt::BusyCursor);
    choose("DEU");
    EXPECT_EQ(Shown(f), QStringLiteral("Suchanfrage läuft..."));
    choose("ENG");
    f.SetStatus(0, Qt::ArrowCursor);
    EXPECT_EQ(Shown(f), QStringLiteral("Ready"));
}

TEST_F(StatusTest, ASurplusEndLeavesACursorPushedByOthers)
{
    TMainForm& f = Start();
    PushCursor(Qt::WaitCursor); // e.g. a picture being loaded
    // Nothing was begun, so this end has no cursor of its own to pop; popping regardless would
    // take the foreign one and leave the count at 0 instead of 1.
    f.SetStatus(0, Qt::ArrowCursor);
    EXPECT_EQ(CursorCount(), 1);
    EXPECT_FALSE(f.StatusBusy);
    PopCursor();
    EXPECT_EQ(CursorCount(), 0);
}

TEST_F(StatusTest, AnUnknownStateIsBusyWithAnEmptyText)
{
    TMainForm& f = Start();
    f.SetStatus(42, Qt::WaitCursor);
    // Busy follows from the state not being 0, whatever its text, so one end is still needed to
    // balance it.
    EXPECT_TRUE(f.StatusBusy);
    EXPECT_TRUE(Shown(f).isEmpty());
    f.SetStatus(0, Qt::WaitCursor);
    EXPECT_FALSE(f.StatusBusy);
    EXPECT_EQ(CursorCount(), 0);
}

} // namespace
