// The toolbar-button lists behind the setting Buttons.
#include "common/ToolbarButtons.h"

#include <QAction>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class ToolbarButtonsTest : public ::testing::Test {
protected:
    // The action is owned by one list and listed as a plain pointer in the other, in the order of
    // the calls.
    QAction* add(int tag, bool separator = false)
    {
        owned.push_back(std::make_unique<QAction>(QString::number(tag)));
        QAction* a = owned.back().get();
        a->setProperty("tag", tag);
        a->setSeparator(separator);
        buttons.append(a);
        return a;
    }
    std::vector<std::unique_ptr<QAction>> owned;
    QList<QAction*> buttons;
};

TEST_F(ToolbarButtonsTest, ShowButtonsHidesListedTagsAndSkipsTheRest)
{
    QAction* six = add(6);
    QAction* seven = add(7);
    add(0, true);
    // The x is no number and 99 belongs to no button, and neither may stop the 6 from working.
    ShowButtons(buttons, "6;x;99", false);
    EXPECT_FALSE(six->isVisible());
    EXPECT_TRUE(seven->isVisible());
    // Only seven counts, since the separator is left out although it is visible.
    EXPECT_EQ(CountVisibleButtons(buttons), 1);
    ShowButtons(buttons, "6", true);
    EXPECT_TRUE(six->isVisible());
}

TEST_F(ToolbarButtonsTest, OnlyTheFirstButtonWithATagAndNoSeparator)
{
    QAction* separator = add(12, true);
    QAction* first = add(12);
    QAction* second = add(12);
    // The separator comes first in the list with the same tag, yet it is passed over. The empty
    // tokens at both ends have no effect.
    ShowButtons(buttons, ";12;", false);
    EXPECT_TRUE(separator->isVisible());
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
}

TEST_F(ToolbarButtonsTest, TokensAfterThe255thAreIgnored)
{
    QAction* b = add(3);
    // The 3 is token 256 here. Removing one x below makes it token 255, the last one read.
    QStringList tags(255, "x");
    tags << "3";
    ShowButtons(buttons, tags.join(';'), false);
    EXPECT_TRUE(b->isVisible());
    tags.removeAt(0);
    ShowButtons(buttons, tags.join(';'), false);
    EXPECT_FALSE(b->isVisible());
}

TEST_F(ToolbarButtonsTest, TagListsAndCountsLeaveSeparatorsOut)
{
    add(1);
    add(2)->setVisible(false);
    add(5, true);
    add(9, true)->setVisible(false);
    add(13)->setVisible(false);
    add(4);
    EXPECT_EQ(CountVisibleButtons(buttons), 2);
    QString hidden = "keep;";
    // Tags are appended to the text already there.
    ButtonTagList(&buttons, false, hidden);
    EXPECT_EQ(hidden, "keep;2;13;");
    QString visible;
    ButtonTagList(&buttons, true, visible);
    EXPECT_EQ(visible, "1;4;");
    // Without a list the text is emptied, not left as it was.
    ButtonTagList(nullptr, true, visible);
    EXPECT_EQ(visible, "");
    EXPECT_EQ(CountVisibleButtons({}), 0);
}

} // namespace
