// A run saved as an animated GIF, the way teachers and the forums show these
// automata: a frame a generation (generations.h says which), each frame the
// grid's picture exact to the pixel, standing the animation's pace, the
// last one two seconds before the loop begins again.
//
// The pictures are drawn on the window's thread, one each time its event
// loop comes round, so that the window answers between them, and turned
// into the palette's indices there; a thread of its own encodes each frame
// (gifanimation.h) and lets it go. No more than a few frames are held at
// once, however long the run. The file is written only once every frame
// is in it, as any save is (safesave.h), so that an export cancelled or
// failed half-way leaves no file, and the one it would replace as it was.
#pragma once

#include "packedfield.h"
#include "safesave.h"
#include "unittavik.h"

#include <QImage>
#include <QObject>
#include <QRgb>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class QTimer;

class TAnimationExport : public QObject {
    Q_OBJECT

public:
    // The grid's picture of a field.
    using FieldPicture = std::function<QImage(const unittavik::RAUM &field)>;
    // How many frames wait for the encoder at most.
    static constexpr std::size_t waiting = 3;
    // How long the last frame stands, in hundredths of a second.
    static constexpr int lastDelay = 200;

    // How an export ended.
    struct Result {
        bool cancelled = false;
        // Why no GIF could be made; empty where one was.
        QString error;
        // How its file was written, where it was made.
        safesave::Outcome outcome;
    };

    // An export of the generations to the file at path, each drawn by
    // picture and standing delay hundredths of a second, the last one
    // lastDelay. It begins once the event loop runs.
    TAnimationExport(const std::string &path, std::vector<PackedField> generations, FieldPicture picture,
        int delay, QObject *parent = nullptr);
    // Cancels an export under way and waits for its thread.
    ~TAnimationExport() override;

    int frames() const { return int(m_generations.size()); }
    // Ends the export with no file written; finished() follows. Too late
    // once the file is being written.
    void cancel();

signals:
    // So many frames are encoded.
    void progress(int encoded);
    void finished(const TAnimationExport::Result &result);

private:
    struct Frame {
        std::vector<std::uint8_t> pixels;
        int delay;
    };

    void drawNext();
    // The picture as palette indices; false where it has a colour the
    // palette lacks (the first picture's colours make the palette).
    bool indices(const QImage &picture, std::vector<std::uint8_t> &to);
    void encode();
    void end(bool cancelled, safesave::Outcome outcome, const std::string &gifError);
    void stop(const QString &why);

    std::string m_path;
    std::vector<PackedField> m_generations;
    FieldPicture m_picture;
    int m_delay;
    std::size_t m_drawn = 0;
    QSize m_size;
    std::vector<QRgb> m_palette; // black, white, silver, and the first picture's other colours
    QString m_error; // why the window's side stopped the export
    QTimer *m_draw; // draws the next picture

    // Shared with the encoder, under m_lock.
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<Frame> m_frames;
    bool m_cancelled = false;

    std::thread m_encoder;
};
