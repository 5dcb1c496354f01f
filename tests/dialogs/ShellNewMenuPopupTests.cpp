// The New menu's sub-menu filled from a real templates folder.
#include "TestEnvironment.h"
#include "common/ShellNewMenu.h"
#include "dialogs/ShellNewMenuPopup.h"

#include <QDir>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

// The test fills one QMenu three times from the same TShellNewMenu while its templates folder
// changes: once before a template is written, then twice after two files exist. It then triggers
// the entries, and the OnCreateNewFile callback records in chosen which template was picked.
TEST(ShellNewMenuPopupTest, FillsLinesAndSubMenusAndDisablesAnEmptyMenu)
{
    kvtest::ScopedHome home;
    const QString folder = QDir(home.path()).filePath(QStringLiteral("Vorlagen"));
    TShellNewMenu shellNew(folder);
    QString chosen;
    shellNew.OnCreateNewFile = [&](const TShellNewItem& item) { chosen = item.FileTypeName() + item.Extension(); };
    QMenu menu;
    FillShellNewMenu(&menu, shellNew);
    EXPECT_FALSE(menu.menuAction()->isEnabled());
    EXPECT_TRUE(menu.actions().isEmpty());

    ASSERT_TRUE(kvtest::WriteTextFile(QDir(folder).filePath(QStringLiteral("Brief.odt")), "b"));
    // The folder part of the path is what becomes the sub-menu "Büro".
    ASSERT_TRUE(kvtest::WriteTextFile(QDir(folder).filePath(QStringLiteral("Büro/Rechnung.ods")), "r"));
    FillShellNewMenu(&menu, shellNew);
    FillShellNewMenu(&menu, shellNew); // a second popup shows the same, not twice as much
    EXPECT_TRUE(menu.menuAction()->isEnabled());
    ASSERT_EQ(menu.actions().size(), 2);
    // The sub-menu is expected first although "Brief" sorts before "Büro", so folders come ahead
    // of files.
    EXPECT_EQ(menu.actions().at(0)->text(), QStringLiteral("Büro"));
    QMenu* sub = menu.actions().at(0)->menu();
    ASSERT_NE(sub, nullptr);
    ASSERT_EQ(sub->actions().size(), 1);
    sub->actions().at(0)->trigger();
    EXPECT_EQ(chosen, QStringLiteral("Rechnung.ods"));
    menu.actions().at(1)->trigger();
    EXPECT_EQ(chosen, QStringLiteral("Brief.odt"));
}

} // namespace
