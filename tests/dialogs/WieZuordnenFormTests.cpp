// The assignment-choice dialog, shown modally offscreen: the three answers, cancel, the
// category name after the translated captions, help, and its section in every language.
#include "common/LangScript.h"
#include "common/Settings.h"
#include "dialogs/WieZuordnenFenster.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The tests build TWieZuordnenForm for one language and check its texts, its help signal and the
// answer left in Choice. The language is the global Optionen.Language, which has to be set before
// the form is constructed; SetUp chooses English and single tests override it. Where an answer is
// needed, RunModal queues the clicks, runs the dialog and returns its result. The last test reads
// the language sections directly and then compares them with what the form makes of them.
class WieZuordnenFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedLanguage = Optionen.Language;
        Optionen.Language = QStringLiteral("ENG");
    }
    // Also runs after a failed ASSERT has ended a test early, so a language set inside a test does
    // not leak into later ones.
    void TearDown() override { Optionen.Language = m_savedLanguage; }

    // Runs the dialog modally; act is done on it once its event loop runs.
    static int RunModal(TWieZuordnenForm& form, const std::function<void()>& act)
    {
        // Queued before exec() blocks, so it fires inside the dialog's own event loop. The act has
        // to close the dialog, otherwise exec() does not return.
        QTimer::singleShot(0, &form, act);
        return form.exec();
    }

private:
    QString m_savedLanguage;
};

struct ChoiceCase {
    const char* what;
    int button; // 0 untouched, 1..3 the radio button checked
    // The value expected in form.Choice after OK.
    int choice;
};

TEST_F(WieZuordnenFormTest, OkReportsTheCheckedAnswer)
{
    const ChoiceCase cases[] = {
        {"untouched", 0, 1},
        {"marked categories", 1, 1},
        {"only the target", 2, 2},
        {"both", 3, 3},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.what);
        TWieZuordnenForm form(nullptr, QStringLiteral("Archive"), QStringLiteral("Invoices"));
        // Zero is none of the expected answers, so a 1 afterwards must have been written by the OK
        // click and is not left over from construction.
        form.Choice = 0;
        const int result = RunModal(form, [&] {
            // With button 0 none of the three conditions holds and OK meets the initial selection.
            // That is VAR1RG, hence the expected choice of 1 in the "untouched" row.
            if (c.button == 1)
                form.VAR1RG->click();
            if (c.button == 2)
                form.VAR2RG->click();
            if (c.button == 3)
                form.VAR3RG->click();
            form.OKButton->click();
        });
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_EQ(form.Choice, c.choice);
    }
}

TEST_F(WieZuordnenFormTest, CancelClosesWithoutAnAnswer)
{
    TWieZuordnenForm form(nullptr, QStringLiteral("Archive"), QStringLiteral("Invoices"));
    const int result = RunModal(form, [&] {
        // Another answer is checked before cancelling: if the radio button or the cancel button
        // wrote the field, Choice would be 3 instead of its initial 1.
        form.VAR3RG->click();
        form.AbbruchButton->click();
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(form.Choice, 1); // the field is set by OK alone
}

TEST_F(WieZuordnenFormTest, NamesTheDatabaseAndQuotesTheCategoryDirectlyAfterTheCaptions)
{
    TWieZuordnenForm form(nullptr, QStringLiteral("Archive"), QStringLiteral("Invoices"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Assignement of files"));
    EXPECT_EQ(form.DBLabel->text(), QStringLiteral("Archive"));
    EXPECT_EQ(form.Label1->text(), QStringLiteral("Database:"));
    EXPECT_EQ(form.VAR1RG->text(), QStringLiteral("To the marked categories"));
    // The caption ends in " :" and the quoted name is joined to it without a space, so "Invoices"
    // gives :"Invoices" at the end.
    EXPECT_EQ(form.VAR2RG->text(), QStringLiteral("To the dragged category :\"Invoices\""));
    EXPECT_EQ(form.VAR3RG->text(), QStringLiteral("To both marked and the dragged category :\"Invoices\""));
    EXPECT_TRUE(form.VAR1RG->isChecked());
}

TEST_F(WieZuordnenFormTest, GermanTextsAsTheFormKnowsThem)
{
    // Replaces the English set by SetUp and must come before the constructor, which fills in the
    // texts.
    Optionen.Language = QStringLiteral("DEU");
    TWieZuordnenForm form(nullptr, QStringLiteral("Archiv"), QStringLiteral("Rechnungen"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Zuordnung von Dateien"));
    EXPECT_EQ(form.HilfeLabel->text(),
              QStringLiteral("Sie haben eine Datei auf eine Kategorie gezogen, obwohl mehrere Kategorien markiert sind."));
    EXPECT_EQ(form.Label2->text(), QStringLiteral("Wie soll die Zuordnung erfolgen?"));
    EXPECT_EQ(form.VAR2RG->text(), QStringLiteral("In die gezogene Kategorie :\"Rechnungen\""));
    EXPECT_EQ(form.VAR3RG->text(), QStringLiteral("In die markierten und die gezogenen Kategorie :\"Rechnungen\""));
}

TEST_F(WieZuordnenFormTest, HelpAsksForTheAnchorOfTheForm)
{
    TWieZuordnenForm form(nullptr, QString(), QString());
    QStringList asked;
    QObject::connect(&form, &TWieZuordnenForm::HelpRequested,
                     [&](const QString& page, const QString& anchor) { asked << page << anchor; });
    // The form is not shown here; click() emits the signal directly, and the lambda has run by the
    // time the next line compares.
    form.HilfeButton->click();
    // Each signal adds two entries, page and anchor, so exactly two entries also prove that help
    // was requested once.
    EXPECT_EQ(asked, QStringList({QString(), QStringLiteral("WieZuordnenForm")}));
}

TEST_F(WieZuordnenFormTest, EveryLanguageTranslatesEveryText)
{
    const QStringList keys = {"Caption",          "HilfeLabel.Caption", "Label1.Caption",       "Label2.Caption",
                              "VAR1RG.Caption",   "VAR2RG.Caption",     "VAR3RG.Caption",       "OKButton.Caption",
                              "AbbruchButton.Caption", "HilfeButton.Caption"};
    const QStringList languages = QStringLiteral("DEU ENG FRA ITL NED DAN POR NOR SWE FIN ESP").split(' ');
    QStringList questions;
    for (const QString& lang : languages) {
        SCOPED_TRACE(lang.toStdString());
        QStringList lines;
        GetSectionLines(QStringLiteral("[WieZuordnenForm-%1]").arg(lang), lines);
        QStringList found;
        for (const QString& line : lines) {
            if (line.trimmed().isEmpty())
                continue; // blank lines are skipped when a section is applied
            const qsizetype eq = line.indexOf('=');
            // Rejects both a line without '=' (-1) and one with an empty key (0).
            ASSERT_GT(eq, 0) << line.toStdString();
            // The value is everything after the first '=', so it may itself contain that
            // character; a value of blanks alone fails.
            EXPECT_FALSE(line.mid(eq + 1).trimmed().isEmpty()) << line.toStdString();
            found << line.left(eq);
        }
        // The lists are compared in order, so a missing, additional, repeated or moved key fails
        // for that language.
        EXPECT_EQ(found, keys);

        Optionen.Language = lang;
        TWieZuordnenForm form(nullptr, QStringLiteral("DB"), QStringLiteral("X"));
        // The category name follows the caption's own closing colon.
        EXPECT_TRUE(form.VAR2RG->text().endsWith(QStringLiteral(":\"X\"")));
        EXPECT_TRUE(form.VAR3RG->text().endsWith(QStringLiteral(":\"X\"")));
        questions << form.Label2->text();
    }
    // Each language asks in its own words.
    questions.removeDuplicates();
    // Eleven languages must leave eleven different questions. If two of them showed the same text,
    // for instance through a fallback, removeDuplicates() would leave ten.
    EXPECT_EQ(questions.size(), languages.size());
}

} // namespace
