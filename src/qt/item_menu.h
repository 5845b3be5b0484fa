// item_menu.h - a QMenu built from a level of the form's menu tree, submenus included.
//
// Actions are not checkable and carry no shortcut: check and radio marks are read from the
// items each time a level is drawn, so the tree stays the only state, and shortcuts are routed
// by the form. Choosing an action hands its item to the callback.
#pragma once

#include <functional>

#include <QHash>
#include <QMenu>
#include <QStyleOptionMenuItem>

#include "menu/menu_item.h"

namespace zelvik {

class ItemMenu : public QMenu {
    Q_OBJECT

public:
    using Chosen = std::function<void(MenuItem&)>;

    ItemMenu(MenuItem& level, Chosen chosen, QWidget* parent = nullptr);

    MenuItem* ItemOf(const QAction* action) const { return items_.value(action, nullptr); }
    QStyleOptionMenuItem StyleOptionFor(const QAction* action) const;  // what the style is given to draw

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;

private:
    QHash<const QAction*, MenuItem*> items_;
};

}  // namespace zelvik
