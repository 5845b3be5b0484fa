// SPDX-License-Identifier: MIT
// menu_style.h - the popup menu's look: painted items through the form, the rest in the standard look.
//
// A proxy over the application's style for the ItemMenu levels. Items the form paints go to
// POPUPAdvancedDrawItem on a PainterCanvas; items it widens get exit1MeasureItem on top of the
// size the standard look gives them; everything else, and every other widget, is left to the
// base style. Small icons keep their own 17 pixels, so the brush pictures are never rescaled.
#pragma once

#include <QProxyStyle>

class QStyleOptionMenuItem;

namespace zelvik {

class TForm1;

// Owner-draw state bits (item_painter.h) of a menu item's style option.
unsigned OwnerDrawState(const QStyleOptionMenuItem& option);

class MenuStyle final : public QProxyStyle {
    Q_OBJECT

public:
    static constexpr int kIconSize = 17;

    explicit MenuStyle(TForm1& form);

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;

private:
    TForm1& form_;
};

}  // namespace zelvik
