// "Animation speichern": the current run from where it began as an animated
// GIF, read back with giflib. Each frame shows the reference step's
// generation, the first is the grid's picture as "Bild kopieren" copies it,
// each stands the animation's pace and the last two seconds, and the run
// goes on until its end is known, a blinking one to the end of its cycle.
// The frames are encoded as they are drawn, never all held at once, and a
// cancelled save leaves no file.
#include "animationexport.h"
#include "fieldcommands.h"
#include "generations.h"
#include "heapwatch.h"
#include "longrun.h"
#include "model.h"
#include "rings.h"
#include "umain.h"
#include "unittavik.h"
#include "windowtest.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <malloc.h>

#include <gif_lib.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

using namespace unittavik;
using model::equal;
using model::step;

namespace {

// The generations a run shows, by the reference step alone: up to where
// its end first shows (k + 1 still, k + 2 blinking), a blinking one to the
// end of its cycle (k + 3).
std::vector<RAUM> referenceRun(const RAUM &start)
{
    std::vector<RAUM> g {start};
    for (;;) {
        g.push_back(step(g.back()));
        const std::size_t n = g.size() - 1;
        if (equal(g[n], g[n - 1]))
            return g;
        if (n >= 2 && equal(g[n], g[n - 2])) {
            g.push_back(step(g.back()));
            return g;
        }
    }
}

RAUM stripes()
{
    RAUM f {};
    for (int x = 1; x <= Columns; x += 2)
        for (int y = 1; y <= Rows; ++y)
            f(x, y) = true;
    return f;
}

RAUM seeded(unsigned seed)
{
    RAUM f;
    ZUFALL(f, seed);
    return f;
}

TEST(AnimationFrames, FollowTheReferenceStep)
{
    const Rings rings;
    struct Case {
        const char *what;
        RAUM start;
    };
    const Case cases[] = {
        {"empty", RAUM {}},
        {"noise, seed 1", seeded(1)},
        {"noise, seed 36, blinking from 19", seeded(36)},
        {"stripes, blinking from 0", stripes()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<RAUM> expected = referenceRun(c.start);
        const std::vector<PackedField> shown = generationsToShow(c.start);
        ASSERT_EQ(shown.size(), expected.size());
        for (std::size_t i = 0; i < shown.size(); ++i)
            EXPECT_TRUE(shown[i] == PackedField(expected[i])) << "generation " << i;
    }
    EXPECT_EQ(generationsToShow(seeded(36), 5).size(), 6u) << "at most the generations asked for";
}

struct GifFile {
    explicit GifFile(const QString &path)
    {
        int error = 0;
        gif = DGifOpenFileName(path.toLocal8Bit().constData(), &error);
        if (gif && DGifSlurp(gif) != GIF_OK) {
            DGifCloseFile(gif, nullptr);
            gif = nullptr;
        }
    }
    ~GifFile()
    {
        if (gif)
            DGifCloseFile(gif, nullptr);
    }
    GifFile(const GifFile &) = delete;
    GifFile &operator=(const GifFile &) = delete;

    // The pictures the frames show one after another, each frame drawn over
    // the one before (none is disposed of), its transparent pixels leaving
    // what was there.
    std::vector<QImage> pictures() const
    {
        std::vector<QImage> shown;
        QImage canvas(gif->SWidth, gif->SHeight, QImage::Format_RGB32);
        canvas.fill(Qt::magenta);
        for (int f = 0; f < gif->ImageCount; ++f) {
            const SavedImage &image = gif->SavedImages[f];
            const ColorMapObject *map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
            GraphicsControlBlock control {};
            DGifSavedExtensionToGCB(gif, f, &control);
            const GifImageDesc &d = image.ImageDesc;
            for (int y = 0; y < d.Height; ++y)
                for (int x = 0; x < d.Width; ++x) {
                    const int index
                        = image.RasterBits[std::size_t(y) * std::size_t(d.Width) + std::size_t(x)];
                    if (index == control.TransparentColor)
                        continue;
                    const GifColorType c = map->Colors[index];
                    canvas.setPixel(d.Left + x, d.Top + y, qRgb(c.Red, c.Green, c.Blue));
                }
            shown.push_back(canvas.copy());
        }
        return shown;
    }
    // The delay of each frame, in hundredths of a second.
    std::vector<int> delays() const
    {
        std::vector<int> d;
        for (int f = 0; f < gif->ImageCount; ++f) {
            GraphicsControlBlock control {};
            DGifSavedExtensionToGCB(gif, f, &control);
            d.push_back(control.DelayTime);
        }
        return d;
    }
    // Whether the Netscape extension has the frames loop forever.
    bool loopsForever() const
    {
        for (int i = 0; i + 1 < gif->SavedImages[0].ExtensionBlockCount; ++i) {
            const ExtensionBlock *b = gif->SavedImages[0].ExtensionBlocks;
            if (b[i].Function == APPLICATION_EXT_FUNC_CODE && b[i].ByteCount == 11
                && std::memcmp(b[i].Bytes, "NETSCAPE2.0", 11) == 0 && b[i + 1].ByteCount == 3)
                return b[i + 1].Bytes[1] == 0 && b[i + 1].Bytes[2] == 0;
        }
        return false;
    }

    GifFileType *gif = nullptr;
};

class Animation : public windowtest::Fixture<> {
protected:
    // Saves the current run to path and waits till it is written, or not.
    bool save(const QString &path)
    {
        QSignalSpy saved(frmMain->commands, &TFieldCommands::animationSaved);
        if (!frmMain->commands->saveAnimation(path))
            return false;
        // No more than an upper bound: the signal ends the wait.
        return saved.wait(120000) && saved.first().first().toBool();
    }
    // The fields the frames of the GIF at path show: each cell's centre
    // black or not.
    std::vector<RAUM> shownFields(const QString &path)
    {
        std::vector<RAUM> fields;
        const GifFile read(path);
        if (!read.gif)
            return fields;
        const QPoint origin = grid->cellRect(0, 0).topLeft();
        const qreal ratio = grid->devicePixelRatioF();
        for (const QImage &picture : read.pictures()) {
            RAUM f;
            for (int c = 0; c < Columns; ++c)
                for (int r = 0; r < Rows; ++r) {
                    const QPointF at = QPointF(grid->cellRect(c, r).center() - origin) * ratio;
                    f(c + 1, r + 1) = picture.pixel(at.toPoint()) == qRgb(0, 0, 0);
                }
            fields.push_back(f);
        }
        return fields;
    }
    // Puts a field on the grid as the user does: a run begins from it.
    void setField(const RAUM &field)
    {
        frmMain->session.change([&] { copyField(field, A); });
        frmMain->Spielfeld->Repaint();
    }
    QTemporaryDir folder;
};

TEST_F(Animation, SavedRunShowsEachGenerationAndLeavesTheWindowAsItWas)
{
    for (const bool running : {false, true}) {
        SCOPED_TRACE(running ? "running" : "stopped");
        if (running)
            frmMain->btnStartClick();
        else
            frmMain->btnStoppClick();
        for (const RAUM &start : {seeded(7), stripes()}) {
            copyField(start, A);
            frmMain->Spielfeld->Repaint();
            const RAUM before = A, nextBefore = B;
            const QImage picture = frmMain->commands->gridImage();
            const QString path = folder.filePath("run.gif");
            // The frames are drawn from the fields given, never through
            // the window's own paint of A.
            int handled = 0;
            const QMetaObject::Connection counting
                = QObject::connect(frmMain->Spielfeld, &TDrawGrid::drawCell, [&handled] { ++handled; });
            if (running)
                frmMain->tmrAnimation->stop(); // no tick while the frames are made
            ASSERT_TRUE(save(path));
            QObject::disconnect(counting);
            EXPECT_EQ(handled, 0);
            EXPECT_TRUE(equal(A, before));
            EXPECT_TRUE(equal(B, nextBefore));
            EXPECT_EQ(frmMain->running(), running);
            EXPECT_TRUE(frmMain->commands->gridImage() == picture) << "the grid shows the field as it was";

            const std::vector<RAUM> expected = referenceRun(start);
            GifFile read(path);
            ASSERT_TRUE(read.gif);
            ASSERT_EQ(read.gif->ImageCount, int(expected.size()));
            EXPECT_EQ(read.gif->SWidth, picture.width());
            EXPECT_EQ(read.gif->SHeight, picture.height());
            EXPECT_TRUE(read.loopsForever());
            // The first frame is the picture "Bild kopieren" copies, pixel
            // for pixel.
            EXPECT_TRUE(read.pictures().front() == picture.convertToFormat(QImage::Format_RGB32));
            const std::vector<RAUM> shown = shownFields(path);
            ASSERT_EQ(shown.size(), expected.size());
            for (std::size_t f = 0; f < shown.size(); ++f)
                EXPECT_TRUE(equal(shown[f], expected[f])) << "frame " << f;
        }
    }
    const QList<QAction *> menu = frmMain->commands->contextMenu->actions();
    EXPECT_TRUE(menu.contains(frmMain->commands->actSaveAnimation));
    EXPECT_EQ(frmMain->commands->actSaveAnimation->text().remove('&'), "Animation speichern …");
}

// After its end, and after Stopp half-way, the run is saved from where it
// began, whole; before it has run, from the field shown.
TEST_F(Animation, SavesTheRunFromItsStart)
{
    frmMain->btnStoppClick();
    const RAUM start = seeded(7);
    const std::vector<RAUM> expected = referenceRun(start);
    ASSERT_GT(expected.size(), 6u);
    const struct {
        const char *what;
        std::size_t ticks;
    } cases[] = {
        {"not run", 0},
        {"stopped after three generations", 3},
        {"ten generations after its end", expected.size() + 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        setField(start);
        for (std::size_t t = 0; t < c.ticks; ++t)
            frmMain->Auswerten();
        frmMain->btnStoppClick();
        const QString path = folder.filePath("run.gif");
        ASSERT_TRUE(save(path));
        const std::vector<RAUM> shown = shownFields(path);
        ASSERT_EQ(shown.size(), expected.size());
        for (std::size_t f = 0; f < shown.size(); ++f)
            EXPECT_TRUE(equal(shown[f], expected[f])) << "frame " << f;
    }
}

// Each frame stands the window's pace, the last one two seconds.
TEST_F(Animation, FramesStandThePaceAndTheLastTwoSeconds)
{
    frmMain->btnStoppClick();
    setField(seeded(7));
    const std::size_t frames = referenceRun(seeded(7)).size();
    for (const int interval : {40, 160, 10, 1280}) {
        SCOPED_TRACE(interval);
        frmMain->tmrAnimation->setInterval(interval);
        const QString path = folder.filePath("run.gif");
        ASSERT_TRUE(save(path));
        std::vector<int> expected(frames, interval / 10);
        expected.back() = 200;
        EXPECT_EQ(GifFile(path).delays(), expected);
    }
}

// A blinking end loops without a seam: from where it blinks on, the frames
// are whole cycles, the last one the second field of the cycle, so that
// the loop goes from it back to the start.
TEST_F(Animation, ABlinkingEndEndsItsCycle)
{
    frmMain->btnStoppClick();
    const struct {
        const char *what;
        RAUM start;
        std::size_t since;
    } cases[] = {
        {"stripes, blinking from 0", stripes(), 0},
        {"noise, seed 36, blinking from 19", seeded(36), 19},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        setField(c.start);
        const QString path = folder.filePath("run.gif");
        ASSERT_TRUE(save(path));
        const std::vector<RAUM> shown = shownFields(path);
        ASSERT_EQ(shown.size(), c.since + 4);
        EXPECT_FALSE(equal(shown[c.since], shown[c.since + 1]));
        for (std::size_t f = c.since + 2; f < shown.size(); ++f)
            EXPECT_TRUE(equal(shown[f], shown[f - 2])) << "frame " << f;
        EXPECT_TRUE(equal(step(shown.back()), shown[shown.size() - 2]))
            << "the last frame's next is the one before";
        EXPECT_TRUE(equal(shown.back(), step(c.since == 0 ? c.start : shown[c.since])));
    }
}

// The live bytes on the heap, as the allocator counts them, and their peak.
std::atomic<long long> live {0}, peak {0};
void noteAllocation(void *block, std::size_t)
{
    const long long now = live += static_cast<long long>(malloc_usable_size(block));
    long long seen = peak;
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {}
}
void noteFree(void *block) { live -= static_cast<long long>(malloc_usable_size(block)); }

// A long run is saved holding a few frames at a time, not all of them.
TEST_F(Animation, HoldsAFewFramesAtATime)
{
    frmMain->btnStoppClick();
    const RAUM start = longRun();
    const std::size_t frames = referenceRun(start).size();
    ASSERT_GT(frames, 150u);
    setField(start);
    const QImage picture = frmMain->commands->gridImage();
    const long long frame = static_cast<long long>(picture.width()) * picture.height();
    const QString path = folder.filePath("run.gif");
    live = 0;
    peak = 0;
    heapwatch::onAllocate = noteAllocation;
    heapwatch::onFree = noteFree;
    const bool saved = save(path);
    heapwatch::onAllocate = nullptr;
    heapwatch::onFree = nullptr;
    ASSERT_TRUE(saved);
    EXPECT_EQ(shownFields(path).size(), frames);
    // The frames waiting, the one encoded, the writer's picture and its
    // rectangle, with room to spare: a tenth of the frames' bytes or less.
    EXPECT_LT(peak.load(), 10 * frame) << "bytes at the peak, frames of " << frame << " bytes";
}

// A save cancelled half-way leaves no file: neither a new one nor a
// change to the one it would replace, nor a temporary one.
TEST_F(Animation, CancelLeavesNoFile)
{
    frmMain->btnStoppClick();
    setField(longRun());
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "over a file" : "a new file");
        const QString path = folder.filePath("run.gif");
        QFile::remove(path);
        if (existing) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("old");
        }
        QSignalSpy saved(frmMain->commands, &TFieldCommands::animationSaved);
        ASSERT_TRUE(frmMain->commands->saveAnimation(path));
        QProgressDialog *progress = frmMain->commands->animationProgress();
        ASSERT_TRUE(progress);
        EXPECT_EQ(progress->labelText(), "Animation wird gespeichert …");
        auto *cancel = progress->findChild<QPushButton *>();
        ASSERT_TRUE(cancel);
        EXPECT_EQ(cancel->text(), "Abbrechen");
        // Cancelled once two frames are encoded: the window draws the
        // next ones only as its event loop comes round, so most are not.
        auto *exporter = frmMain->commands->findChild<TAnimationExport *>();
        ASSERT_TRUE(exporter);
        QObject::connect(exporter, &TAnimationExport::progress, cancel, [cancel](int encoded) {
            if (encoded == 2)
                cancel->click();
        });
        ASSERT_TRUE(saved.wait(120000));
        EXPECT_FALSE(saved.first().first().toBool());
        EXPECT_FALSE(frmMain->commands->message()) << "a cancel is no failure";
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
            existing ? QStringList {"run.gif"} : QStringList {});
        if (existing) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), "old");
        }
        EXPECT_TRUE(frmMain->commands->actSaveAnimation->isEnabled());
        // The export is gone once the event loop has come round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(frmMain->commands->findChild<TAnimationExport *>());
    }
}

// The dialog and the question before a file is replaced name an
// animation; the file is replaced once the answer is yes.
TEST_F(Animation, TheDialogAndTheQuestionNameAnAnimation)
{
    frmMain->btnStoppClick();
    setField(stripes());
    const QString path = folder.filePath("run.gif");
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replaced" : "kept");
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("old");
        }
        QStringList titles;
        QString question;
        QTimer answer;
        answer.setInterval(50);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
                titles << dialog->windowTitle();
                dialog->setDirectory(folder.path());
                auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                ASSERT_TRUE(name);
                name->setText("run");
                static_cast<QDialog *>(dialog)->accept();
            } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                titles << box->windowTitle();
                question = box->text();
                for (QAbstractButton *button : box->buttons())
                    if (button->text() == (replace ? "&Ersetzen" : "&Abbrechen"))
                        button->click();
            }
        });
        QSignalSpy saved(frmMain->commands, &TFieldCommands::animationSaved);
        answer.start();
        frmMain->commands->actSaveAnimation->trigger();
        answer.stop();
        EXPECT_EQ(titles.join(" | ").toStdString(), "Animation speichern unter | Animation speichern unter");
        EXPECT_EQ(question.toStdString(),
            QStringLiteral(
                "„run.gif“ gibt es schon im Ordner „%1“.\n\nSoll die Datei durch die Animation ersetzt "
                "werden?")
                .arg(folder.path())
                .toStdString());
        if (replace) {
            ASSERT_TRUE(saved.wait(120000));
        }
        EXPECT_EQ(saved.size(), replace ? 1 : 0);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.read(6), replace ? "GIF89a" : "old");
    }
}

} // namespace
