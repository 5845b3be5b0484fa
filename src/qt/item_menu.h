// SPDX-License-Identifier: MIT
// item_menu.h - a QMenu built from a level of the form's menu tree, submenus included.
//
// Actions are not checkable and carry no shortcut: check and radio marks are read from the
// items each time a level is drawn, so the tree stays the only state, and shortcuts are routed
// by the form. Choosing an action hands its item to the callback. Each time a level opens, its
// items get access keys of their own and the actions take over the new captions.
#pragma once

#include <functional>

#include <QHash>
#include <QIcon>
#include <QMenu>
#include <QStyleOptionMenuItem>

#include "menu/menu_item.h"
#include "menu/shortcut_text.h"

namespace zelvik {

struct BrushPicture;

// The picture at its own size, the pixels of its transparent colour left out.
QPixmap PixmapOf(const BrushPicture& picture);

class ItemMenu : public QMenu {
    Q_OBJECT

public:
    using Chosen = std::function<void(MenuItem&)>;

    ItemMenu(MenuItem& level, Chosen chosen, QWidget* parent = nullptr);

    MenuItem* ItemOf(const QAction* action) const { return items_.value(action, nullptr); }
    QStyleOptionMenuItem StyleOptionFor(const QAction* action) const;  // what the style is given to draw

    // The item a style option of this level describes, read from the option alone, so a style
    // may ask at any time: the option's text is its action's text (QMenu adds a shortcut to it only
    // for actions with a key sequence, and these have none), and the texts of a level's items
    // differ. Separators have no text; they all look alike, so an option of one gives the first.
    // Null for an option that names no item of this level, or names several.
    MenuItem* ItemOfOption(const QStyleOptionMenuItem& option) const;

    void SetStyleOfTree(QStyle* style);  // this level and every submenu below it
    // The layout's key names the shortcut texts use, for this level and every submenu below it;
    // read each time a level opens. Null: the US names.
    void SetKeyNamesOfTree(const OemKeyNames* names);

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;

private:
    void AssignKeys();       // automatic access keys for this level, written back into the actions
    void UpdateTexts();

    MenuItem& level_;
    QHash<const QAction*, MenuItem*> items_;
    const OemKeyNames* keyNames_ = nullptr;
};

}  // namespace zelvik
