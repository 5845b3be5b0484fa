// SPDX-License-Identifier: MIT
// Readable item paths: slugs of captions, one path per item, the same command by path and by
// component name, and the nearest names for a path that names nothing.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "headless/state_json.h"
#include "headless/virtual_host.h"
#include "menu/item_path.h"

namespace zelvik {
namespace {

// Tests the two ways to name a menu command, by component name and by a path of caption slugs,
// against the whole menu of a form. ForEachItem walks the tree depth first, a parent before its
// children and without the root, so that rules such as one path per item are tried on the full
// menu and not on examples alone. The comparison of both forms makes a new pair of hosts for each
// command, since a click changes the state of its host.
template <class Visit>
void ForEachItem(MenuItem& parent, Visit&& visit)
{
    for (MenuItem& item : parent.Items) {
        visit(item);
        ForEachItem(item, visit);
    }
}

TEST(ItemPath, SlugsOfCaptions)
{
    // Access-key marks and signs at the ends go, spaces inside become hyphens, capitals turn
    // small, and the dot in 1.5 stays. A caption of dots alone has an empty slug.
    const std::pair<const char*, const char*> cases[] = {
        {"Bl&ur", "blur"},
        {"&80 fps (!)", "80-fps"},
        {"&Background color...", "background-color"},
        {"Clea&r allways", "clear-allways"},
        {"&Clear no&w", "clear-now"},
        {"1.5 min", "1.5-min"},
        {"Experimental2", "experimental2"},
        {"  &About...  ", "about"},
        {"...", ""},
    };
    for (const auto& [caption, slug] : cases) EXPECT_EQ(CaptionSlug(caption), slug) << caption;
}

TEST(ItemPath, EveryItemHasAPathOfItsOwn)
{
    VirtualHost host;
    MenuItem& root = host.Form().PopupMenu1;
    // The same slug can occur twice, as clear-allways does under two submenus, so the parent's
    // slug has to be part of the path.
    const std::pair<const char*, const char*> examples[] = {
        {"blur", "Blur2"},
        {"moving-speed/flash", "Ray1"},
        {"refresh-rate/80-fps", "N80fps1"},
        {"black-out/clear-allways", "Clearallways1"},
        {"clear-screen/clear-allways", "Clearallways2"},
        {"clear-screen/clear-now", "Clearnow1"},
        {"color-speed/chaos", "Chaos1"},
        {"moving-speed/experimental3", "Experimental31"},
        {"background-color", "backgroundcolor1"},
        {"Moving-Speed/FLASH", "Ray1"},
        {"moving-speed", "About1"},  // a submenu has a path too, but no command
    };
    for (const auto& [path, name] : examples) {
        const MenuItem* item = FindItemByNameOrPath(root, path);
        ASSERT_NE(item, nullptr) << path;
        EXPECT_EQ(item->Name, name) << path;
    }

    std::set<std::string> paths;
    ForEachItem(root, [&](MenuItem& item) {
        if (item.IsSeparator()) return;
        const std::string path = ItemPath(item, root);
        EXPECT_TRUE(paths.insert(path).second) << "two items have the path " << path;
        EXPECT_EQ(FindItemByNameOrPath(root, path), &item) << path;
        EXPECT_EQ(FindItemByNameOrPath(root, item.Name), &item) << item.Name;
    });
    // Counts submenus as well as commands but no separators, so an item added to or taken from the
    // menu changes this number.
    EXPECT_EQ(paths.size(), 64u);
    for (const char* nothing : {"", "PopupMenu1", "-", "blur/", "/blur", "moving-speed//flash", "moving speed/flash"})
        EXPECT_EQ(FindItemByNameOrPath(root, nothing), nullptr) << "'" << nothing << "'";
}

TEST(ItemPath, BothFormsRunTheSameCommand)
{
    VirtualHost names;
    ForEachItem(names.Form().PopupMenu1, [&](MenuItem& item) {
        // Submenus have no command to run.
        if (item.OnClick == nullptr) return;
        VirtualHost byName;
        VirtualHost byPath;
        for (VirtualHost* host : {&byName, &byPath}) {
            // The answer to the colour dialog is set before any command can ask for it. With the
            // same seed and the same waits, the two hosts then differ only in the form of the name
            // clicked.
            host->AnswerColorDialog(0x123456);
            host->Start(77);
            host->Wait(120);
        }
        byName.Click(item.Name);
        byPath.Click(ItemPath(item, names.Form().PopupMenu1));
        for (VirtualHost* host : {&byName, &byPath}) host->Wait(120);
        EXPECT_EQ(render::StateJson(byName), render::StateJson(byPath)) << item.Name;
    });
}

TEST(ItemPath, ANameOfNothingSuggestsTheNearestCommands)
{
    VirtualHost host;
    MenuItem& root = host.Form().PopupMenu1;
    // Only the first of the three suggestions is compared. The last row is a path that exists but
    // belongs to a submenu, so a command inside it is suggested instead.
    const std::pair<const char*, const char*> cases[] = {
        {"blurr", "blur"},
        {"flash", "moving-speed/flash"},  // the submenu left out
        {"moving-speed/flashh", "moving-speed/flash"},
        {"refresh-rate/80fps", "refresh-rate/80-fps"},
        {"mirorr", "mirror"},
        {"N80fps", "N80fps1"},
        {"moving-speed", "moving-speed/none"},
    };
    for (const auto& [text, first] : cases) {
        const std::vector<std::string> nearest = NearestCommandNames(root, text);
        ASSERT_EQ(nearest.size(), 3u) << text;
        EXPECT_EQ(nearest[0], first) << text;
    }
    try {
        host.Click("blurr");
        ADD_FAILURE() << "an unknown name ran";
    } catch (const std::invalid_argument& error) {
        EXPECT_EQ(std::string(error.what()),
                  "no menu item named 'blurr' (nearest: blur, moving-speed/ultra, color-speed/ultra)");
    }
    EXPECT_EQ(NoCommandMessage(root, "refresh-rate"),
              "menu item 'refresh-rate' has no command (nearest: refresh-rate/1-fps, refresh-rate/5-fps, "
              "refresh-rate/10-fps)");
}

}  // namespace
}  // namespace zelvik
