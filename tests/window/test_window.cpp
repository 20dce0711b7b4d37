// The main window on the offscreen platform: its layout, the picture on
// screen against the field A, the handlers and the grid input.
#include "fieldcommands.h"
#include "model.h"
#include "runpanel.h"
#include "umain.h"
#include "unittavik.h"
#include "windowtest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace unittavik;
using model::alive;
using model::equal;

using windowtest::Cells;
using windowtest::centre;
using windowtest::click;
using windowtest::deliverEvents;
using windowtest::mouse;
using windowtest::pictureShowsA;
using windowtest::Targets;

namespace {

class Window : public windowtest::Fixture<> {};

// What the screen shows of a widget of the window: what was painted, not a
// fresh paint as QWidget::grab() would make.
QImage shownOnScreen(const QWidget *widget)
{
    const QRect on(widget->mapTo(frmMain, QPoint(0, 0)), widget->size());
    return frmMain->screen()
        ->grabWindow(frmMain->windowHandle()->winId(), on.x(), on.y(), on.width(), on.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

int differingPixels(const QImage &a, const QImage &b)
{
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    return differing;
}

TEST_F(Window, LayoutAsDescribed)
{
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    EXPECT_EQ(frmMain->objectName(), "frmMain");
    EXPECT_EQ(frmMain->windowTitle(), "tavik");
    EXPECT_EQ(frmMain->pos(), QPoint(413, 201));
    EXPECT_EQ(frmMain->size(), QSize(1236, 621));
    EXPECT_EQ(frmMain->minimumSize(), frmMain->maximumSize()) << "fixed size";
    EXPECT_FALSE(frmMain->windowFlags() & Qt::WindowMaximizeButtonHint);

    struct Piece {
        QWidget *widget;
        const char *name;
        QWidget *parent;
        QRect geometry;
        const char *text;
    };
    const Piece pieces[] = {
        {frmMain->pnlBottom, "pnlBottom", frmMain, {0, 569, 1236, 52}, nullptr},
        {frmMain->btnNext, "btnNext", frmMain->pnlBottom, {8, 6, 89, 33}, "&Nächster Zeittakt"},
        {frmMain->btnStart, "btnStart", frmMain->pnlBottom, {110, 6, 89, 33}, "&Start"},
        {frmMain->btnStopp, "btnStopp", frmMain->pnlBottom, {206, 5, 89, 33}, "Sto&pp"},
        {frmMain->btnLeer, "btnLeer", frmMain->pnlBottom, {310, 5, 89, 33}, "&leer"},
        {frmMain->btnZufall, "btnZufall", frmMain->pnlBottom, {408, 5, 89, 33}, "&Zufall"},
        {grid, "Spielfeld", frmMain, {0, 0, 809, 488}, nullptr},
    };
    for (const Piece &t : pieces) {
        EXPECT_EQ(t.widget->objectName(), t.name);
        EXPECT_EQ(t.widget->parentWidget(), t.parent) << t.name;
        EXPECT_EQ(t.widget->geometry(), t.geometry) << t.name;
        if (auto *button = qobject_cast<QPushButton *>(t.widget)) {
            EXPECT_EQ(button->text(), QString::fromUtf8(t.text));
            EXPECT_LE(button->sizeHint().width(), button->width()) << t.name << ": the caption must fit";
            EXPECT_LE(button->sizeHint().height(), button->height()) << t.name;
        }
    }

    // Tab order: the buttons from left to right, then the grid.
    const QWidget *chain[] = {
        frmMain->btnNext, frmMain->btnStart, frmMain->btnStopp, frmMain->btnLeer, frmMain->btnZufall, grid};
    for (std::size_t i = 0; i + 1 < std::size(chain); ++i)
        EXPECT_EQ(chain[i]->nextInFocusChain(), chain[i + 1]) << i;

    EXPECT_EQ(grid->colCount(), Columns);
    EXPECT_EQ(grid->rowCount(), Rows);
    EXPECT_EQ(grid->cellRect(0, 0).size(), QSize(10, 20));
    EXPECT_TRUE(grid->contentsRect().contains(grid->cellRect(Columns - 1, Rows - 1)))
        << "every cell visible at once";

    EXPECT_EQ(frmMain->tmrAnimation->interval(), 40);
    EXPECT_TRUE(frmMain->running()) << "the animation runs from creation";
    EXPECT_TRUE(frmMain->tmrAnimation->isActive()) << "and ticks till it finds the field still";
}

// The run panel, with every line it can show, is whole and legible in the
// free space right of the grid, under the look of the process (a style
// sheet, a font resolution) with its own palette and with a dark one: every
// line fits, the plot keeps its room, and it paints in the palette's
// colours. Where TAVIK_KEEP_SCREENSHOTS names a folder, the screen's picture
// of the window in each palette goes there.
TEST_F(Window, RunPanelWholeAndLegible)
{
    frmMain->btnStoppClick();
    RAUM one;
    clearField(one);
    one(10, 5) = true;
    frmMain->session.change([&] { copyField(one, A); });
    for (int i = 0; i < 2; ++i)
        frmMain->Auswerten();
    TRunPanel *panel = frmMain->pnlRun;
    ASSERT_EQ(panel->lines().size(), 5) << panel->text().toStdString();

    QPalette dark;
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        dark.setColor(group, QPalette::Window, QColor(0x30, 0x30, 0x30));
        dark.setColor(group, QPalette::WindowText, QColor(0xee, 0xee, 0xee));
        dark.setColor(group, QPalette::Base, QColor(0x1c, 0x1c, 0x1c));
        dark.setColor(group, QPalette::Text, QColor(0xf0, 0xf0, 0xb0));
    }
    const struct {
        const char *name;
        QPalette palette;
    } looks[] = {{"own", frmMain->palette()}, {"dark", dark}};
    for (const auto &look : looks) {
        SCOPED_TRACE(look.name);
        frmMain->setPalette(look.palette);
        deliverEvents();
        // Right of the grid, above the buttons' panel.
        const QRect free(grid->geometry().right() + 1, 0, frmMain->width() - grid->geometry().right() - 1,
            frmMain->pnlBottom->y());
        EXPECT_TRUE(free.contains(panel->geometry())) << "the panel keeps to the free space";
        TRunLines *lines = panel->linesShown;
        EXPECT_TRUE(panel->rect().contains(lines->geometry()));
        EXPECT_LE(lines->sizeHint().height(), lines->height());
        for (int i = 0; i < TRunLines::count; ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(lines->rect().contains(lines->lineRect(i)));
            EXPECT_LE(
                lines->fontMetrics().horizontalAdvance(lines->lines().value(i)), lines->lineRect(i).width());
        }
        EXPECT_LE(lines->geometry().bottom(), panel->plot->geometry().top()) << "the lines above the plot";
        TRunPlot *plot = panel->plot;
        EXPECT_TRUE(panel->rect().contains(plot->geometry()));
        EXPECT_GE(plot->height(), plot->minimumSizeHint().height());
        EXPECT_GE(plot->width(), plot->minimumSizeHint().width());
        // The curves and the end's mark lie inside the plot.
        for (std::size_t g = 0; g < plot->series().size(); ++g) {
            EXPECT_TRUE(plot->rect().contains(plot->alivePoint(g).toPoint())) << g;
            EXPECT_TRUE(plot->rect().contains(plot->boundaryPoint(g).toPoint())) << g;
        }
        EXPECT_FALSE(std::isnan(plot->endX()));

        // The plot's picture: its background the palette's base, its ink
        // the palette's text.
        const QImage picture = plot->grab().toImage();
        const QColor base = plot->palette().color(QPalette::Base),
                     ink = plot->palette().color(QPalette::Text);
        EXPECT_EQ(picture.pixelColor(1, 1), base);
        int inked = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                inked += picture.pixelColor(x, y) == ink;
        EXPECT_GT(inked, 100) << "the legend, the axes and the curves in the text colour";

        if (const QString folder = qEnvironmentVariable("TAVIK_KEEP_SCREENSHOTS"); !folder.isEmpty()) {
            QTest::qWait(200);
            frmMain->screen()
                ->grabWindow(frmMain->windowHandle()->winId())
                .save(folder + QStringLiteral("/window-%1-ended.png").arg(QString::fromLatin1(look.name)));
        }
    }
    // The dark look during a run, to look at.
    if (const QString folder = qEnvironmentVariable("TAVIK_KEEP_SCREENSHOTS"); !folder.isEmpty()) {
        frmMain->btnZufall->click();
        frmMain->btnStart->click();
        QTest::qWait(300);
        frmMain->screen()
            ->grabWindow(frmMain->windowHandle()->winId())
            .save(folder + QStringLiteral("/window-dark-running.png"));
    }
}

// The panel's lines are drawn from pieces laid out once, and a tick paints
// again only what changed. What the screen shows after each change must be
// the pixels the whole lines give when drawn as text, in the sizes a user
// may have: numbers growing and shrinking by a digit, words changing, and
// the last line coming and going.
TEST_F(Window, RunLinesLookAsWholeText)
{
    frmMain->btnStoppClick();
    TRunLines *lines = frmMain->pnlRun->linesShown;
    const QString state = QStringLiteral("angehalten");
    const QList<QStringList> ticks = {
        {state, QStringLiteral("Generation 9"), QStringLiteral("1920 von 1920 Zellen lebendig"),
            QStringLiteral("keine Zelle geändert")},
        {state, QStringLiteral("Generation 10"), QStringLiteral("1711 von 1920 Zellen lebendig"),
            QStringLiteral("1 Zelle geändert")},
        {state, QStringLiteral("Generation 11"), QStringLiteral("97 von 1920 Zellen lebendig"),
            QStringLiteral("1614 Zellen geändert"), QStringLiteral("Periode 2 seit Generation 11")},
        {QStringLiteral("Animation läuft"), QStringLiteral("Generation 1234567890"),
            QStringLiteral("0 von 1920 Zellen lebendig"), QStringLiteral("97 Zellen geändert")},
    };
    const QFont before = lines->font();
    for (const int pixels : {13, 16, 23}) {
        SCOPED_TRACE(pixels);
        QFont font = before;
        font.setPixelSize(pixels);
        lines->setFont(font);
        for (const QStringList &shown : ticks) {
            SCOPED_TRACE(shown.join(QStringLiteral(" | ")).toStdString());
            lines->setLines(shown);
            deliverEvents();
            const QImage drawn = shownOnScreen(lines);
            QImage whole(drawn.size(), QImage::Format_RGB32);
            whole.setDevicePixelRatio(frmMain->devicePixelRatio());
            whole.fill(drawn.pixel(drawn.width() - 1, drawn.height() - 1));
            QPainter painter(&whole);
            painter.setFont(lines->font());
            painter.setPen(lines->palette().color(QPalette::WindowText));
            for (int i = 0; i < shown.size(); ++i)
                painter.drawText(
                    QPointF(0, lines->lineRect(i).top() + lines->fontMetrics().ascent()), shown[i]);
            painter.end();
            EXPECT_EQ(differingPixels(drawn, whole), 0);
        }
    }
    lines->setFont(before);
}

// A tick paints only around the plot's new segments; after a run of ticks
// the screen shows what painting the whole plot anew gives.
TEST_F(Window, RunPlotTicksLookAsAWholePaint)
{
    frmMain->btnStoppClick();
    ZUFALL(A, 7);
    frmMain->session.change([] {});
    TRunPlot *plot = frmMain->pnlRun->plot;
    for (int i = 0; i < 12; ++i) {
        frmMain->Auswerten();
        deliverEvents();
    }
    ASSERT_GE(plot->series().size(), 10u);
    const QImage shown = shownOnScreen(plot);
    const QImage whole = plot->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), whole.size());
    EXPECT_EQ(differingPixels(shown, whole), 0);
}

// A mnemonic clicks its button at once, and every press counts, key
// repeats and presses in quick succession included.
TEST_F(Window, MnemonicsClickAtOnceEveryTime)
{
    frmMain->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frmMain));
    frmMain->btnStoppClick();
    const auto alt = [](Qt::Key k) { QTest::keyClick(frmMain, k, Qt::AltModifier); };

    alt(Qt::Key_Z);
    EXPECT_NEAR(alive(A), 960, 160) << "Alt+Z fills at random";
    RAUM expected = A;
    for (int i = 0; i < 5; ++i) {
        alt(Qt::Key_N);
        expected = model::step(expected);
    }
    EXPECT_TRUE(equal(A, expected)) << "five presses of Alt+N, five generations";
    // Alt+N held: the first press and the key repeats that follow it.
    for (int i = 0; i < 8; ++i) {
        QTest::simulateEvent(frmMain, true, Qt::Key_N, Qt::AltModifier, "n", i > 0);
        expected = model::step(expected);
    }
    QTest::simulateEvent(frmMain, false, Qt::Key_N, Qt::AltModifier, "n", false);
    EXPECT_TRUE(equal(A, expected)) << "a press and seven repeats, eight generations";
    alt(Qt::Key_S);
    EXPECT_TRUE(frmMain->running()) << "Alt+S starts";
    EXPECT_TRUE(frmMain->tmrAnimation->isActive());
    alt(Qt::Key_P);
    EXPECT_FALSE(frmMain->running()) << "Alt+P stops";
    EXPECT_FALSE(frmMain->tmrAnimation->isActive());
    alt(Qt::Key_L);
    EXPECT_EQ(alive(A), 0) << "Alt+L clears";
}

// The captions share one face and one size, and each fits its button. The
// face is the narrow one where the machine has it (Debian 12's
// fonts-liberation has it, Debian 13's fonts-liberation-sans-narrow;
// TAVIK_HIDDEN_FACE names it where the test hides it from fontconfig,
// TAVIK_EXPECTED_FACE where it must be there), else a condensed sans, else
// the desktop's sans. The size is 12 pixels, or what a style sheet sets for
// the buttons (TAVIK_SHEET_BUTTON_PX, where the test runs with one), or else
// the largest below that at which every caption fits.
// How wide a button's caption is drawn, and how wide the rectangle its
// style leaves for the caption.
int captionWidth(const QPushButton *button)
{
    return button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width();
}

int contentsWidth(const QPushButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
}

TEST_F(Window, CaptionsFitTheirButtons)
{
    const QStringList installed = QFontDatabase::families();
    const bool narrow = installed.contains("Liberation Sans Narrow");
    if (qEnvironmentVariable("TAVIK_HIDDEN_FACE") == "Liberation Sans Narrow") {
        ASSERT_FALSE(narrow) << "the narrow face is not hidden";
    }
    if (const QString expected = qEnvironmentVariable("TAVIK_EXPECTED_FACE"); !expected.isEmpty()) {
        ASSERT_TRUE(installed.contains(expected)) << expected.toStdString() << " is not installed";
    }
    const QString face = narrow ? QStringLiteral("Liberation Sans Narrow")
        : installed.contains("DejaVu Sans Condensed")
        ? QStringLiteral("DejaVu Sans Condensed")
        : QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
    const int start = qEnvironmentVariableIsSet("TAVIK_SHEET_BUTTON_PX")
        ? qEnvironmentVariableIntValue("TAVIK_SHEET_BUTTON_PX")
        : 12;

    QPushButton *const buttons[]
        = {frmMain->btnNext, frmMain->btnStart, frmMain->btnStopp, frmMain->btnLeer, frmMain->btnZufall};
    const QFontInfo first(buttons[0]->font());
    for (QPushButton *button : buttons) {
        SCOPED_TRACE(button->objectName().toStdString());
        const QFontInfo info(button->font());
        EXPECT_EQ(info.family(), face);
        EXPECT_EQ(info.pixelSize(), first.pixelSize()) << "one size for all";
        EXPECT_LE(button->sizeHint().width(), button->width())
            << info.family().toStdString() << " at " << info.pixelSize() << " pixels";
        EXPECT_LE(captionWidth(button), contentsWidth(button))
            << "the whole caption within what the style leaves for it, at " << info.pixelSize() << " pixels";
        EXPECT_LE(button->sizeHint().height(), button->height());
    }
    EXPECT_LE(first.pixelSize(), start);
    EXPECT_GE(first.pixelSize(), 6);
    if (narrow && start == 12) {
        EXPECT_EQ(first.pixelSize(), 12);
    } else if (first.pixelSize() < start) {
        // The largest size that fits: one pixel more, and a caption would not.
        // A sheet that sets the size yields only to a sheet of the button's own.
        const QFont chosen = buttons[0]->font();
        QFont larger = chosen;
        larger.setPixelSize(chosen.pixelSize() + 1);
        bool oneTooWide = false;
        for (QPushButton *button : buttons) {
            const QString own = button->styleSheet();
            if (start != 12)
                button->setStyleSheet(QString("QPushButton { font-size: %1px }").arg(larger.pixelSize()));
            button->setFont(larger);
            oneTooWide = oneTooWide || button->sizeHint().width() > button->width()
                || captionWidth(button) > contentsWidth(button);
            button->setStyleSheet(own);
            button->setFont(chosen);
        }
        EXPECT_TRUE(oneTooWide) << first.pixelSize() + 1 << " pixels would fit as well";
    }
}

// Each handler, in both timer states: what it does to A, B and the timer, and
// that the screen shows A right after it.
TEST_F(Window, EveryHandlerLeavesThePictureShowingA)
{
    struct Case {
        const char *name;
        std::function<void(Window &)> act;
        // Given A and B before, what A must be after; B is checked the same way.
        std::function<RAUM(const RAUM &, const RAUM &)> expectA;
        std::function<RAUM(const RAUM &, const RAUM &)> expectB;
        int timer; // the animation after it: -1 unchanged, 0 stopped, 1 running
    };
    const auto empty = [](const RAUM &, const RAUM &) {
        RAUM r;
        clearField(r);
        return r;
    };
    const auto oldA = [](const RAUM &a, const RAUM &) { return a; };
    const auto oldB = [](const RAUM &, const RAUM &b) { return b; };
    const auto step = [](const RAUM &a, const RAUM &) { return model::step(a); };
    const auto inverted = [](int x, int y) {
        return [x, y](const RAUM &a, const RAUM &) {
            RAUM r = a;
            r(x, y) = !r(x, y);
            return r;
        };
    };
    const Case cases[] = {
        {"btnNext", [](Window &) { QTest::mouseClick(frmMain->btnNext, Qt::LeftButton); }, step, step, -1},
        {"btnStart", [](Window &) { QTest::mouseClick(frmMain->btnStart, Qt::LeftButton); }, oldA, oldB, 1},
        {"btnStopp", [](Window &) { QTest::mouseClick(frmMain->btnStopp, Qt::LeftButton); }, oldA, oldB, 0},
        {"btnLeer", [](Window &) { QTest::mouseClick(frmMain->btnLeer, Qt::LeftButton); }, empty, empty, -1},
        {"press on a cell", [](Window &) { click(17, 9); }, inverted(18, 10), oldB, -1},
        {"press on the current cell", [](Window &) { click(0, 0); }, inverted(1, 1), oldB, -1},
    };
    for (bool running : {true, false})
        for (const Case &tc : cases) {
            SCOPED_TRACE(std::string(tc.name) + (running ? ", running" : ", stopped"));
            running ? frmMain->btnStartClick() : frmMain->btnStoppClick();
            click(0, 0); // the top left cell is the current one
            ZUFALL(A, 11);
            ZUFALL(B, 12);
            grid->Repaint();
            const RAUM a = A, b = B;
            tc.act(*this);
            deliverEvents();
            EXPECT_TRUE(equal(A, tc.expectA(a, b)));
            EXPECT_TRUE(equal(B, tc.expectB(a, b)));
            EXPECT_EQ(frmMain->running(), tc.timer < 0 ? running : tc.timer == 1);
            EXPECT_TRUE(pictureShowsA());
        }

    // The random fill draws afresh into A and leaves B alone.
    for (bool running : {true, false}) {
        SCOPED_TRACE(running ? "btnZufall, running" : "btnZufall, stopped");
        running ? frmMain->btnStartClick() : frmMain->btnStoppClick();
        clearField(A);
        ZUFALL(B, 12);
        const RAUM b = B;
        QTest::mouseClick(frmMain->btnZufall, Qt::LeftButton);
        deliverEvents();
        EXPECT_NEAR(alive(A), 960, 160);
        EXPECT_TRUE(equal(B, b));
        EXPECT_EQ(frmMain->running(), running);
        EXPECT_TRUE(pictureShowsA());
    }
}

TEST_F(Window, StartsEmptyAndTicksShowEachGeneration)
{
    EXPECT_EQ(alive(A), 0);
    EXPECT_EQ(alive(B), 0);
    deliverEvents();
    EXPECT_TRUE(pictureShowsA()) << "all white at start-up";

    // A 3 x 3 block: a plus sign, its centre, then nothing.
    for (int x = 40; x <= 42; ++x)
        for (int y = 10; y <= 12; ++y)
            A(x, y) = true;
    grid->Repaint(); // as clicks on the cells would have shown them
    const RAUM plus = model::step(A), centreOnly = model::step(plus);
    // Each tick as it ends, however many come between two looks of the
    // test: the generation it computed, and whether the screen shows it.
    struct Tick {
        RAUM a;
        bool shown;
    };
    std::vector<Tick> ticks;
    const auto record = [&] { ticks.push_back({A, bool(pictureShowsA())}); };
    const QMetaObject::Connection watch = QObject::connect(frmMain->tmrAnimation, &QTimer::timeout, record);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks.size() >= 3; }, 10000)) << "the timer steps";
    QObject::disconnect(watch);
    const RAUM empty {};
    const RAUM *expected[] = {&plus, &centreOnly, &empty};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("tick " + std::to_string(i + 1));
        EXPECT_TRUE(equal(ticks[i].a, *expected[i]));
        EXPECT_TRUE(ticks[i].shown) << "the tick shows the generation it computed";
    }
    EXPECT_TRUE(pictureShowsA());
}

// Counts the paints a widget gets, and the cells the grid has drawn since
// it was made.
class Paints : public QObject {
public:
    explicit Paints(TDrawGrid *grid)
        : grid(grid)
    {
        grid->installEventFilter(this);
        connection = QObject::connect(grid, &TDrawGrid::drawCell,
            [this](int c, int r, const QRect &, TGridDrawState) { drawn.emplace_back(c, r); });
    }
    ~Paints() override
    {
        grid->removeEventFilter(this);
        QObject::disconnect(connection);
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        paints += e->type() == QEvent::Paint;
        return false;
    }

    TDrawGrid *grid;
    int paints = 0;
    std::vector<std::pair<int, int>> drawn;
    QMetaObject::Connection connection;
};

// A tick paints the cells the step changed, each once, and no other, before
// it returns: none at all where nothing changed, and the picture is right
// however scattered the changes are.
TEST_F(Window, TickPaintsOnlyTheCellsThatChanged)
{
    frmMain->btnStoppClick();
    const auto cells = [](std::vector<std::pair<int, int>> live) {
        return [live](RAUM &f) {
            for (auto [x, y] : live)
                f(x, y) = true;
        };
    };
    struct Case {
        const char *name;
        std::function<void(RAUM &)> fill;
    };
    const Case cases[] = {
        {"an empty field", [](RAUM &) {}},
        {"a still shape: a 4 x 4 block without its corners",
            cells({{11, 5}, {12, 5}, {10, 6}, {11, 6}, {12, 6}, {13, 6}, {10, 7}, {11, 7}, {12, 7}, {13, 7},
                {11, 8}, {12, 8}})},
        {"a checkerboard",
            [](RAUM &f) {
                for (int x = 1; x <= Columns; ++x)
                    for (int y = 1; y <= Rows; ++y)
                        f(x, y) = (x + y) % 2 == 0;
            }},
        {"a single cell", cells({{30, 12}})},
        {"a 3 x 3 block across the corner of the torus",
            cells({{80, 24}, {1, 24}, {2, 24}, {80, 1}, {1, 1}, {2, 1}, {80, 2}, {1, 2}, {2, 2}})},
        {"single cells three apart",
            [](RAUM &f) {
                for (int x = 1; x + 2 <= Columns; x += 3)
                    for (int y = 1; y + 2 <= Rows; y += 3)
                        f(x, y) = true;
            }},
        {"stripes, every cell of which flips",
            [](RAUM &f) {
                for (int x = 1; x <= Columns; x += 2)
                    for (int y = 1; y <= Rows; ++y)
                        f(x, y) = true;
            }},
        {"random noise", [](RAUM &f) { ZUFALL(f, 7); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearField(A);
        c.fill(A);
        grid->Repaint();
        deliverEvents();
        const RAUM before = A, after = model::step(before);
        std::vector<std::pair<int, int>> changed;
        for (int y = 1; y <= Rows; ++y)
            for (int x = 1; x <= Columns; ++x)
                if (before(x, y) != after(x, y))
                    changed.emplace_back(x - 1, y - 1);

        Paints paints(grid);
        frmMain->Auswerten();
        EXPECT_TRUE(equal(A, after));
        EXPECT_TRUE(pictureShowsA()) << "painted before the tick returned";
        deliverEvents();
        std::sort(paints.drawn.begin(), paints.drawn.end(),
            [](auto a, auto b) { return std::pair(a.second, a.first) < std::pair(b.second, b.first); });
        EXPECT_EQ(paints.drawn, changed)
            << paints.drawn.size() << " cells drawn, " << changed.size() << " changed";
        if (changed.empty()) {
            EXPECT_EQ(paints.paints, 0) << "a tick that changes nothing paints nothing";
        }
    }
}

TEST_F(Window, StoppKeepsEditsAndRandomFill)
{
    frmMain->btnStoppClick();
    ZUFALL(A, 5);
    frmMain->Auswerten(); // B now holds the generation of A
    click(3, 3);
    click(4, 3);
    QTest::mouseClick(frmMain->btnZufall, Qt::LeftButton);
    click(5, 3);
    const RAUM edited = A;
    QTest::mouseClick(frmMain->btnStopp, Qt::LeftButton);
    deliverEvents();
    EXPECT_TRUE(equal(A, edited)) << "Stopp must not throw the edits away";
    EXPECT_TRUE(pictureShowsA());
}

TEST_F(Window, DragInvertsEachCellOnceForEveryEntry)
{
    frmMain->btnStoppClick();
    const auto moveHeld = [&](QPoint p) { mouse(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); };
    Targets targets(grid);
    mouse(QEvent::MouseButtonPress, centre(1, 5), Qt::LeftButton, Qt::LeftButton);
    // Wandering inside the pressed cell changes nothing.
    for (QPoint p : {QPoint(0, 0), QPoint(9, 19), QPoint(5, 3)})
        moveHeld(grid->cellRect(1, 5).topLeft() + p);
    // Right across two cells, back into the first of them, down, and left
    // to the edge.
    for (auto [c, r] : Cells {{2, 5}, {2, 5}, {3, 5}, {2, 5}, {2, 6}, {1, 6}, {0, 6}})
        moveHeld(centre(c, r));
    // Out of the cells and back into the same one: a new entry.
    moveHeld(QPoint(-5, centre(0, 6).y()));
    moveHeld(centre(0, 6));
    mouse(QEvent::MouseButtonRelease, centre(0, 6), Qt::LeftButton, Qt::NoButton);
    moveHeld(centre(3, 5)); // no button held any more

    EXPECT_EQ(targets.list, (Cells {{1, 5}, {2, 5}, {3, 5}, {2, 5}, {2, 6}, {1, 6}, {0, 6}, {0, 6}}));
    EXPECT_TRUE(equal(A, targets.expected()));
    deliverEvents();
    EXPECT_TRUE(pictureShowsA());
}

// A quick sweep: the pointer reports positions far apart, and every cell
// the straight path between two of them passes through counts as entered,
// in order. Cells are 10 x 20 pixels, starting at 2, 2 inside the border.
TEST_F(Window, FastDragLeavesNoGaps)
{
    frmMain->btnStoppClick();
    const QPoint corner = grid->cellRect(6, 6).topLeft(); // where cells (5..6, 5..6) meet
    Cells wholeRow;
    std::vector<QPoint> sweep;
    for (int x = centre(0, 4).x(); x < centre(Columns - 1, 4).x() + 25; x += 25)
        sweep.push_back({x, centre(0, 4).y()});
    for (int c = 0; c < Columns; ++c)
        wholeRow.emplace_back(c, 4);
    struct Case {
        const char *name;
        std::vector<QPoint> path; // pressed at the first, moved to the rest
        Cells entered;
    };
    const Case cases[] = {
        {"along a row, 25 pixels an event", sweep, wholeRow},
        {"down a column in one event", {centre(7, 0), centre(7, 23)},
            {{7, 0}, {7, 1}, {7, 2}, {7, 3}, {7, 4}, {7, 5}, {7, 6}, {7, 7}, {7, 8}, {7, 9}, {7, 10}, {7, 11},
                {7, 12}, {7, 13}, {7, 14}, {7, 15}, {7, 16}, {7, 17}, {7, 18}, {7, 19}, {7, 20}, {7, 21},
                {7, 22}, {7, 23}}},
        // From the pixel whose centre lies 4.5 pixels up and left of a
        // corner to the one as far down and right: through the corner
        // exactly, diagonally from one cell into the next.
        {"through a corner", {corner - QPoint(5, 5), corner + QPoint(4, 4)}, {{5, 5}, {6, 6}}},
        // A pixel further down, and the path crosses the row edge first.
        {"beside a corner, below it", {corner - QPoint(5, 5), corner + QPoint(4, 5)},
            {{5, 5}, {5, 6}, {6, 6}}},
        {"beside a corner, right of it", {corner - QPoint(5, 5), corner + QPoint(5, 4)},
            {{5, 5}, {6, 5}, {6, 6}}},
        // A shallow slope: along the row, down a row, along again.
        {"a shallow slope", {centre(10, 10), centre(16, 11)},
            {{10, 10}, {11, 10}, {12, 10}, {13, 10}, {13, 11}, {14, 11}, {15, 11}, {16, 11}}},
        // From the border into the cells, and from the cells out beyond them.
        {"in from the border", {QPoint(0, centre(0, 9).y()), centre(3, 9)}, {{0, 9}, {1, 9}, {2, 9}, {3, 9}}},
        {"out beyond the last column", {centre(77, 2), QPoint(grid->width() + 40, centre(77, 2).y())},
            {{77, 2}, {78, 2}, {79, 2}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Targets targets(grid);
        mouse(QEvent::MouseButtonPress, c.path.front(), Qt::LeftButton, Qt::LeftButton);
        for (std::size_t i = 1; i < c.path.size(); ++i)
            mouse(QEvent::MouseMove, c.path[i], Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, c.path.back(), Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(targets.list, c.entered);
        EXPECT_TRUE(equal(A, targets.expected()));
        deliverEvents();
        EXPECT_TRUE(pictureShowsA());
    }
}

TEST_F(Window, OnlyTheLeftButtonOnACellCounts)
{
    Targets targets(grid);
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        mouse(QEvent::MouseButtonPress, centre(3, 3), button, button);
        mouse(QEvent::MouseMove, centre(4, 3), Qt::NoButton, button);
        mouse(QEvent::MouseButtonRelease, centre(4, 3), button, Qt::NoButton);
    }
    // The border and the plain strip right of and below the cells.
    const QRect cellArea = grid->cellRect(0, 0).united(grid->cellRect(Columns - 1, Rows - 1));
    for (QPoint p : {QPoint(0, 0), QPoint(cellArea.right() + 2, 5), QPoint(5, cellArea.bottom() + 2)}) {
        mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    }
    EXPECT_TRUE(targets.list.empty());
    EXPECT_EQ(alive(A), 0);
}

TEST_F(Window, KeysAndWheelMoveTheCurrentCellAndInvertTheTarget)
{
    frmMain->btnStoppClick();
    for (const windowtest::Move &tc : windowtest::moves()) {
        SCOPED_TRACE(tc.name);
        click(tc.from.x(), tc.from.y());
        ASSERT_EQ(grid->currentCell(), tc.from);
        ZUFALL(A, 3);
        grid->Repaint();
        Targets targets(grid);
        tc.act();
        EXPECT_EQ(grid->currentCell(), tc.to);
        ASSERT_FALSE(targets.list.empty());
        EXPECT_EQ(targets.list.back(), std::pair(tc.to.x(), tc.to.y()));
        EXPECT_TRUE(equal(A, targets.expected()));
        deliverEvents();
        EXPECT_TRUE(pictureShowsA());
    }

    // Half notches of a fine wheel add up to one.
    click(5, 5);
    Targets targets(grid);
    windowtest::wheel(centre(5, 5), -60);
    EXPECT_TRUE(targets.list.empty());
    windowtest::wheel(centre(5, 5), -60);
    EXPECT_EQ(targets.list, (Cells {{5, 6}}));
}

// While the animation runs, a tick that changes nothing puts the timer to
// sleep, and anything that changes A wakes it, so that the next tick comes
// within one interval as before. The user meets the same two states.
TEST_F(Window, TimerSleepsOnAStillFieldAndWakesOnEveryChange)
{
    QTimer *timer = frmMain->tmrAnimation;
    // Delivers the timer's next tick now, if it is awake.
    const auto tick = [timer] {
        if (!timer->isActive())
            return false;
        QTimerEvent e(timer->timerId());
        QCoreApplication::sendEvent(timer, &e);
        return true;
    };
    // A 4 x 4 block without its corners holds.
    const auto still = [] {
        clearField(A);
        for (int x = 30; x <= 33; ++x)
            for (int y = 5; y <= 8; ++y)
                A(x, y) = (x != 30 && x != 33) || (y != 5 && y != 8);
    };
    still();
    ASSERT_TRUE(equal(model::step(A), A));
    grid->Repaint();

    ASSERT_TRUE(tick()) << "the timer runs from creation";
    EXPECT_FALSE(timer->isActive()) << "a tick that changed nothing";
    EXPECT_TRUE(frmMain->running());
    frmMain->btnStartClick();
    EXPECT_FALSE(timer->isActive()) << "Start while running and asleep changes nothing";

    struct Case {
        const char *name;
        std::function<void(Window &)> act;
    };
    const Case cases[] = {
        {"a click on a cell", [](Window &) { click(3, 3); }},
        {"a drag",
            [](Window &) {
                mouse(QEvent::MouseButtonPress, centre(60, 20), Qt::LeftButton, Qt::LeftButton);
                mouse(QEvent::MouseMove, centre(62, 20), Qt::NoButton, Qt::LeftButton);
                mouse(QEvent::MouseButtonRelease, centre(62, 20), Qt::LeftButton, Qt::NoButton);
            }},
        {"a key on the grid", [](Window &w) { QTest::keyClick(w.grid, Qt::Key_Right); }},
        {"the wheel", [](Window &) { windowtest::wheel(centre(5, 5), -120); }},
        {"leer", [](Window &) { QTest::mouseClick(frmMain->btnLeer, Qt::LeftButton); }},
        {"Zufall", [](Window &) { QTest::mouseClick(frmMain->btnZufall, Qt::LeftButton); }},
    };
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.name);
        still();
        grid->Repaint();
        tick();
        ASSERT_FALSE(timer->isActive());
        tc.act(*this);
        EXPECT_TRUE(timer->isActive()) << "the change woke the timer";
        EXPECT_LE(timer->remainingTime(), 40) << "the next tick within one interval";
        // And the tick brings the next generation; with the rest of the
        // generations after it, the timer is asleep again.
        const RAUM before = A;
        ASSERT_TRUE(tick());
        EXPECT_TRUE(equal(A, model::step(before)));
        for (int i = 0; i < 100 && tick();)
            ++i;
        EXPECT_FALSE(timer->isActive()) << "the field froze";
        EXPECT_TRUE(pictureShowsA());
    }

    // Stopp while asleep stops; Start ticks till it finds the field still.
    frmMain->btnStoppClick();
    EXPECT_FALSE(frmMain->running());
    frmMain->btnStartClick();
    EXPECT_TRUE(frmMain->running());
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(tick());
    EXPECT_FALSE(timer->isActive());

    // Vertical stripes flip at every tick: the timer never sleeps on them.
    clearField(A);
    for (int x = 1; x <= Columns; x += 2)
        for (int y = 1; y <= Rows; ++y)
            A(x, y) = true;
    grid->Repaint();
    frmMain->btnNext->click(); // a step by the button wakes the timer as well
    const RAUM period[2] = {model::step(A), A};
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(tick()) << "asleep after " << i << " ticks";
        EXPECT_TRUE(equal(A, period[i % 2]));
    }
    EXPECT_TRUE(pictureShowsA());
}

TEST_F(Window, ClosingWhileRunningStopsTheTimerAndFreesTheWindow)
{
    frmMain->btnZufallClick();
    ASSERT_TRUE(frmMain->tmrAnimation->isActive());
    QPointer<QTimer> timer = frmMain->tmrAnimation;
    EXPECT_TRUE(frmMain->close());
    // The window itself goes only when the event loop next runs; its timer
    // must have stopped already, since the rings are gone.
    ASSERT_FALSE(timer.isNull());
    EXPECT_FALSE(timer->isActive());
    EXPECT_TRUE(windowtest::close());
}

} // namespace
