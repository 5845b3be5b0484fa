// SPDX-License-Identifier: MIT
// frame_presenter.cpp - the frame converted to 32-bit pixels and drawn through a QPainter in one go.
//
// Window backing stores are 32-bit; letting Qt draw a 24-bit image means a conversion inside the
// draw. When the painter is the raster engine painting into an image of such a format (the raster
// backing store, a grab into a pixmap), the frame is converted straight into it: one pass instead
// of a conversion and a copy. That write happens between beginNativePainting() and
// endNativePainting(), the painter's documented bracket for drawing on its device behind its
// back, and only where drawImage would have put the same pixels: the painter's state must leave an
// opaque image unchanged, and only the part inside the target, the system clip (the region being
// repainted) and the painter's clip is written. Anything else goes through a kept image of the
// same format and drawImage, which leaves the draw a plain row copy.
#include "qt/frame_presenter.h"

#include <QPaintEngine>
#include <QPainter>
#include <QTransform>

#include <cstdint>

#include "app/frame.h"
#include "app/worker_pool.h"

namespace zelvik {

namespace {

constexpr std::int64_t kStreamingBytes = 8 * 1024 * 1024;

// Where drawImage(0, 0) of an opaque image would land on the painter's device, when the frame may
// be written there directly: the device's image and the device pixels to write. Null otherwise.
struct DirectTarget {
    QImage* image = nullptr;
    QRegion area;
    QPoint offset;  // device position of frame pixel (0, 0)
};

// An opaque image drawn at full opacity in these modes replaces the pixels under it.
bool ReplacesPixelsUnder(const QPainter& painter)
{
    const QPainter::CompositionMode mode = painter.compositionMode();
    return painter.opacity() == 1.0 &&
           (mode == QPainter::CompositionMode_SourceOver || mode == QPainter::CompositionMode_Source);
}

DirectTarget FindDirectTarget(QPainter& painter, const QRect& frameRect)
{
    QPaintEngine* engine = painter.paintEngine();
    // The raster engine draws at once into the image's memory; other engines keep their own
    // pipelines (OpenGL, PDF, a picture) and must be handed the image.
    if (engine == nullptr || engine->type() != QPaintEngine::Raster) return {};
    QPaintDevice* device = engine->paintDevice();
    if (device == nullptr || device->devType() != QInternal::Image) return {};
    QImage* image = static_cast<QImage*>(device);
    if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied &&
        image->format() != QImage::Format_ARGB32)
        return {};
    // The engine made the image's pixels its own when painting began (and QImage deep-copies an
    // image a painter is active on instead of sharing it), so bits() is the painter's memory.
    // Should the image be shared all the same, bits() would copy it away from the painter.
    if (!image->isDetached()) return {};
    if (!ReplacesPixelsUnder(painter)) return {};
    // Whole device pixels only: on a scaled image the painter must have undone the scale.
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate) return {};
    const QPoint offset(static_cast<int>(transform.dx()), static_cast<int>(transform.dy()));
    if (offset.x() != transform.dx() || offset.y() != transform.dy()) return {};

    QRegion area(frameRect.translated(offset) & image->rect());
    const QRegion system = engine->systemClip();  // device pixels; empty when not in use
    if (!system.isEmpty()) area &= system;
    if (painter.hasClipping()) area &= transform.map(painter.clipRegion());
    return {image, area, offset};
}

}  // namespace

void FramePresenter::Paint(QPainter& painter, const Frame& frame, WorkerPool& pool)
{
    wroteDirectly_ = false;
    const int width = frame.Width();
    const int height = frame.Height();
    if (width <= 0 || height <= 0) return;
    const ConvertVariant variant = BestConvertVariant();
    // A window image of more than a few megabytes is not kept in the cache anyway.
    const ConvertStores stores = std::int64_t{4} * width * height >= kStreamingBytes ? ConvertStores::Streaming
                                                                                     : ConvertStores::Cached;

    const DirectTarget target = FindDirectTarget(painter, QRect(0, 0, width, height));
    if (target.image != nullptr) {
        painter.beginNativePainting();
        const std::ptrdiff_t stride = target.image->bytesPerLine();
        std::uint8_t* pixels = target.image->bits();
        for (const QRect& rect : target.area) {
            const QPoint from = rect.topLeft() - target.offset;
            ConvertBgrToRgb32Pooled(pool, variant,
                                    frame.Bytes() + from.y() * frame.Stride() + std::ptrdiff_t{3} * from.x(),
                                    frame.Stride(), pixels + rect.top() * stride + std::ptrdiff_t{4} * rect.left(),
                                    stride, rect.width(), rect.height(), stores);
        }
        painter.endNativePainting();
        wroteDirectly_ = true;
        return;
    }

    // Blending modes and opacity are drawImage's business, on the frame itself.
    if (!ReplacesPixelsUnder(painter)) {
        painter.drawImage(0, 0, QImage(frame.Bytes(), width, height, frame.Stride(), QImage::Format_BGR888));
        return;
    }
    if (image_.width() != width || image_.height() != height) {
        image_ = QImage(width, height, QImage::Format_RGB32);
        if (image_.isNull()) return;  // out of memory: nothing is shown this time
    }
    ConvertBgrToRgb32Pooled(pool, variant, frame.Bytes(), frame.Stride(), image_.bits(), image_.bytesPerLine(), width,
                            height, stores);
    painter.drawImage(0, 0, image_);
}

}  // namespace zelvik
