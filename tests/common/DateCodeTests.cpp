// Date codes of the date categories and their captions.
#include "common/DateCodes.h"
#include "common/Messages.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

TEST(DateCodeTest, KindAndCaptionOfEveryForm)
{
    struct Case {
        QString code;
        int kind;
        QString caption;
    } cases[] = {
        {"2004", 2, "2004"},
        {"200402", 3, Monat2},
        {"200412", 3, Monat12},
        {"20040207", 4, "07"},
        {"datep", 1, Message62},
        {"DATEP", 0, ""},       // the root code is exact
        {"", 0, ""},
        {"200", 0, ""},
        {"2004021", 0, ""},
        {"abcd", 2, "abcd"},    // the length decides, characters are not checked
        {"200400", 3, ""},      // month out of range
        {"200413", 3, ""},
        {"2004xy", 3, ""},      // malformed month: no caption, no error
        {"2004 2", 3, ""},
        {"2004+2", 3, ""},
        {QString::fromUtf8("2004\u00b2\u00b2"), 3, ""}, // superscript digits are no digits
        {"abcdefgh", 4, "gh"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DateCodeKind(c.code), c.kind) << c.code.toStdString();
        QString caption;
        EXPECT_NO_THROW(caption = DateCodeCaption(c.code)) << c.code.toStdString();
        EXPECT_EQ(caption, c.caption) << c.code.toStdString();
    }
}

TEST(DateCodeTest, CaptionFollowsTheLoadedTexts)
{
    const QString saved = Monat2;
    Monat2 = "February";
    EXPECT_EQ(DateCodeCaption("200402"), "February");
    Monat2 = saved;
}

TEST(DateCodeTest, DayCodeOfADate)
{
    struct Case {
        QDateTime when;
        QString code;
    } cases[] = {
        {QDateTime(QDate(2004, 2, 7), QTime(0, 0)), "20040207"},
        {QDateTime(QDate(2004, 2, 7), QTime(23, 59, 59)), "20040207"},
        {QDateTime(QDate(1999, 12, 31), QTime(12, 0)), "19991231"},
        {QDateTime(QDate(2024, 2, 29), QTime(6, 30)), "20240229"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateToDateCode(DateTimeFromQt(c.when)), c.code) << c.code.toStdString();
}

} // namespace
