// "Animation speichern": the run from the field now on as an animated GIF,
// read back with giflib. Each frame shows the reference step's generation,
// the first is the grid's picture as "Bild kopieren" copies it, and the run
// goes on until its end has shown one more cycle.
#include "animationexport.h"
#include "fieldcommands.h"
#include "generations.h"
#include "model.h"
#include "rings.h"
#include "umain.h"
#include "unittavik.h"
#include "windowtest.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>

#include <gif_lib.h>

#include <cstring>
#include <string>
#include <vector>

using namespace unittavik;
using model::equal;
using model::step;

namespace {

// The generations a run shows, by the reference step alone: up to where
// its end first shows (k + 1 still, k + 2 blinking), then one more cycle.
std::vector<RAUM> referenceRun(const RAUM &start)
{
    std::vector<RAUM> g {start};
    for (;;) {
        g.push_back(step(g.back()));
        const std::size_t n = g.size() - 1;
        if (equal(g[n], g[n - 1])) {
            g.push_back(step(g.back()));
            return g;
        }
        if (n >= 2 && equal(g[n], g[n - 2])) {
            g.push_back(step(g.back()));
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
        const std::vector<RAUM> shown = generationsToShow(c.start);
        ASSERT_EQ(shown.size(), expected.size());
        for (std::size_t i = 0; i < shown.size(); ++i)
            EXPECT_TRUE(equal(shown[i], expected[i])) << "generation " << i;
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
    // The colour of a frame's pixel.
    QRgb pixel(int frame, int x, int y) const
    {
        const SavedImage &image = gif->SavedImages[frame];
        const ColorMapObject *map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        const std::size_t at = std::size_t(y - image.ImageDesc.Top) * std::size_t(image.ImageDesc.Width)
            + std::size_t(x - image.ImageDesc.Left);
        const GifColorType c = map->Colors[image.RasterBits[at]];
        return qRgb(c.Red, c.Green, c.Blue);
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
            ASSERT_TRUE(frmMain->commands->saveAnimation(path));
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
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    ASSERT_EQ(read.pixel(0, x, y), picture.pixel(x, y) | 0xFF000000u) << x << ", " << y;
            const QPoint origin = frmMain->Spielfeld->cellRect(0, 0).topLeft();
            for (int f = 0; f < read.gif->ImageCount; ++f) {
                GraphicsControlBlock control {};
                ASSERT_EQ(DGifSavedExtensionToGCB(read.gif, f, &control), GIF_OK);
                EXPECT_EQ(control.DelayTime, 4);
                int wrong = 0;
                for (int c = 0; c < Columns; ++c)
                    for (int r = 0; r < Rows; ++r) {
                        const QPoint at = frmMain->Spielfeld->cellRect(c, r).center() - origin;
                        const bool black = read.pixel(f, at.x(), at.y()) == qRgb(0, 0, 0);
                        wrong += black != expected[std::size_t(f)](c + 1, r + 1);
                    }
                EXPECT_EQ(wrong, 0) << "frame " << f;
            }
        }
    }
    const QList<QAction *> menu = frmMain->commands->contextMenu->actions();
    EXPECT_TRUE(menu.contains(frmMain->commands->actSaveAnimation));
    EXPECT_EQ(frmMain->commands->actSaveAnimation->text().remove('&'), "Animation speichern …");
}

} // namespace
