// frame_presenter.h - hands the form's frame to Qt: converts and draws it at the client's (0, 0).
#pragma once

#include <QImage>

class QPainter;

namespace zelvik {

class Frame;

class FramePresenter {
public:
    // Draws the frame's W x H pixels unscaled at (0, 0); one block draw per call.
    void Paint(QPainter& painter, const Frame& frame);

private:
    QImage image_;  // reused between calls; reallocated only when the frame size changes
};

}  // namespace zelvik
