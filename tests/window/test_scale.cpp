// The grid on a scaled screen, one scale factor a process: ctest runs these
// tests once for each factor, given in QT_SCALE_FACTOR, on the offscreen
// platform. The picture is read back in device pixels and judged as a user
// sees it: every line one width, the cells within a pixel of each other and
// each one solid black or white, the frame and the plain strip in whole
// pixels; the pointer on any device pixel of a cell selects that cell; and
// a partial paint leaves the same pixels as a full one.
#include "gridpixels.h"
#include "umain.h"
#include "unittavik.h"
#include "windowtest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace unittavik;

using windowtest::Cells;
using windowtest::deliverEvents;
using windowtest::Targets;

namespace {

using gridpixels::Axis;
using gridpixels::black;
using gridpixels::evenRuns;
using gridpixels::silver;
using gridpixels::white;

// The frame's light side, in a colour of its own so that it stands apart
// from the plain strip beside it.
constexpr QRgb light = qRgb(255, 240, 160);

class Scaled : public windowtest::Fixture<> {
public:
    void SetUp() override
    {
        Fixture::SetUp();
        frmMain->tmrAnimation->stop();
        scale = grid->devicePixelRatioF();
        ASSERT_DOUBLE_EQ(scale, qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble())
            << "the screen's scale is not the one asked for";
        lineWidth = std::max(1, qRound(scale));
        QPalette palette = grid->palette();
        palette.setColor(QPalette::Light, QColor::fromRgb(light));
        grid->setPalette(palette);
        dark = palette.color(QPalette::Dark).rgb();
        base = palette.color(QPalette::Base).rgb();
        ASSERT_TRUE(dark != light && dark != base && base != light);
        corner = QPointF(grid->mapTo(frmMain, QPoint(0, 0))) * scale;
        const QSize screen = frmMain->screen()->size();
        ASSERT_TRUE(screen.width() >= frmMain->width() && screen.height() >= frmMain->height())
            << "the screen must have room for the window";
    }

    // The grid's pixels in the window, one pixel of the image a device
    // pixel, from the grid's top left corner as the device rounds it: what
    // the window's backing store holds, and shows on the screen. (The
    // offscreen screen grabs a scaled window at its size in widget pixels,
    // cutting most of it away.)
    QImage picture() const
    {
        QPaintDevice *store = frmMain->backingStore()->paintDevice();
        if (store->devType() != QInternal::Image) {
            ADD_FAILURE() << "the window's backing store is no image";
            return {};
        }
        QImage pixels = static_cast<const QImage *>(store)->copy(
            QRect(QPoint(qRound(corner.x()), qRound(corner.y())), pictureSize()));
        pixels.setDevicePixelRatio(1);
        return pixels.convertToFormat(QImage::Format_RGB32);
    }
    QSize pictureSize() const { return grid->size() * scale; }

    // The same through the painter alone, where the canvas cannot write
    // pixels itself: the grid drawn into a 24-bit image at the screen's
    // scale.
    QImage paintedByPainter() const
    {
        QImage image(pictureSize(), QImage::Format_RGB888);
        image.setDevicePixelRatio(scale);
        grid->render(&image);
        image.setDevicePixelRatio(1);
        return image.convertToFormat(QImage::Format_RGB32);
    }

    // The cells' columns and rows, read from a line of pixels through the
    // first row of cells and one down the first column.
    ::testing::AssertionResult readLayout(const QImage &image)
    {
        // Pixels well inside cell (0, 0) at any scale.
        return gridpixels::readLayout(image, qRound(7 * scale), qRound(12 * scale), columns, rows);
    }

    // Every pixel of the grid as the layout read says it must be, the cells
    // as A holds them.
    ::testing::AssertionResult showsA(const QImage &image) const
    {
        return gridpixels::showsField(image, columns, rows, A, {dark, light, base});
    }

    // A mouse event with the pointer on a device pixel of the grid's
    // picture, at its top left corner, as an X server reports a pointer
    // position, or at its centre. It goes to the window, as the platform's
    // events do, and the window passes it on to the grid.
    void mouseOn(QEvent::Type type, QPoint pixel, bool centre, Qt::MouseButton button, Qt::MouseButtons held)
    {
        const qreal d = centre ? 0.5 : 0;
        const QPointF inWindow
            = QPointF(qRound(corner.x()) + pixel.x() + d, qRound(corner.y()) + pixel.y() + d) / scale;
        QWindow *window = frmMain->windowHandle();
        QMouseEvent e(type, inWindow, inWindow, window->mapToGlobal(inWindow), button, held, Qt::NoModifier);
        QApplication::sendEvent(window, &e);
    }

    qreal scale = 1;
    int lineWidth = 1;
    QRgb dark = 0, base = 0;
    QPointF corner; // the grid's top left corner on the device, unrounded
    Axis columns, rows;
};

TEST_F(Scaled, LinesCellsAndFrameInWholeDevicePixels)
{
    ZUFALL(A, 31);
    grid->Repaint();
    deliverEvents();
    const QImage image = picture();
    ASSERT_TRUE(readLayout(image));
    SCOPED_TRACE("scale " + std::to_string(scale));

    // Each ring of the frame is as wide as a grid line, on either axis.
    EXPECT_EQ(columns.frame, grid->frameWidth() * lineWidth);
    EXPECT_EQ(rows.frame, grid->frameWidth() * lineWidth);
    EXPECT_TRUE(evenRuns(columns, lineWidth)) << "across";
    EXPECT_TRUE(evenRuns(rows, lineWidth)) << "down";
    // Together the cells take the room of 80 x 24 cells at the scale, to
    // the pixel.
    EXPECT_NEAR(columns.begin.back() - columns.begin.front(), Columns * 10 * scale, 1);
    EXPECT_NEAR(rows.begin.back() - rows.begin.front(), Rows * 20 * scale, 1);

    EXPECT_TRUE(showsA(image));
    EXPECT_EQ(paintedByPainter(), image) << "the painter draws other pixels than the canvas";
}

// The first and the last device pixel of each cell along a row and down a
// column, at all four corners of the cell, with the pointer at a pixel's
// corner and at its centre: a press there selects that cell and no other.
TEST_F(Scaled, PointerOnAnyPixelOfACellSelectsIt)
{
    grid->Repaint();
    deliverEvents();
    ASSERT_TRUE(readLayout(picture()));
    Cells cells;
    for (int c = 0; c < Columns; ++c)
        cells.emplace_back(c, 9);
    for (int r = 0; r < Rows; ++r)
        cells.emplace_back(53, r);
    for (auto [c, r] : cells)
        for (int x : {columns.begin[c], columns.begin[c + 1] - 1})
            for (int y : {rows.begin[r], rows.begin[r + 1] - 1})
                for (bool centre : {false, true}) {
                    SCOPED_TRACE("cell " + std::to_string(c) + ", " + std::to_string(r) + ", pixel "
                        + std::to_string(x) + ", " + std::to_string(y) + (centre ? ", centre" : ", corner"));
                    Targets targets(grid);
                    mouseOn(QEvent::MouseButtonPress, {x, y}, centre, Qt::LeftButton, Qt::LeftButton);
                    mouseOn(QEvent::MouseButtonRelease, {x, y}, centre, Qt::LeftButton, Qt::NoButton);
                    ASSERT_EQ(targets.list, (Cells {{c, r}}));
                }

    // Just outside the cells: the frame before them, the plain strip after.
    Targets targets(grid);
    const int y = rows.begin[4];
    for (int x : {columns.begin.front() - 1, columns.begin.back()}) {
        mouseOn(QEvent::MouseButtonPress, {x, y}, false, Qt::LeftButton, Qt::LeftButton);
        mouseOn(QEvent::MouseButtonRelease, {x, y}, false, Qt::LeftButton, Qt::NoButton);
    }
    EXPECT_TRUE(targets.list.empty());
}

// A drag along a row and one down a column, the pointer reported at the
// first and the last device pixel of each cell in turn, and again in one
// leap from the first cell to the last: each cell is entered once, in
// order, and moving within a cell enters nothing.
TEST_F(Scaled, DragFollowsThePixels)
{
    grid->Repaint();
    deliverEvents();
    ASSERT_TRUE(readLayout(picture()));
    struct Case {
        const char *name;
        std::vector<QPoint> path; // pressed at the first, moved to the rest
        Cells entered;
    };
    std::vector<Case> cases(4);
    const int row = 14, col = 27;
    const int y = rows.begin[row] + 1, x = columns.begin[col + 1] - 2;
    cases[0].name = "along a row, cell by cell";
    cases[1].name = "along a row, in one move";
    cases[2].name = "down a column, cell by cell";
    cases[3].name = "down a column, in one move";
    for (int c = 0; c < Columns; ++c) {
        cases[0].path.insert(cases[0].path.end(), {{columns.begin[c], y}, {columns.begin[c + 1] - 1, y}});
        cases[0].entered.emplace_back(c, row);
        cases[1].entered.emplace_back(c, row);
    }
    cases[1].path = {{columns.begin.front(), y}, {columns.begin.back() - 1, y}};
    for (int r = 0; r < Rows; ++r) {
        cases[2].path.insert(cases[2].path.end(), {{x, rows.begin[r]}, {x, rows.begin[r + 1] - 1}});
        cases[2].entered.emplace_back(col, r);
        cases[3].entered.emplace_back(col, r);
    }
    cases[3].path = {{x, rows.begin.front()}, {x, rows.begin.back() - 1}};
    for (const Case &tc : cases)
        for (bool centre : {false, true}) {
            SCOPED_TRACE(std::string(tc.name) + (centre ? ", pixel centres" : ", pixel corners"));
            Targets targets(grid);
            mouseOn(QEvent::MouseButtonPress, tc.path.front(), centre, Qt::LeftButton, Qt::LeftButton);
            for (std::size_t i = 1; i < tc.path.size(); ++i)
                mouseOn(QEvent::MouseMove, tc.path[i], centre, Qt::NoButton, Qt::LeftButton);
            mouseOn(QEvent::MouseButtonRelease, tc.path.back(), centre, Qt::LeftButton, Qt::NoButton);
            EXPECT_EQ(targets.list, tc.entered);
        }
}

// After each thing a user does that paints part of the grid, the screen
// shows the same pixels as after a full paint, and the painter draws them
// too.
TEST_F(Scaled, PartialPaintsLeaveWhatAFullPaintLeaves)
{
    grid->Repaint();
    deliverEvents();
    ASSERT_TRUE(readLayout(picture()));
    const auto press = [this](int c, int r, int dx, int dy) {
        const QPoint p(dx < 0 ? columns.begin[c + 1] - 1 : columns.begin[c] + dx,
            dy < 0 ? rows.begin[r + 1] - 1 : rows.begin[r] + dy);
        mouseOn(QEvent::MouseButtonPress, p, false, Qt::LeftButton, Qt::LeftButton);
        mouseOn(QEvent::MouseButtonRelease, p, false, Qt::LeftButton, Qt::NoButton);
    };
    struct Case {
        const char *name;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"a tick on random noise", [] { frmMain->Auswerten(); }},
        {"another tick", [] { frmMain->Auswerten(); }},
        {"clicks at cells' first pixels",
            [&] {
                for (int c = 0; c < Columns; c += 7)
                    press(c, c % Rows, 0, 0);
            }},
        {"clicks at cells' last pixels",
            [&] {
                for (int c = 3; c < Columns; c += 5)
                    press(c, (c * 7) % Rows, -1, -1);
            }},
        {"the keys, moving the current cell",
            [&] {
                grid->setFocus();
                for (Qt::Key k : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_End,
                         Qt::Key_PageDown, Qt::Key_Home})
                    QTest::keyClick(grid, k);
            }},
        {"a drag across the grid",
            [&] {
                const QPoint from(columns.begin[2], rows.begin[3]), to(columns.begin[70] + 3, rows.begin[20]);
                mouseOn(QEvent::MouseButtonPress, from, true, Qt::LeftButton, Qt::LeftButton);
                mouseOn(QEvent::MouseMove, to, true, Qt::NoButton, Qt::LeftButton);
                mouseOn(QEvent::MouseButtonRelease, to, true, Qt::LeftButton, Qt::NoButton);
            }},
        {"a tick after the edits", [] { frmMain->Auswerten(); }},
    };
    ZUFALL(A, 41);
    grid->Repaint();
    deliverEvents();
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.name);
        tc.act();
        deliverEvents();
        const QImage partial = picture();
        grid->Repaint();
        deliverEvents();
        const QImage full = picture();
        EXPECT_TRUE(showsA(full));
        if (partial != full) {
            int differ = 0;
            QPoint first(-1, -1);
            for (int y = 0; y < full.height(); ++y)
                for (int x = 0; x < full.width(); ++x)
                    if (partial.pixel(x, y) != full.pixel(x, y)) {
                        if (differ++ == 0)
                            first = {x, y};
                    }
            ADD_FAILURE() << differ << " pixels differ from a full paint, the first at (" << first.x() << ", "
                          << first.y() << ")";
        }
        EXPECT_EQ(paintedByPainter(), full) << "the painter draws other pixels than the canvas";
    }
}

} // namespace
