// SPDX-License-Identifier: MIT
// frame_presenter.h - hands the form's frame to Qt: converts and draws it at the client's (0, 0).
#pragma once

#include <QImage>

#include "app/pixel_conversion.h"

class QPainter;

namespace zelvik {

class Frame;
class WorkerPool;

class FramePresenter {
public:
    // Draws the frame's W x H pixels unscaled at (0, 0), exactly as drawImage of the frame would,
    // converting on the pool's threads. Where the painter is the raster engine on a plain 32-bit
    // image, with nothing in its state that changes an opaque image's pixels (a whole-pixel
    // translation, full opacity, a source or source-over mode), the frame is converted straight
    // into that image, inside the painter's clip; otherwise into a kept image that is then drawn.
    void Paint(QPainter& painter, const Frame& frame, WorkerPool& pool);

    // True when the last Paint wrote straight into the painter's image (for tests).
    bool WroteDirectly() const { return wroteDirectly_; }

private:
    QImage image_;  // reused between calls; reallocated only when the frame size changes
    bool wroteDirectly_ = false;
};

}  // namespace zelvik
