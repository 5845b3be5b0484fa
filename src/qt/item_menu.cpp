// item_menu.cpp - one loop over a menu level: separators, submenus and command actions.
#include "qt/item_menu.h"

#include "menu/shortcut_text.h"

namespace zelvik {

ItemMenu::ItemMenu(MenuItem& level, Chosen chosen, QWidget* parent) : QMenu(parent)
{
    for (MenuItem& item : level.Items) {
        QAction* action = nullptr;
        if (item.IsSeparator()) {
            action = addSeparator();
        } else if (!item.Items.empty()) {
            auto* submenu = new ItemMenu(item, chosen, this);
            submenu->setTitle(QString::fromStdString(item.Caption));
            action = addMenu(submenu);
        } else {
            QString text = QString::fromStdString(item.Caption);
            const std::string shortCut = ShortCutToText(item.ShortCut);
            if (!shortCut.empty()) text += QLatin1Char('\t') + QString::fromStdString(shortCut);
            action = addAction(text);
            MenuItem* target = &item;
            connect(action, &QAction::triggered, this, [chosen, target] { chosen(*target); });
        }
        if (item.Default) {
            QFont font = action->font();
            font.setBold(true);
            action->setFont(font);
            setDefaultAction(action);
        }
        items_.insert(action, &item);
    }
}

QStyleOptionMenuItem ItemMenu::StyleOptionFor(const QAction* action) const
{
    QStyleOptionMenuItem option;
    initStyleOption(&option, action);
    return option;
}

void ItemMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const
{
    QMenu::initStyleOption(option, action);
    option->menuHasCheckableItems = true;  // the marks come from the items, so keep their column
    const MenuItem* item = ItemOf(action);
    if (item == nullptr || item->IsSeparator() || !item->Items.empty()) return;
    option->checked = item->Checked;
    if (!item->Checked) option->checkType = QStyleOptionMenuItem::NotCheckable;
    else option->checkType = item->RadioItem ? QStyleOptionMenuItem::Exclusive : QStyleOptionMenuItem::NonExclusive;
}

}  // namespace zelvik
