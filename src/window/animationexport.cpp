#include "animationexport.h"

#include <QHash>

#include <cstdint>

gifanimation::Gif animationGif(const std::vector<QImage> &pictures)
{
    if (pictures.empty())
        return {{}, "Es gibt kein Bild."};
    const QSize size = pictures.front().size();
    // The grid's colours come first, as the writer has them; any other a
    // style gives the picture follows.
    QHash<QRgb, std::uint8_t> index;
    std::vector<gifanimation::Colour> extra;
    for (int i = 0; i < int(std::size(gifanimation::fixedColours)); ++i) {
        const gifanimation::Colour c = gifanimation::fixedColours[i];
        index.insert(qRgb(c.red, c.green, c.blue), std::uint8_t(i));
    }
    std::vector<gifanimation::Frame> frames;
    frames.reserve(pictures.size());
    for (const QImage &picture : pictures) {
        const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
        gifanimation::Frame frame;
        frame.delay = 4;
        frame.pixels.reserve(std::size_t(size.width()) * std::size_t(size.height()));
        for (int y = 0; y < size.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
            for (int x = 0; x < size.width(); ++x) {
                const QRgb pixel = line[x] | 0xFF000000u;
                auto found = index.constFind(pixel);
                if (found == index.constEnd()) {
                    if (index.size() >= 256)
                        return {{}, "Das Bild hat mehr als 256 Farben."};
                    extra.push_back(
                        {std::uint8_t(qRed(pixel)), std::uint8_t(qGreen(pixel)), std::uint8_t(qBlue(pixel))});
                    found = index.insert(pixel, std::uint8_t(index.size()));
                }
                frame.pixels.push_back(*found);
            }
        }
        frames.push_back(std::move(frame));
    }
    return gifanimation::write(size.width(), size.height(), frames, extra);
}
