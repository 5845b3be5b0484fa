// SPDX-License-Identifier: MIT
// menu_style.cpp - CE_MenuItem and CT_MenuItem of the item menus handed to the form's handlers.
#include "qt/menu_style.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionMenuItem>

#include "app/form.h"
#include "menu/item_painter.h"
#include "qt/item_menu.h"
#include "qt/painter_canvas.h"

namespace zelvik {
namespace {

// The form's item a menu item's option of one of the item menus stands for; null for any other
// widget or option.
MenuItem* FormItemOf(const QStyleOptionMenuItem* option, const QWidget* widget)
{
    // The cast gives null for a null widget as well as for one of another class, so callers may
    // pass on whatever Qt handed them.
    const auto* menu = qobject_cast<const ItemMenu*>(widget);
    return menu != nullptr && option != nullptr ? menu->ItemOfOption(*option) : nullptr;
}

}  // namespace

// The bits combine freely: a highlighted item that is greyed out gets odsSelected and odsDisabled
// together. Disabled is the one bit derived from a missing style flag.
unsigned OwnerDrawState(const QStyleOptionMenuItem& option)
{
    unsigned state = 0;
    if (option.state & QStyle::State_Selected) state |= odsSelected;
    if (!(option.state & QStyle::State_Enabled)) state |= odsDisabled;
    if (option.checked) state |= odsChecked;
    if (option.menuItemType == QStyleOptionMenuItem::DefaultItem) state |= odsDefault;
    return state;
}

MenuStyle::MenuStyle(TForm1& form) : form_(form) {}

void MenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const
{
    // Null when the option is of another type. FormItemOf then returns null too, so past the early
    // return below menuOption can be dereferenced without a check.
    const auto* menuOption = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    MenuItem* item = element == CE_MenuItem ? FormItemOf(menuOption, widget) : nullptr;
    if (item == nullptr || !item->OwnerDrawn) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const QRect& r = menuOption->rect;
    // ItemRect's far edges are exclusive, whereas QRect::right() names the last column inside.
    // With left 2 and width 100 this gives 102, where r.right() would give 101 and lose a column.
    const ItemRect rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    const unsigned state = OwnerDrawState(*menuOption);
    PainterCanvas canvas(*painter, menuOption->font);
    form_.Guarded([&] { form_.POPUPAdvancedDrawItem(*item, canvas, rect, state); });
}

QSize MenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                  const QWidget* widget) const
{
    // The standard size is computed first because it is both the answer for items that are not
    // widened and the starting value the measure handler receives.
    QSize standard = QProxyStyle::sizeFromContents(type, option, size, widget);
    const auto* menuOption = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    MenuItem* item = type == CT_MenuItem ? FormItemOf(menuOption, widget) : nullptr;
    if (item == nullptr || !item->Widened) return standard;
    int width = standard.width();
    int height = standard.height();
    // Declaration order matters: the canvas restores the painter's state on destruction, and the
    // painter must end before its image goes, so they are destroyed as canvas, painter, image.
    QImage scratch(1, 1, QImage::Format_RGB32);  // the measure handler is given a surface it may measure on
    QPainter painter(&scratch);
    PainterCanvas canvas(painter, menuOption->font);
    form_.Guarded([&] { form_.exit1MeasureItem(*item, canvas, width, height); });
    return QSize(width, height);
}

int MenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    // Without an ItemMenu as the widget, a null one included, the base style's icon size applies.
    if (metric == PM_SmallIconSize && qobject_cast<const ItemMenu*>(widget) != nullptr) return kIconSize;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

}  // namespace zelvik
