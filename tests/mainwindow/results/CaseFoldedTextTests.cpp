// The quick case fold of sort keys against QString::toCaseFolded: every single unit, and texts
// where the fold has to fall back to the full tables after it began on ASCII.
#include "mainwindow/results/CaseFoldedText.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

TEST(CaseFoldedText, EveryUnitFoldsAsQtFoldsIt)
{
    for (char32_t u = 0; u <= 0xffff; ++u) {
        const QString one = QChar(char16_t(u));
        ASSERT_EQ(CaseFoldedText(one), one.toCaseFolded()) << "unit " << unsigned(u);
        // Behind an ASCII beginning, before and after an upper-case letter.
        const QString behind = QStringLiteral("ab") + one + QStringLiteral("Z");
        ASSERT_EQ(CaseFoldedText(behind), behind.toCaseFolded()) << "unit " << unsigned(u);
        const QString afterUpper = QStringLiteral("Ab") + one;
        ASSERT_EQ(CaseFoldedText(afterUpper), afterUpper.toCaseFolded()) << "unit " << unsigned(u);
    }
}

TEST(CaseFoldedText, TextsAsQtFoldsThem)
{
    const QString texts[] = {
        QString(),
        QStringLiteral(""),
        QStringLiteral("already folded 123 /x_y.pdf"),
        QStringLiteral("Dokument 12345"),
        QStringLiteral("ALL UPPER AND @[`{ BORDERS"),
        QStringLiteral("Rechnung Gr\u00f6\u00dfe STRASSE"),
        QStringLiteral("\u00c4rger mit \u00dc und \u03a3\u039f\u03a6\u0399\u0391"),
        QStringLiteral("Kelvin \u212a and dotted \u0130"),
        QStringLiteral("Deseret \U00010400\U00010401 letters"),
        QStringLiteral("zero") + QChar(0) + QStringLiteral("Units") + QChar(0),
    };
    for (const QString& t : texts)
        EXPECT_EQ(CaseFoldedText(t), t.toCaseFolded()) << t.toStdString();
}

} // namespace
