// SPDX-License-Identifier: MIT
// item_menu.cpp - one loop over a menu level: separators, submenus and command actions.
#include "qt/item_menu.h"

#include <QImage>
#include <QPixmap>

#include "menu/access_keys.h"
#include "menu/brush_pictures.h"
#include "menu/shortcut_text.h"

namespace zelvik {

QPixmap PixmapOf(const BrushPicture& picture)
{
    // A new QImage has undefined contents, so the loops below must write every pixel, the
    // transparent ones included.
    QImage image(picture.width, picture.height, QImage::Format_ARGB32);
    const Colour transparent = picture.TransparentColour();
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const Colour c = picture.Pixel(x, y);
            // 0 is a pixel with alpha 0, while qRgb sets alpha to 255, so a pixel is either fully
            // clear or fully opaque.
            image.setPixel(x, y, c == transparent ? 0u : qRgb(RedOf(c), GreenOf(c), BlueOf(c)));
        }
    return QPixmap::fromImage(image);
}

ItemMenu::ItemMenu(MenuItem& level, Chosen chosen, QWidget* parent) : QMenu(parent), level_(level)
{
    for (MenuItem& item : level.Items) {
        QAction* action = nullptr;
        if (item.IsSeparator()) {
            action = addSeparator();
        } else if (!item.Items.empty()) {
            // addMenu does not take ownership; the parent passed here is what deletes the submenu.
            action = addMenu(new ItemMenu(item, chosen, this));
        } else {
            // The text stays empty until UpdateTexts fills it in at the end.
            action = addAction(QString());
            MenuItem* target = &item;
            connect(action, &QAction::triggered, this, [chosen, target] { chosen(*target); });
        }
        if (item.Bitmap != nullptr) action->setIcon(QIcon(PixmapOf(*item.Bitmap)));
        if (item.Default) {
            QFont font = action->font();
            font.setBold(true);
            action->setFont(font);
            setDefaultAction(action);
        }
        // Separators are entered too, so that ItemOfOption can return one.
        items_.insert(action, &item);
    }
    // Needs the finished map, because actions without an item are skipped.
    UpdateTexts();
    connect(this, &QMenu::aboutToShow, this, &ItemMenu::AssignKeys);
}

// The order matters: the new access keys change the captions, and UpdateTexts then copies the
// captions into the actions.
void ItemMenu::AssignKeys()
{
    AssignAccessKeys(level_.Items);
    UpdateTexts();
}

void ItemMenu::UpdateTexts()
{
    // The text carries the caption with its '&', so QMenu's own mnemonic matching runs the item.
    for (QAction* action : actions()) {
        const MenuItem* item = ItemOf(action);
        if (item == nullptr || item->IsSeparator()) continue;
        QString text = QString::fromStdString(item->Caption);
        const std::string shortCut = ShortCutToText(item->ShortCut, keyNames_ ? *keyNames_ : OemKeyNames{});
        // QMenu shows what follows a tab in its shortcut column: "&Open" with "Ctrl+O" becomes
        // "&Open", a tab and "Ctrl+O".
        if (!shortCut.empty()) text += QLatin1Char('\t') + QString::fromStdString(shortCut);
        if (action->text() != text) action->setText(text);
    }
}

// QWidget::setStyle neither reaches child widgets nor takes ownership, hence the walk through the
// submenus; the style must outlive them all.
void ItemMenu::SetStyleOfTree(QStyle* style)
{
    setStyle(style);
    for (QAction* action : actions())
        if (auto* submenu = qobject_cast<ItemMenu*>(action->menu())) submenu->SetStyleOfTree(style);
}

// Only the pointer is kept, so the names must outlive the tree, and later changes to them show
// when a level next opens.
void ItemMenu::SetKeyNamesOfTree(const OemKeyNames* names)
{
    keyNames_ = names;
    UpdateTexts();
    for (QAction* action : actions())
        if (auto* submenu = qobject_cast<ItemMenu*>(action->menu())) submenu->SetKeyNamesOfTree(names);
}

QStyleOptionMenuItem ItemMenu::StyleOptionFor(const QAction* action) const
{
    QStyleOptionMenuItem option;
    initStyleOption(&option, action);
    return option;
}

MenuItem* ItemMenu::ItemOfOption(const QStyleOptionMenuItem& option) const
{
    const bool separator = option.menuItemType == QStyleOptionMenuItem::Separator;
    MenuItem* found = nullptr;
    for (const QAction* action : actions()) {
        // The whole text is compared, '&' and shortcut part included, so an option filled in
        // before a text change no longer matches.
        if (action->isSeparator() != separator || action->text() != option.text) continue;
        if (separator) return ItemOf(action);
        if (found != nullptr) return nullptr;  // two items with one text: neither can be told apart
        found = ItemOf(action);
    }
    return found;
}

void ItemMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const
{
    // The base class fills in everything first; the lines below then replace the mark fields,
    // which it derives from actions that are not checkable.
    QMenu::initStyleOption(option, action);
    option->menuHasCheckableItems = true;  // the marks come from the items, so keep their column
    const MenuItem* item = ItemOf(action);
    if (item == nullptr || item->IsSeparator() || !item->Items.empty()) return;
    option->checked = item->Checked;
    // An unchecked item is given as not checkable, so that a style draws no empty box or circle
    // for it.
    if (!item->Checked) option->checkType = QStyleOptionMenuItem::NotCheckable;
    else option->checkType = item->RadioItem ? QStyleOptionMenuItem::Exclusive : QStyleOptionMenuItem::NonExclusive;
}

}  // namespace zelvik
