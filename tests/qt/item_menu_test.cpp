// SPDX-License-Identifier: MIT
// item_menu_test.cpp - the QMenu built from a small item tree: actions, submenus, marks, default.
#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

#include <memory>

#include "app/form.h"
#include "qt/item_menu.h"
#include "test_app.h"

namespace zelvik {
namespace {

// Builds a small MenuItem tree, wraps it in an ItemMenu and checks the resulting actions against
// the tree. The fixture links the parents once the tree is complete, and its callback records the
// address of a chosen item, so the tests compare identity and not just text. They drive the menu
// by emitting aboutToShow, triggering actions or sending keys, then read back texts, style options
// or captions. The last test has a tree of its own, whose captions the opening level rewrites.
MenuItem Item(const std::string& caption, std::uint16_t shortCut = 0)
{
    MenuItem item;
    item.Name = caption;
    item.Caption = caption;
    item.ShortCut = shortCut;
    return item;
}

// Members are built in the order declared: TestApp() runs before the menu because widgets need a
// QApplication, and menu comes last so that it is destroyed before the tree and the vector its
// callback writes to.
struct SmallMenu : ::testing::Test {
    SmallMenu()
    {
        MenuItem one = Item("&One", 49);
        one.RadioItem = one.Checked = true;
        MenuItem two = Item("&Two", scShift | 113);
        two.RadioItem = true;
        MenuItem sub = Item("&Sub");
        MenuItem now = Item("Clear &now", 192);
        now.Default = true;
        MenuItem flag = Item("&Flag");
        flag.Checked = true;
        // Assignment copies the items, so now and flag need their flags set before this line, and
        // sub must be complete before it is copied into root.
        sub.Items = {now, flag};
        root.Items = {one, two, Item("-"), sub};
        // Linked after the last copy, when the items sit at the addresses the tests compare.
        LinkMenuParents(root);
        menu = std::make_unique<ItemMenu>(root, [this](MenuItem& item) { chosen.push_back(&item); });
    }

    QApplication& app = TestApp();
    MenuItem root;
    std::vector<MenuItem*> chosen;
    std::unique_ptr<ItemMenu> menu;
};

// The layout's names reach the submenus, and a change shows the next time a level opens.
TEST_F(SmallMenu, ShortcutTextsUseTheLayoutsKeyNames)
{
    OemKeyNames names{"\u00B2", "-", "="};
    menu->SetKeyNamesOfTree(&names);
    // The separator has an action too, so the submenu is at index 3.
    auto* sub = qobject_cast<ItemMenu*>(menu->actions()[3]->menu());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->actions()[0]->text(), QString::fromUtf8("Clear &now\t\u00B2"));
    // Only the names object changes; the menu was given its address, so the next aboutToShow picks
    // up the new text without another SetKeyNamesOfTree.
    names.oem3 = "\u00D6";
    emit sub->aboutToShow();
    EXPECT_EQ(sub->actions()[0]->text(), QString::fromUtf8("Clear &now\t\u00D6"));
}

TEST_F(SmallMenu, BuildsEveryLevelWithoutShortcutsOrCheckableActions)
{
    const QList<QAction*> top = menu->actions();
    ASSERT_EQ(top.size(), 4);
    EXPECT_EQ(top[0]->text(), "&One\t1");
    EXPECT_EQ(top[1]->text(), "&Two\tShift+F2");
    EXPECT_TRUE(top[2]->isSeparator());
    auto* sub = qobject_cast<ItemMenu*>(top[3]->menu());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->title(), "&Sub");
    ASSERT_EQ(sub->actions().size(), 2);
    EXPECT_EQ(sub->actions()[0]->text(), "Clear &now\t`");
    EXPECT_EQ(sub->ItemOf(sub->actions()[1]), &root.Items[3].Items[1]);

    // Marks are read from StyleOptionFor and shortcuts are plain text after the tab, so the
    // actions themselves must carry neither.
    for (const ItemMenu* level : {menu.get(), sub})
        for (const QAction* action : level->actions()) {
            EXPECT_FALSE(action->isCheckable());
            EXPECT_TRUE(action->shortcut().isEmpty());
        }

    // trigger() works without showing the menu. The expected order, flag then one, shows that both
    // levels feed the same callback.
    sub->actions()[1]->trigger();
    top[0]->trigger();
    EXPECT_EQ(chosen, (std::vector<MenuItem*>{&root.Items[3].Items[1], &root.Items[0]}));
}

TEST_F(SmallMenu, MarksFollowTheItemsAndTheDefaultIsBold)
{
    QAction* one = menu->actions()[0];
    QAction* two = menu->actions()[1];
    auto* sub = qobject_cast<ItemMenu*>(menu->actions()[3]->menu());
    ASSERT_NE(sub, nullptr);
    QAction* now = sub->actions()[0];
    QAction* flag = sub->actions()[1];

    // A mark needs Checked: one is a checked radio item and gives Exclusive, two is unchecked and
    // gives NotCheckable, flag is checked without RadioItem and gives NonExclusive.
    EXPECT_EQ(menu->StyleOptionFor(one).checkType, QStyleOptionMenuItem::Exclusive);
    EXPECT_TRUE(menu->StyleOptionFor(one).checked);
    EXPECT_EQ(menu->StyleOptionFor(two).checkType, QStyleOptionMenuItem::NotCheckable);
    EXPECT_EQ(sub->StyleOptionFor(flag).checkType, QStyleOptionMenuItem::NonExclusive);
    EXPECT_TRUE(sub->StyleOptionFor(flag).checked);

    EXPECT_EQ(sub->defaultAction(), now);
    EXPECT_EQ(sub->StyleOptionFor(now).menuItemType, QStyleOptionMenuItem::DefaultItem);
    EXPECT_TRUE(sub->StyleOptionFor(now).font.bold());
    EXPECT_FALSE(sub->StyleOptionFor(flag).font.bold());

    root.Items[1].SetChecked(true);  // the radio rule moves the mark; the menu shows it as it is now
    // The QAction pointers are the old ones and no aboutToShow came in between, so StyleOptionFor
    // has to read the item's state at the time of the call.
    EXPECT_EQ(menu->StyleOptionFor(one).checkType, QStyleOptionMenuItem::NotCheckable);
    EXPECT_EQ(menu->StyleOptionFor(two).checkType, QStyleOptionMenuItem::Exclusive);
}

TEST(ItemMenuKeys, EachOpeningGivesTheLevelKeysOfItsOwnAndAKeyRunsItsItem)
{
    TestApp();
    MenuItem root;
    MenuItem sub = Item("&Brush");
    sub.Items = {Item("&dot"), Item("dash")};
    root.Items = {Item("&Alpha"), Item("&Apple", 65), Item("-"), Item("beta"), sub};
    LinkMenuParents(root);
    std::vector<MenuItem*> chosen;
    ItemMenu menu(root, [&](MenuItem& item) { chosen.push_back(&item); });
    EXPECT_EQ(menu.actions()[3]->text(), "beta");  // nothing is assigned before the level opens

    // popup() returns at once, unlike exec(), so the test can go on; it also emits aboutToShow,
    // the moment at which the level gets its keys.
    menu.popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    const QList<QAction*> actions = menu.actions();
    EXPECT_EQ(root.Items[0].Caption, "&Alpha");  // a unique key stays
    EXPECT_EQ(root.Items[1].Caption, "A&pple");  // the second 'a' moves to a free letter
    EXPECT_EQ(root.Items[3].Caption, "b&eta");   // 'b' belongs to the submenu further down
    EXPECT_EQ(root.Items[4].Caption, "&Brush");
    EXPECT_EQ(actions[1]->text(), "A&pple\tA");
    EXPECT_EQ(actions[3]->text(), "b&eta");
    EXPECT_EQ(root.Items[4].Items[1].Caption, "dash");  // a level gets its keys when it opens itself

    // 'p' is a key only through the assigned "A&pple"; the caption as written marked 'a', which
    // Alpha keeps.
    QTest::keyClick(&menu, 'p');
    EXPECT_EQ(chosen, std::vector<MenuItem*>{&root.Items[1]});
    EXPECT_FALSE(menu.isVisible());

    menu.popup(QPoint(0, 0));  // opened again: the captions as written stay
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    // The keys a, p, e and b already differ, so the second opening has no clash to resolve.
    EXPECT_EQ(root.Items[1].Caption, "A&pple");
    menu.close();
}

}  // namespace
}  // namespace zelvik
