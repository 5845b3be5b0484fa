// frame_presenter.cpp - the frame shown through one QImage over its own bytes.
#include "qt/frame_presenter.h"

#include <QPainter>

#include "app/frame.h"

namespace zelvik {

void FramePresenter::Paint(QPainter& painter, const Frame& frame)
{
    if (frame.Width() <= 0 || frame.Height() <= 0) return;
    const QImage view(frame.Bytes(), frame.Width(), frame.Height(), static_cast<qsizetype>(frame.Stride()),
                      QImage::Format_BGR888);
    painter.drawImage(0, 0, view);
}

}  // namespace zelvik
