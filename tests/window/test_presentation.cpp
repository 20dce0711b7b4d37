// "Präsentation" (F11) on screens of several sizes, one screen a process:
// ctest runs these tests on offscreen screens of 1920 x 1080, 3840 x 2160
// and 1024 x 768, and on 1920 x 1080 and 1024 x 768 at a scale of 2. The
// window fills the screen; the grid, the panel and the buttons grow (or
// shrink) by the largest factor at which the grid's cells are whole pixels
// and everything fits; the grid stays crisp, read back from the device
// pixels; the mouse, the wheel and the keys reach the cells they point at;
// F11 again or Escape bring the window back as it was.
#include "fieldcommands.h"
#include "gridpixels.h"
#include "presentation.h"
#include "stepcommands.h"
#include "umain.h"
#include "unittavik.h"
#include "windowtest.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QBackingStore>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace unittavik;

using windowtest::Cells;
using windowtest::Targets;

namespace {

using gridpixels::Axis;

// The cell's width (in widget pixels) the window is to present at on each
// screen, by the screen's size in widget pixels: the window, 1236 x 621 at
// cells 10 pixels wide, scaled by a tenth of it, must fit.
int expectedCell(QSize screen)
{
    const struct {
        QSize screen;
        int cell;
    } table[] = {
        {{1920, 1080}, 15}, // 1854 x 932; at 16, 1978 pixels wide
        {{3840, 2160}, 31}, // 3832 x 1925; at 32, 3955 wide
        {{1024, 768}, 8}, // 989 x 497; at 9, 1112 wide
        {{960, 540}, 7}, // 1920 x 1080 at a scale of 2: 865 x 435; at 8, 989 wide
        {{512, 384}, 4}, // 1024 x 768 at a scale of 2: 494 x 248; at 5, 618 wide
    };
    for (const auto &entry : table)
        if (entry.screen == screen)
            return entry.cell;
    ADD_FAILURE() << "no cell width known for a screen of " << screen.width() << " x " << screen.height();
    return 0;
}

// Lets the platform's window events (the full screen, its end) and what
// they post arrive; no timer runs meanwhile that the test has not stopped.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }
}

// What the window's layout was before it presented: each widget's place and
// font, and the window's own.
struct Layout {
    QRect window, frame;
    QSize minimum, maximum, cell;
    std::vector<QRect> places;
    std::vector<QFont> fonts;
    std::vector<bool> ownFonts; // set on the widget, not taken from its parent

    static Layout of(const TfrmMain *w)
    {
        Layout l {w->geometry(), w->frameGeometry(), w->minimumSize(), w->maximumSize(),
            QSize(w->Spielfeld->defaultColWidth(), w->Spielfeld->defaultRowHeight()), {}, {}, {}};
        for (const QWidget *part : w->findChildren<QWidget *>()) {
            l.places.push_back(part->geometry());
            l.fonts.push_back(part->font());
            l.ownFonts.push_back(part->testAttribute(Qt::WA_SetFont));
        }
        return l;
    }
    bool operator==(const Layout &) const = default;
};

class Presentation : public windowtest::Fixture<> {
public:
    void SetUp() override
    {
        Fixture::SetUp();
        frmMain->tmrAnimation->stop();
        frmMain->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frmMain));
        scale = grid->devicePixelRatioF();
        lineWidth = std::max(1, qRound(scale));
        screen = frmMain->screen()->geometry();
        cell = expectedCell(screen.size());
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(frmMain, key, modifiers);
        settle();
    }

    // The grid's device pixels as the window's backing store holds them,
    // and the cells read from them.
    QImage picture() const
    {
        QPaintDevice *store = frmMain->backingStore()->paintDevice();
        if (store->devType() != QInternal::Image) {
            ADD_FAILURE() << "the window's backing store is no image";
            return {};
        }
        const QPointF corner = QPointF(grid->mapTo(frmMain, QPoint(0, 0))) * scale;
        QImage pixels = static_cast<const QImage *>(store)->copy(
            QRect(QPoint(qRound(corner.x()), qRound(corner.y())), grid->size() * scale));
        pixels.setDevicePixelRatio(1);
        return pixels.convertToFormat(QImage::Format_RGB32);
    }
    ::testing::AssertionResult readLayout(const QImage &image)
    {
        // Pixels well inside cell (0, 0), at any size of a cell.
        return gridpixels::readLayout(
            image, qRound(cell * 0.7 * scale), qRound(cell * 1.2 * scale), columns, rows);
    }

    // A mouse event with the pointer at the top left corner of a device
    // pixel of the grid, sent to the window as the platform sends it.
    void mouseOn(QEvent::Type type, QPoint pixel, Qt::MouseButton button, Qt::MouseButtons held)
    {
        const QPointF corner = QPointF(grid->mapTo(frmMain, QPoint(0, 0))) * scale;
        const QPointF inWindow
            = QPointF(qRound(corner.x()) + pixel.x(), qRound(corner.y()) + pixel.y()) / scale;
        QWindow *window = frmMain->windowHandle();
        QMouseEvent e(type, inWindow, inWindow, window->mapToGlobal(inWindow), button, held, Qt::NoModifier);
        QApplication::sendEvent(window, &e);
    }
    void clickOn(QPoint pixel)
    {
        mouseOn(QEvent::MouseButtonPress, pixel, Qt::LeftButton, Qt::LeftButton);
        mouseOn(QEvent::MouseButtonRelease, pixel, Qt::LeftButton, Qt::NoButton);
    }

    qreal scale = 1;
    int lineWidth = 1;
    QRect screen;
    int cell = 0;
    Axis columns, rows;
};

TEST_F(Presentation, FillsTheScreenAtTheLargestFactor)
{
    const std::vector<int> pixelsBefore = [] {
        std::vector<int> sizes;
        for (QPushButton *b : {frmMain->btnNext, frmMain->btnZufall})
            sizes.push_back(b->font().pixelSize());
        return sizes;
    }();
    press(Qt::Key_F11);
    EXPECT_TRUE(frmMain->isFullScreen());
    EXPECT_EQ(frmMain->geometry(), screen);
    EXPECT_TRUE(frmMain->commands->actPresent->isChecked());
    ASSERT_TRUE(frmMain->presentation->active());
    EXPECT_EQ(grid->defaultColWidth(), cell);
    EXPECT_EQ(grid->defaultRowHeight(), 2 * cell);
    const qreal factor = cell / 10.0;
    EXPECT_DOUBLE_EQ(frmMain->presentation->factor(), factor);
    // The grid and the buttons' captions by the same factor.
    EXPECT_EQ(grid->width(), qRound(809 * factor));
    EXPECT_EQ(frmMain->btnNext->width(), qRound(97 * factor) - qRound(8 * factor));
    EXPECT_EQ(frmMain->btnNext->font().pixelSize(), qRound(pixelsBefore[0] * factor));
    EXPECT_EQ(frmMain->btnZufall->font().pixelSize(), qRound(pixelsBefore[1] * factor));
    // In the middle of the screen: as much room left of the grid as right
    // of the panel, give or take a pixel, and likewise above and below.
    const QRect grid = frmMain->Spielfeld->geometry(), panel = frmMain->pnlBottom->geometry();
    EXPECT_LE(std::abs(grid.left() - (frmMain->width() - 1 - panel.right())), 1);
    EXPECT_LE(std::abs(grid.top() - (frmMain->height() - 1 - panel.bottom())), 1);
}

// Each widget of the window, at any depth, lies inside the screen, none on
// another; the grid shows all its cells, the buttons their whole captions
// and the panel its lines.
TEST_F(Presentation, EverythingInsideTheScreenAndWhole)
{
    // A run that has ended, at a pace other than the usual, so that the
    // panel shows all its lines.
    frmMain->btnStoppClick();
    frmMain->steps->actSlower->trigger();
    RAUM one;
    clearField(one);
    one(10, 5) = true;
    frmMain->session.change([&] { copyField(one, A); });
    for (int i = 0; i < 2; ++i)
        frmMain->Auswerten();
    press(Qt::Key_F11);
    ASSERT_TRUE(frmMain->presentation->active());
    for (const QWidget *part : frmMain->findChildren<QWidget *>()) {
        if (part->isWindow() || !part->isVisibleTo(frmMain))
            continue;
        const QRect global(part->mapToGlobal(QPoint(0, 0)), part->size());
        EXPECT_TRUE(screen.contains(global))
            << part->metaObject()->className() << " " << part->objectName().toStdString();
    }
    const QList<QWidget *> apart = {frmMain->Spielfeld, frmMain->pnlRun, frmMain->pnlBottom};
    for (const QWidget *a : apart)
        for (const QWidget *b : apart)
            if (a != b) {
                EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                    << a->objectName().toStdString() << " on " << b->objectName().toStdString();
            }

    EXPECT_TRUE(
        grid->contentsRect().contains(grid->cellRect(0, 0).united(grid->cellRect(Columns - 1, Rows - 1))));
    for (QPushButton *button :
        {frmMain->btnNext, frmMain->btnStart, frmMain->btnStopp, frmMain->btnLeer, frmMain->btnZufall}) {
        SCOPED_TRACE(button->text().toStdString());
        EXPECT_TRUE(frmMain->pnlBottom->contentsRect().contains(button->geometry()));
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect contents
            = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        EXPECT_LE(button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width(), contents.width());
    }
    TRunLines *lines = frmMain->pnlRun->linesShown;
    ASSERT_EQ(lines->lines().size(), TRunLines::count);
    EXPECT_LE(lines->sizeHint().height(), lines->height());
    EXPECT_LE(lines->sizeHint().width(), lines->width()) << "room for the longest words";
    for (int i = 0; i < TRunLines::count; ++i)
        EXPECT_LE(lines->fontMetrics().horizontalAdvance(lines->lines().value(i)), lines->lineRect(i).width())
            << i;
    TRunPlot *plot = frmMain->pnlRun->plot;
    EXPECT_GE(plot->height(), plot->minimumSizeHint().height());
    EXPECT_GE(plot->width(), plot->minimumSizeHint().width());
    // The legend in the plot's own font, as large as the lines above: its
    // first entry's ink as wide as the font sets the words.
    const QImage picture = plot->grab().toImage();
    const qreal r = picture.devicePixelRatio(); // device pixels per widget pixel
    const QFontMetrics fm = plot->fontMetrics();
    const int line = fm.height();
    const int left = fm.horizontalAdvance(QStringLiteral("1920")) + line / 2 + 2 * line + line / 2;
    const QColor base = plot->palette().color(QPalette::Base);
    int first = picture.width(), last = -1;
    for (int y = qRound(line / 4 * r); y < qRound((line / 4 + line) * r); ++y)
        for (int x = qRound(left * r); x < picture.width() * 3 / 4; ++x)
            if (picture.pixelColor(x, y) != base) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    const qreal inked = (last - first + 1) / r;
    const int words = fm.horizontalAdvance(QStringLiteral("lebendige Zellen (links)"));
    EXPECT_GE(inked, words * 0.8) << "the legend is set smaller than the plot's font";
    EXPECT_LE(inked, words * 1.1);
}

// Every cell the same whole number of device pixels, every line one
// device pixel wide at a scale of 1 (as wide as the scale otherwise), each
// cell where the grid says it is (which is where a screen reader's cell
// lies), and the field shown as A holds it.
TEST_F(Presentation, GridStaysCrisp)
{
    ZUFALL(A, 17);
    press(Qt::Key_F11);
    grid->Repaint();
    settle();
    const QImage image = picture();
    ASSERT_TRUE(readLayout(image));
    const int pixels = cell * lineWidth; // at a whole scale
    for (const Axis *axis : {&columns, &rows}) {
        const int step = axis == &columns ? pixels : 2 * pixels;
        for (int c = 0; c < axis->cells(); ++c) {
            EXPECT_EQ(axis->begin[c + 1] - axis->begin[c], step) << "cell " << c;
            EXPECT_EQ(axis->begin[c + 1] - axis->line[c], lineWidth) << "line of cell " << c;
        }
    }
    for (int c = 0; c < Columns; ++c)
        EXPECT_EQ(qRound(grid->cellRect(c, 0).left() * scale), columns.begin[c]) << c;
    for (int r = 0; r < Rows; ++r)
        EXPECT_EQ(qRound(grid->cellRect(0, r).top() * scale), rows.begin[r]) << r;
    RAUM shown;
    ASSERT_TRUE(gridpixels::readField(image, columns, rows, shown));
    for (int r = 1; r <= Rows; ++r)
        for (int c = 1; c <= Columns; ++c)
            ASSERT_EQ(shown(c, r), A(c, r)) << c << ", " << r;
}

// A press on the first and the last device pixel of cells along a row and
// down a column selects that cell; a drag along a row enters each cell
// once; the wheel and the keys move as in the window; Alt+Z still draws
// a random field.
TEST_F(Presentation, MouseWheelAndKeysReachTheRightCells)
{
    press(Qt::Key_F11);
    grid->Repaint();
    settle();
    ASSERT_TRUE(readLayout(picture()));
    Cells cells;
    for (int c = 0; c < Columns; c += 3)
        cells.emplace_back(c, 11);
    for (int r = 0; r < Rows; ++r)
        cells.emplace_back(61, r);
    for (auto [c, r] : cells)
        for (int x : {columns.begin[c], columns.begin[c + 1] - 1})
            for (int y : {rows.begin[r], rows.begin[r + 1] - 1}) {
                SCOPED_TRACE("cell " + std::to_string(c) + ", " + std::to_string(r));
                Targets targets(grid);
                clickOn({x, y});
                ASSERT_EQ(targets.list, (Cells {{c, r}}));
            }
    {
        Targets targets(grid);
        const int y = rows.begin[6] + 1;
        mouseOn(QEvent::MouseButtonPress, {columns.begin[0], y}, Qt::LeftButton, Qt::LeftButton);
        for (int c = 0; c < Columns; ++c)
            mouseOn(QEvent::MouseMove, {columns.begin[c + 1] - 1, y}, Qt::NoButton, Qt::LeftButton);
        mouseOn(QEvent::MouseButtonRelease, {columns.begin[Columns] - 1, y}, Qt::LeftButton, Qt::NoButton);
        Cells row;
        for (int c = 0; c < Columns; ++c)
            row.emplace_back(c, 6);
        EXPECT_EQ(targets.list, row);
    }
    grid->setFocus();
    for (const windowtest::Move &move : windowtest::moves()) {
        SCOPED_TRACE(move.name);
        clickOn({columns.begin[move.from.x()], rows.begin[move.from.y()]});
        ASSERT_EQ(grid->currentCell(), move.from);
        move.act();
        EXPECT_EQ(grid->currentCell(), move.to);
    }
    clearField(A);
    press(Qt::Key_Z, Qt::AltModifier);
    EXPECT_TRUE(frmMain->presentation->active());
    int alive = 0;
    for (int r = 1; r <= Rows; ++r)
        for (int c = 1; c <= Columns; ++c)
            alive += A(c, r);
    EXPECT_GT(alive, 0) << "Alt+Z drew no random field";
}

// A screen reader finds each cell where it is shown, at its new size, and
// hears the same names as in the window: the table, its cells, the
// buttons.
TEST_F(Presentation, AScreenReaderFindsTheCellsWhereTheyAreShown)
{
    QAccessible::setActive(true);
    ZUFALL(A, 29);
    press(Qt::Key_F11);
    ASSERT_TRUE(frmMain->presentation->active());
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(grid);
    ASSERT_TRUE(table && table->tableInterface());
    EXPECT_EQ(table->text(QAccessible::Name), "Feld");
    EXPECT_EQ(table->rect(), QRect(grid->mapToGlobal(QPoint(0, 0)), grid->size()));
    for (int r = 0; r < Rows; r += 5)
        for (int c = 0; c < Columns; c += 7) {
            SCOPED_TRACE(std::to_string(c) + ", " + std::to_string(r));
            QAccessibleInterface *one = table->tableInterface()->cellAt(r, c);
            ASSERT_TRUE(one);
            const QRect rect = one->rect();
            EXPECT_EQ(rect, QRect(grid->mapToGlobal(grid->cellRect(c, r).topLeft()), QSize(cell, 2 * cell)));
            EXPECT_TRUE(screen.contains(rect));
            EXPECT_EQ(table->childAt(rect.center().x(), rect.center().y()), one);
            EXPECT_EQ(one->text(QAccessible::Name), A(c + 1, r + 1) ? "lebendig" : "tot");
        }
    const std::pair<QPushButton *, const char *> buttons[]
        = {{frmMain->btnNext, "Nächster Zeittakt"}, {frmMain->btnZufall, "Zufall"}};
    for (auto [button, name] : buttons)
        EXPECT_EQ(
            QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name), QString::fromUtf8(name));
    press(Qt::Key_F11);
    QAccessible::setActive(false);
}

// F11 again, Escape, or the menu's item: the window comes back at its
// place and size, its widgets and fonts as they were, the grid's cells
// 10 x 20 again and drawn so; Escape outside does nothing.
TEST_F(Presentation, LeavingRestoresTheWindow)
{
    ZUFALL(A, 23);
    grid->Repaint();
    settle();
    const Layout before = Layout::of(frmMain);
    press(Qt::Key_Escape);
    EXPECT_EQ(Layout::of(frmMain), before) << "Escape outside Präsentation changed the window";
    const struct {
        const char *name;
        std::function<void()> leave;
    } ways[] = {
        {"F11", [this] { press(Qt::Key_F11); }},
        {"Escape", [this] { press(Qt::Key_Escape); }},
        {"the menu",
            [&before] {
                frmMain->commands->actPresent->trigger();
                // The window asks for its place and size itself, before the
                // platform says anything: on a bare X server nothing else
                // would give them back.
                EXPECT_EQ(frmMain->geometry(), before.window) << "before the platform's events";
                settle();
            }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        press(Qt::Key_F11);
        ASSERT_TRUE(frmMain->presentation->active());
        ASSERT_NE(Layout::of(frmMain), before);
        way.leave();
        EXPECT_FALSE(frmMain->presentation->active());
        EXPECT_FALSE(frmMain->isFullScreen());
        EXPECT_FALSE(frmMain->commands->actPresent->isChecked());
        EXPECT_EQ(Layout::of(frmMain), before);
        EXPECT_EQ(frmMain->geometry(), before.window);
        EXPECT_EQ(frmMain->frameGeometry(), before.frame);
        grid->Repaint();
        settle();
        cell = 10;
        const QImage image = picture();
        ASSERT_TRUE(readLayout(image));
        RAUM shown;
        ASSERT_TRUE(gridpixels::readField(image, columns, rows, shown));
        EXPECT_EQ(columns.begin[1] - columns.begin[0], qRound(10 * scale));
        cell = expectedCell(screen.size());
    }
}

} // namespace
