#include "canvas.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <cstring>
#include <limits>

void TCanvas::setBrushColor(const QColor &c)
{
    m_color = c;
    m_pixel = c.rgb(); // 0xAARRGGBB, alpha FF: the same pixel in every 32-bit RGB format
}

void TCanvas::begin(QPainter &p, const DeviceMapping &mapping)
{
    m_painter = &p;
    m_mapping = mapping;
    m_pixels = nullptr;
    constexpr int far = std::numeric_limits<int>::max() / 4;
    m_bounds = m_clip = QRect(-far, -far, 2 * far, 2 * far);

    // The painter itself draws in device pixels from here on: the inverse
    // of its device transform undoes the scale and the offset, and a fill's
    // edges, whole numbers on the device, come out whole again.
    const QTransform t = p.deviceTransform();
    p.save();
    p.setWorldTransform(t.inverted());

    QPaintEngine *engine = p.paintEngine();
    QPaintDevice *device = engine ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image || t.type() > QTransform::TxScale
        || p.compositionMode() != QPainter::CompositionMode_SourceOver || p.opacity() != 1.0)
        return;
    auto *image = static_cast<QImage *>(device);
    const QImage::Format f = image->format();
    if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied)
        return;
    // The device transform leads straight to the image's pixels.
    m_bounds = m_clip = image->rect();
    m_stride = image->bytesPerLine();
    m_pixels = image->bits(); // the painter holds the image unshared, so this copies nothing
}

void TCanvas::end()
{
    m_painter->restore();
    m_painter = nullptr;
}

void TCanvas::fillPixels(const QRect &r)
{
    const QRect z = r & m_clip;
    if (z.isEmpty())
        return;
    if (!m_pixels || m_color.alpha() != 255) {
        m_painter->fillRect(z, m_color);
        return;
    }
    // Four pixels to a store where the row is wide enough; a cell's row is
    // only ten pixels at a scale of 1, so the loop overhead matters as much
    // as the stores.
    const quint32 four[4] = {m_pixel, m_pixel, m_pixel, m_pixel};
    uchar *line = m_pixels + z.top() * m_stride + z.left() * 4;
    for (int y = z.top(); y <= z.bottom(); ++y, line += m_stride) {
        uchar *p = line;
        int n = z.width();
        for (; n >= 4; n -= 4, p += 16)
            std::memcpy(p, four, 16);
        for (; n > 0; --n, p += 4)
            std::memcpy(p, four, 4);
    }
}
