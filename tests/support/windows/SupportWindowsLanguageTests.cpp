// The help and live-update windows' sections: every key in every language, and the window
// shows the texts of the language chosen.
#include "common/LangScript.h"
#include "common/Settings.h"
#include "support/windows/HilfeFenster.h"
#include "support/windows/LiveUpdateFenster.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

const QStringList kLanguages = QStringLiteral("DEU ENG FRA ITL NED DAN POR NOR SWE FIN ESP").split(u' ');

// Returns the text before the first '=' of each line, in the order GetSectionLines delivers them
// and without sorting or dropping repeats. The checks are EXPECTs, so one bad line is reported and
// the rest are still read; a line with no '=' enters the result whole, because left(-1) gives the
// full string.
QStringList KeysOf(const QString& section)
{
    QStringList lines;
    GetSectionLines(section, lines);
    QStringList keys;
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        // Greater than 0 rules out both a missing '=' (-1) and an empty key (0).
        EXPECT_GT(eq, 0) << line.toStdString();
        // Trimmed first, so a value made only of blanks counts as a missing translation.
        EXPECT_FALSE(line.mid(eq + 1).trimmed().isEmpty()) << line.toStdString();
        keys << line.left(eq);
    }
    return keys;
}

TEST(SupportWindowsLanguageTest, EveryLanguageHasEveryKey)
{
    const QStringList help = {"Caption",           "ZurueckButton.Caption",     "VorButton.Caption",
                              "IndexLabel.Caption", "AllgemeinLabel.Caption",   "BeschreibungLabel.Caption",
                              "FunktionenLable.Caption", "RechteMausTasteLabel.Caption", "DragDropLabel.Caption",
                              "FAQLabel.Caption"};
    const QStringList update = {"Caption",           "HilfeLabel.Caption",       "StartButton.Caption",
                                "AbbruchButton.Caption", "SchliessenButton.Caption", "HilfeButton.Caption"};
    for (const QString& lang : kLanguages) {
        SCOPED_TRACE(lang.toStdString());
        // List equality depends on order: a missing, extra, doubled or moved key in the section
        // fails, so a new key must go into the list above at the same position.
        EXPECT_EQ(KeysOf(QStringLiteral("[HilfeForm-%1]").arg(lang)), help);
        EXPECT_EQ(KeysOf(QStringLiteral("[LiveUpdateForm-%1]").arg(lang)), update);
    }
}

TEST(SupportWindowsLanguageTest, TheWindowsSpeakTheChosenLanguage)
{
    // Optionen is shared with other tests. The checks up to the restore are EXPECTs, which do not
    // leave the function; a failing ASSERT in the loop would skip the restore.
    const QString saved = Optionen.Language;
    QStringList backs, explanations;
    for (const QString& lang : kLanguages) {
        SCOPED_TRACE(lang.toStdString());
        // Set before the windows are built, since their texts are read straight after
        // construction.
        Optionen.Language = lang;
        THilfeForm help;
        EXPECT_EQ(help.windowTitle(), QStringLiteral("KartoviaHelp"));
        backs << help.ZurueckButton->text();
        // The hints hold the anchors in every language.
        EXPECT_EQ(help.FAQLabel->toolTip(), QStringLiteral("#faq"));
        TLiveUpdateForm update(nullptr);
        explanations << update.HilfeLabel->text();
    }
    Optionen.Language = saved;
    backs.removeDuplicates();
    explanations.removeDuplicates();
    // With 11 languages, 10 distinct texts leave room for exactly one shared pair.
    EXPECT_GE(backs.size(), 10); // Norwegian and Danish may share a word
    // No sharing is allowed here, so a language that showed another one's explanation would make
    // the count fall short.
    EXPECT_EQ(explanations.size(), kLanguages.size());
}

} // namespace
