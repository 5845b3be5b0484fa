// SPDX-License-Identifier: MIT
// menu_style_test.cpp - the form's menu under its style: painted items, +15 widths, brush pictures.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <vector>

#include "menu/brush_pictures.h"
#include "qt/item_menu.h"
#include "qt/main_window.h"
#include "qt/menu_style.h"
#include "test_app.h"

namespace zelvik {
namespace {

struct FormMenu : ::testing::Test {
    FormMenu()
    {
        menu.SetStyleOfTree(&style);
    }

    ItemMenu* Submenu(const std::string& name)
    {
        for (QAction* action : menu.actions())
            if (menu.ItemOf(action)->Name == name) return qobject_cast<ItemMenu*>(action->menu());
        return nullptr;
    }

    QApplication& app = TestApp();
    MainWindow window;  // hosts the form whose handlers paint and measure
    TForm1& form = window.Form();
    MenuStyle style{form};
    ItemMenu menu{form.PopupMenu1, [](MenuItem&) {}};
};

TEST_F(FormMenu, WidenedItemsAreFifteenPixelsWiderThanTheStandardLookMakesThem)
{
    ItemMenu* brushes = Submenu("Smallbrush1");
    ASSERT_NE(brushes, nullptr);
    int widened = 0;
    for (ItemMenu* level : {&menu, brushes}) {
        // Every option of the level is built first and the style asked afterwards, last first: the
        // style knows its item from the option it is given, whatever was built before.
        std::vector<std::pair<QAction*, QStyleOptionMenuItem>> options;
        for (QAction* action : level->actions()) options.emplace_back(action, level->StyleOptionFor(action));
        for (auto it = options.rbegin(); it != options.rend(); ++it) {
            const auto& [action, option] = *it;
            const MenuItem* item = level->ItemOf(action);
            const QSize contents(60, 18);
            const QSize standard = style.baseStyle()->sizeFromContents(QStyle::CT_MenuItem, &option, contents, level);
            const QSize size = style.sizeFromContents(QStyle::CT_MenuItem, &option, contents, level);
            SCOPED_TRACE(item->Name);
            EXPECT_EQ(size.width(), standard.width() + (item->Widened ? 15 : 0));
            EXPECT_EQ(size.height(), standard.height());
            widened += item->Widened;
        }
    }
    EXPECT_EQ(widened, 16);  // the whole top level; none of the brush items
}

// The style tells the items apart by their texts, so those differ within each level, before and
// after a level's access keys are assigned; its separators all look alike.
TEST_F(FormMenu, EveryLevelNamesEachItemByItsOwnText)
{
    std::vector<ItemMenu*> levels = {&menu};
    for (std::size_t i = 0; i < levels.size(); ++i)
        for (QAction* action : levels[i]->actions())
            if (auto* submenu = qobject_cast<ItemMenu*>(action->menu())) levels.push_back(submenu);
    ASSERT_EQ(levels.size(), 8u);
    for (ItemMenu* level : levels)
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) emit level->aboutToShow();  // the access keys of an opening level
            const MenuItem* separator = nullptr;
            for (QAction* action : level->actions()) {
                const MenuItem* item = level->ItemOf(action);
                const MenuItem* named = level->ItemOfOption(level->StyleOptionFor(action));
                if (!item->IsSeparator()) {
                    EXPECT_EQ(named, item) << item->Name << " pass " << pass;
                    continue;
                }
                if (separator == nullptr) separator = item;
                EXPECT_EQ(named, separator);
                EXPECT_EQ(item->OwnerDrawn, separator->OwnerDrawn);
                EXPECT_EQ(item->Widened, separator->Widened);
            }
        }

    QStyleOptionMenuItem stranger = menu.StyleOptionFor(menu.actions().front());
    stranger.text = QStringLiteral("Not an item");
    EXPECT_EQ(menu.ItemOfOption(stranger), nullptr);
    const QSize contents(60, 18);
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_MenuItem, &stranger, contents, &menu),
              style.baseStyle()->sizeFromContents(QStyle::CT_MenuItem, &stranger, contents, &menu));
}

TEST_F(FormMenu, PaintedItemsShowTheirGradientsAndTheRestTheStandardLook)
{
    menu.ensurePolished();
    menu.adjustSize();
    QImage image(menu.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    menu.render(&image);
    const QList<QAction*> actions = menu.actions();
    const auto topLeft = [&](int index) {
        const QRect r = menu.actionGeometry(actions[index]);
        return QColor(image.pixel(r.left(), r.top()));
    };
    EXPECT_EQ(topLeft(0), QColor(0, 255, 128));    // "M&irror": first look, t = 0 on the top row
    EXPECT_EQ(topLeft(15), QColor(0, 0, 255));     // "&Exit": second look, pure blue on top
    EXPECT_NE(topLeft(6), QColor(0, 255, 128));    // "Black &Out", a submenu: the standard look
    const QRect mirror = menu.actionGeometry(actions[0]);
    EXPECT_EQ(QColor(image.pixel(mirror.left(), mirror.top() + 1)).green(), 255);
    EXPECT_GT(QColor(image.pixel(mirror.left(), mirror.top() + 1)).red(), 0);
}

TEST_F(FormMenu, EachOptionIsPaintedInTheLookOfItsOwnItem)
{
    menu.ensurePolished();
    menu.adjustSize();
    std::vector<std::pair<const MenuItem*, QStyleOptionMenuItem>> options;
    for (QAction* action : menu.actions()) {
        options.emplace_back(menu.ItemOf(action), menu.StyleOptionFor(action));
        options.back().second.rect = menu.actionGeometry(action);
    }
    // Painted last first, long after the options were built: the top-left pixel is the item's own look.
    for (auto it = options.rbegin(); it != options.rend(); ++it) {
        const auto& [item, option] = *it;
        if (item->IsSeparator()) continue;
        QImage image(menu.size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        style.drawControl(QStyle::CE_MenuItem, &option, &painter, &menu);
        painter.end();
        const QColor topLeft(image.pixel(option.rect.topLeft()));
        SCOPED_TRACE(item->Name);
        if (!item->OwnerDrawn) EXPECT_NE(topLeft, QColor(0, 255, 128));
        else EXPECT_EQ(topLeft, item->Tag == kTagBlueLook ? QColor(0, 0, 255) : QColor(0, 255, 128));
    }
}

TEST_F(FormMenu, BrushPicturesKeepTheirPixelsWithTheFrameColourLeftOut)
{
    for (int shape = kBrushDot; shape <= kBrushBar; ++shape) {
        const BrushPicture& picture = BrushPictureFor(shape);
        const QImage image = PixmapOf(picture).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(picture.width, picture.height));
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const Colour c = picture.Pixel(x, y);
                const QRgb p = image.pixel(x, y);
                if (c == picture.TransparentColour()) {
                    ASSERT_EQ(qAlpha(p), 0) << shape << " at " << x << "," << y;
                } else {
                    ASSERT_EQ(p, qRgba(RedOf(c), GreenOf(c), BlueOf(c), 255)) << shape << " at " << x << "," << y;
                }
            }
    }

    ItemMenu* brushes = Submenu("Smallbrush1");
    ASSERT_NE(brushes, nullptr);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_SmallIconSize, nullptr, brushes), 17);
    for (QAction* action : brushes->actions()) {  // handed to the style at their own size, not scaled up
        const BrushPicture& picture = *brushes->ItemOf(action)->Bitmap;
        EXPECT_EQ(action->icon().pixmap(17).size(), QSize(picture.width, picture.height));
    }
}

}  // namespace
}  // namespace zelvik
