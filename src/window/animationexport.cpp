/*
 * Turns a list of packed generations into one GIF with two cooperating loops. A timer on the
 * object's own thread unpacks, pictures and indexes a generation per tick and queues it; the
 * encoder thread takes frames off, feeds the GIF writer and collects the bytes in memory. The
 * queue and the cancel flag pass between them under m_lock, while progress, timer restarts and the
 * ending come back as queued calls. Each ending, good or bad, passes through end(), which joins
 * the thread before finished() is emitted.
 */
#include "animationexport.h"

#include "gifanimation.h"

#include <QTimer>

#include <algorithm>

TAnimationExport::TAnimationExport(const std::string &path, std::vector<PackedField> generations,
    FieldPicture picture, int delay, QObject *parent)
    : QObject(parent)
    , m_path(path)
    , m_generations(std::move(generations))
    , m_picture(std::move(picture))
    , m_delay(delay)
{
    for (const gifanimation::Colour &c : gifanimation::fixedColours)
        m_palette.push_back(qRgb(c.red, c.green, c.blue));
    // A picture each time the event loop comes round, after what else came
    // meanwhile, while the encoder has room for it.
    m_draw = new QTimer(this);
    m_draw->setInterval(0);
    connect(m_draw, &QTimer::timeout, this, &TAnimationExport::drawNext);
    // Started after the members it reads are set; it sleeps until drawNext queues a first frame or
    // cancel() wakes it.
    m_encoder = std::thread(&TAnimationExport::encode, this);
    m_draw->start();
}

TAnimationExport::~TAnimationExport()
{
    cancel();
    // After a normal ending end() has joined already, and joining twice would throw.
    if (m_encoder.joinable())
        m_encoder.join();
}

void TAnimationExport::cancel()
{
    const std::lock_guard<std::mutex> lock(m_lock);
    m_cancelled = true;
    m_changed.notify_all();
}

void TAnimationExport::stop(const QString &why)
{
    // Set before cancelling, so that end() finds a reason and reports an error, not a
    // cancellation.
    m_error = why;
    cancel();
}

bool TAnimationExport::indices(const QImage &picture, std::vector<std::uint8_t> &to)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    const bool first = m_drawn == 0;
    to.resize(std::size_t(rgb.width()) * std::size_t(rgb.height()));
    auto *at = to.data();
    // Runs of one colour are the rule: the last one found is tried first.
    QRgb last = m_palette.front();
    std::uint8_t lastIndex = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // The palette holds opaque values from qRgb, so the unused top byte must be filled
            // before comparing.
            const QRgb pixel = line[x] | 0xFF000000u;
            if (pixel != last) {
                auto found = std::find(m_palette.begin(), m_palette.end(), pixel);
                if (found == m_palette.end()) {
                    // Only the first picture may add colours: the writer gets its palette once,
                    // and an index must fit a byte, 0 to 255.
                    if (!first || m_palette.size() >= 256)
                        return false;
                    found = m_palette.insert(found, pixel);
                }
                last = pixel;
                lastIndex = std::uint8_t(found - m_palette.begin());
            }
            *at++ = lastIndex;
        }
    }
    return true;
}

void TAnimationExport::drawNext()
{
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        // The room found here still holds at the push below, since only this thread adds frames.
        if (m_cancelled || m_drawn == m_generations.size() || m_frames.size() >= waiting) {
            // Till the encoder takes a frame.
            m_draw->stop();
            return;
        }
    }
    unittavik::RAUM field;
    m_generations[m_drawn].unpack(field);
    const QImage picture = m_picture(field);
    if (m_drawn == 0)
        m_size = picture.size();
    else if (picture.size() != m_size)
        return stop(QStringLiteral("Das Bild des Felds hat während des Speicherns seine Größe geändert."));
    Frame frame;
    if (!indices(picture, frame.pixels))
        return stop(m_drawn == 0 ? QStringLiteral("Das Bild hat mehr als 256 Farben.")
                                 : QStringLiteral("Ein Bild hat eine Farbe, die das erste nicht hat."));
    // Of three generations, those drawn at m_drawn 0 and 1 stand m_delay, the one at 2 lastDelay.
    frame.delay = m_drawn + 1 == m_generations.size() ? lastDelay : m_delay;
    ++m_drawn;
    const std::lock_guard<std::mutex> lock(m_lock);
    m_frames.push_back(std::move(frame));
    m_changed.notify_all();
}

void TAnimationExport::encode()
{
    std::string bytes;
    std::unique_ptr<gifanimation::Writer> writer;
    std::string gifError;
    bool cancelled = false;
    for (std::size_t f = 0; f < m_generations.size(); ++f) {
        Frame frame;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_changed.wait(lock, [this] { return m_cancelled || !m_frames.empty(); });
            if (m_cancelled) {
                cancelled = true;
                break;
            }
            frame = std::move(m_frames.front());
            m_frames.pop_front();
        }
        const auto drawNext = [this] { m_draw->start(); };
        // The timer must be started from its own thread. Being queued, the start also runs after
        // any drawNext that is just stopping the timer for a full queue, so the wake-up is not
        // lost.
        QMetaObject::invokeMethod(this, drawNext, Qt::QueuedConnection);
        if (!writer) {
            // The palette is complete once the first picture is drawn.
            std::vector<gifanimation::Colour> extra;
            // m_palette and m_size are read without the lock: they are final before the first
            // frame is queued, and taking that frame under the lock makes them visible here.
            for (std::size_t i = std::size(gifanimation::fixedColours); i < m_palette.size(); ++i)
                extra.push_back({std::uint8_t(qRed(m_palette[i])), std::uint8_t(qGreen(m_palette[i])),
                    std::uint8_t(qBlue(m_palette[i]))});
            writer = std::make_unique<gifanimation::Writer>(m_size.width(), m_size.height(), extra,
                [&bytes](const std::uint8_t *data, std::size_t length) {
                    bytes.append(reinterpret_cast<const char *>(data), length);
                    return true;
                });
        }
        if (!writer->add(frame.pixels.data(), frame.delay))
            break;
        QMetaObject::invokeMethod(
            this, [this, encoded = int(f + 1)] { emit progress(encoded); }, Qt::QueuedConnection);
    }
    if (writer && !cancelled && !writer->close())
        gifError = writer->error();
    writer.reset();
    safesave::Outcome outcome;
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        // Catches a cancel that came after the last frame was taken. The lock is released before
        // writing, so cancel() never waits for the disk.
        cancelled = cancelled || m_cancelled;
    }
    if (!cancelled && gifError.empty())
        outcome = safesave::write(m_path, bytes);
    QMetaObject::invokeMethod(
        this, [this, cancelled, outcome, gifError] { end(cancelled, outcome, gifError); },
        Qt::QueuedConnection);
}

void TAnimationExport::end(bool cancelled, safesave::Outcome outcome, const std::string &gifError)
{
    // Nothing more is drawn.
    cancel();
    m_draw->stop();
    m_encoder.join();
    Result result;
    // stop() cancels too, so only an ending without m_error counts as the user's cancellation.
    result.cancelled = cancelled && m_error.isEmpty();
    result.error = m_error.isEmpty() ? QString::fromStdString(gifError) : m_error;
    result.outcome = std::move(outcome);
    emit finished(result);
}
