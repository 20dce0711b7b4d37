// The main window on the offscreen platform: its layout, the picture on
// screen against the field A, the handlers and the grid input.
#include "fenster.h"
#include "modell.h"
#include "umain.h"
#include "unittavik.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace unittavik;
using modell::gleich;
using modell::lebende;

using fenster::bildZeigtA;
using fenster::ereignisse;
using fenster::maus;
using fenster::mitte;

namespace {

// Gives each test a freshly opened window and takes it down again afterwards. The tests reach the
// window through frmMain and the grid through the shortcut grid, which is valid only as long as
// the window lives.
class Fenster : public ::testing::Test {
public:
    void SetUp() override
    {
        fenster::oeffnen(warnungen);
        fensterZeiger = frmMain;
        grid = frmMain->Spielfeld;
    }

    void TearDown() override
    {
        // A test may have closed the window itself. The pointer is null once that window is
        // deleted, and then there is nothing left to close.
        if (fensterZeiger)
            fensterZeiger->close();
        // Closing only schedules the deletion. Delivering the deferred deletes here makes the
        // window go now, before the next test opens another one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(fensterZeiger.isNull()) << "closing frees the window";
        frmMain = nullptr;
    }

    // Takes the grid's zero-based column and row, while A counts from 1: klick(17, 9) inverts
    // A(18, 10). The release belongs to it, since without it the grid would treat later moves as a
    // drag.
    static void klick(int c, int r)
    {
        maus(QEvent::MouseButtonPress, mitte(c, r), Qt::LeftButton, Qt::LeftButton);
        maus(QEvent::MouseButtonRelease, mitte(c, r), Qt::LeftButton, Qt::NoButton);
    }

    QStringList warnungen; // what Qt complained about while the window was built
    // Turns null by itself when the window is deleted. frmMain is a plain pointer and would go on
    // holding the old address.
    QPointer<TfrmMain> fensterZeiger;
    TDrawGrid *grid = nullptr;
};

TEST_F(Fenster, LayoutAsDescribed)
{
    EXPECT_TRUE(warnungen.isEmpty()) << warnungen.join('\n').toStdString();
    EXPECT_EQ(frmMain->objectName(), "frmMain");
    EXPECT_EQ(frmMain->windowTitle(), "tavik");
    EXPECT_EQ(frmMain->pos(), QPoint(413, 201));
    EXPECT_EQ(frmMain->size(), QSize(1236, 621));
    EXPECT_EQ(frmMain->minimumSize(), frmMain->maximumSize()) << "fixed size";
    EXPECT_FALSE(frmMain->windowFlags() & Qt::WindowMaximizeButtonHint);

    // What one widget must look like. The text is null for the panel and the grid, which carry no
    // caption.
    struct Teil {
        QWidget *widget;
        const char *name;
        QWidget *eltern;
        QRect geometrie;
        const char *text;
    };
    const Teil teile[] = {
        {frmMain->pnlBottom, "pnlBottom", frmMain, {0, 569, 1236, 52}, nullptr},
        {frmMain->btnNext, "btnNext", frmMain->pnlBottom, {8, 6, 89, 33}, "&Nächster Zeittakt"},
        {frmMain->btnStart, "btnStart", frmMain->pnlBottom, {110, 6, 89, 33}, "&Start"},
        {frmMain->btnStopp, "btnStopp", frmMain->pnlBottom, {206, 5, 89, 33}, "Sto&pp"},
        {frmMain->btnLeer, "btnLeer", frmMain->pnlBottom, {310, 5, 89, 33}, "&leer"},
        {frmMain->btnZufall, "btnZufall", frmMain->pnlBottom, {408, 5, 89, 33}, "&Zufall"},
        {grid, "Spielfeld", frmMain, {0, 0, 809, 488}, nullptr},
    };
    for (const Teil &t : teile) {
        EXPECT_EQ(t.widget->objectName(), t.name);
        EXPECT_EQ(t.widget->parentWidget(), t.eltern) << t.name;
        EXPECT_EQ(t.widget->geometry(), t.geometrie) << t.name;
        // The cast yields null for anything but a button, so the null texts in the table are never
        // turned into a string.
        if (auto *knopf = qobject_cast<QPushButton *>(t.widget)) {
            EXPECT_EQ(knopf->text(), QString::fromUtf8(t.text));
            EXPECT_LE(knopf->sizeHint().width(), knopf->width()) << t.name << ": the caption must fit";
            EXPECT_LE(knopf->sizeHint().height(), knopf->height()) << t.name;
        }
    }

    // Tab order: the buttons from left to right, then the grid.
    const QWidget *kette[] = {
        frmMain->btnNext, frmMain->btnStart, frmMain->btnStopp, frmMain->btnLeer, frmMain->btnZufall, grid};
    // Each widget is compared with its successor, so the six entries give five checks and the
    // index stops one short of the end.
    for (std::size_t i = 0; i + 1 < std::size(kette); ++i)
        EXPECT_EQ(kette[i]->nextInFocusChain(), kette[i + 1]) << i;

    EXPECT_EQ(grid->colCount(), Spalten);
    EXPECT_EQ(grid->rowCount(), Zeilen);
    EXPECT_EQ(grid->cellRect(0, 0).size(), QSize(10, 20));
    // The contents rectangle leaves out the border. If the bottom right cell lies inside it, the
    // grid has no need to scroll.
    EXPECT_TRUE(grid->contentsRect().contains(grid->cellRect(Spalten - 1, Zeilen - 1)))
        << "every cell visible at once";

    EXPECT_EQ(frmMain->tmrAnimation->interval(), 40);
    EXPECT_TRUE(frmMain->tmrAnimation->isActive()) << "the animation runs from creation";
}

TEST_F(Fenster, MnemonicsPressTheirButtons)
{
    QApplication::setActiveWindow(frmMain);
    ASSERT_TRUE(QTest::qWaitForWindowActive(frmMain));
    // With the timer running, a tick could change A between two checks, and a step by Alt+N could
    // not be told from one by the timer.
    frmMain->btnStoppClick();
    // A mnemonic clicks its button the way a user sees it: pressed, and
    // released a moment later.
    const auto alt = [](Qt::Key k, std::function<bool()> wirkung) {
        // The click comes later than the key press, so the effect is polled for up to two seconds
        // while events are handled. The condition must be false before the key is pressed, or the
        // wait would prove nothing.
        QTest::keyClick(frmMain, k, Qt::AltModifier);
        return QTest::qWaitFor(wirkung, 2000);
    };

    // The field has 80 x 24 = 1920 cells, so a random fill should bring about 960 to life; 800 is
    // well below that and far above the empty field it starts from.
    EXPECT_TRUE(alt(Qt::Key_Z, [] { return lebende(A) > 800; })) << "Alt+Z fills at random";
    // Taken before Alt+N, both to notice the change and to work out the one generation that must
    // follow. Two steps instead of one would fail the comparison with the model.
    const RAUM vorher = A;
    EXPECT_TRUE(alt(Qt::Key_N, [&] { return !gleich(A, vorher); })) << "Alt+N steps";
    EXPECT_TRUE(gleich(A, modell::schritt(vorher))) << "one generation";
    EXPECT_TRUE(alt(Qt::Key_S, [] { return frmMain->tmrAnimation->isActive(); })) << "Alt+S starts";
    EXPECT_TRUE(alt(Qt::Key_P, [] { return !frmMain->tmrAnimation->isActive(); })) << "Alt+P stops";
    EXPECT_TRUE(alt(Qt::Key_L, [] { return lebende(A) == 0; })) << "Alt+L clears";
}

// Each handler, in both timer states: what it does to A, B and the timer, and
// that the screen shows A right after it.
TEST_F(Fenster, EveryHandlerLeavesThePictureShowingA)
{
    // One handler or grid press with its expected outcome. The expectations are functions of the
    // fields before the action, so one table serves for any contents of A and B.
    struct Fall {
        const char *name;
        std::function<void(Fenster &)> tun;
        // Given A and B before, what A must be after; B is checked the same way.
        std::function<RAUM(const RAUM &, const RAUM &)> sollA;
        std::function<RAUM(const RAUM &, const RAUM &)> sollB;
        int timer; // -1 unchanged, 0 stopped, 1 running
    };
    const auto leer = [](const RAUM &, const RAUM &) {
        RAUM r;
        leeren(r);
        return r;
    };
    const auto altesA = [](const RAUM &a, const RAUM &) { return a; };
    const auto altesB = [](const RAUM &, const RAUM &b) { return b; };
    const auto schritt = [](const RAUM &a, const RAUM &) { return modell::schritt(a); };
    // Builds an expectation for one cell in the one-based coordinates of A. The inner function
    // keeps its own copies of x and y, as it is called long after this one has returned.
    const auto invertiert = [](int x, int y) {
        return [x, y](const RAUM &a, const RAUM &) {
            RAUM r = a;
            r(x, y) = !r(x, y);
            return r;
        };
    };
    // A step must leave the new generation in both A and B, and clearing must empty both. A press
    // on a cell changes A alone, even if the cell is already the current one.
    const Fall faelle[] = {
        {"btnNext", [](Fenster &) { QTest::mouseClick(frmMain->btnNext, Qt::LeftButton); }, schritt, schritt,
            -1},
        {"btnStart", [](Fenster &) { QTest::mouseClick(frmMain->btnStart, Qt::LeftButton); }, altesA, altesB,
            1},
        {"btnStopp", [](Fenster &) { QTest::mouseClick(frmMain->btnStopp, Qt::LeftButton); }, altesA, altesB,
            0},
        {"btnLeer", [](Fenster &) { QTest::mouseClick(frmMain->btnLeer, Qt::LeftButton); }, leer, leer, -1},
        {"press on a cell", [](Fenster &) { klick(17, 9); }, invertiert(18, 10), altesB, -1},
        {"press on the current cell", [](Fenster &) { klick(0, 0); }, invertiert(1, 1), altesB, -1},
    };
    for (bool laeuft : {true, false})
        for (const Fall &fall : faelle) {
            SCOPED_TRACE(std::string(fall.name) + (laeuft ? ", running" : ", stopped"));
            // Sets the timer state for the case whatever the previous one left behind. Calling
            // start on a running timer begins its interval anew.
            laeuft ? frmMain->tmrAnimation->start() : frmMain->tmrAnimation->stop();
            // This press inverts a cell as well, so it has to come before the fills, which
            // overwrite that change.
            klick(0, 0); // the top left cell is the current one
            // The two fields are filled from different numbers, so that a handler mixing up A and
            // B shows in the comparison.
            ZUFALL(A, 11);
            ZUFALL(B, 12);
            // Writing to A directly does not draw anything. The repaint brings the picture in line
            // with A, so that what is checked later is the work of the handler.
            grid->Repaint();
            const RAUM a = A, b = B;
            fall.tun(*this);
            ereignisse();
            EXPECT_TRUE(gleich(A, fall.sollA(a, b)));
            EXPECT_TRUE(gleich(B, fall.sollB(a, b)));
            // A negative entry asks for the state the case began with; otherwise 1 means running
            // and 0 stopped.
            EXPECT_EQ(frmMain->tmrAnimation->isActive(), fall.timer < 0 ? laeuft : fall.timer == 1);
            EXPECT_TRUE(bildZeigtA());
        }

    // The random fill draws afresh into A and leaves B alone.
    for (bool laeuft : {true, false}) {
        SCOPED_TRACE(laeuft ? "btnZufall, running" : "btnZufall, stopped");
        laeuft ? frmMain->tmrAnimation->start() : frmMain->tmrAnimation->stop();
        // Starting from an empty field, a button that did nothing would leave 0 living cells and
        // miss the range below.
        leeren(A);
        ZUFALL(B, 12);
        const RAUM b = B;
        QTest::mouseClick(frmMain->btnZufall, Qt::LeftButton);
        ereignisse();
        // Half of the 1920 cells, with 800 to 1120 allowed. For even odds the standard deviation
        // is about 22 cells, so chance alone will hardly ever leave that range.
        EXPECT_NEAR(lebende(A), 960, 160);
        EXPECT_TRUE(gleich(B, b));
        EXPECT_EQ(frmMain->tmrAnimation->isActive(), laeuft);
        EXPECT_TRUE(bildZeigtA());
    }
}

// The same picture through the painter alone, where the canvas cannot write
// pixels itself: a grid drawn at twice the size, as on a high-density screen.
TEST_F(Fenster, ScaledPaintShowsTheSameCells)
{
    ZUFALL(A, 21);
    // Twice the pixels with a pixel ratio of 2 keeps the logical size of the grid, so a cell of 10
    // x 20 covers 20 x 40 pixels of the image.
    QImage bild(grid->size() * 2, QImage::Format_RGB32);
    bild.setDevicePixelRatio(2);
    grid->render(&bild);
    const QPoint o = grid->cellRect(0, 0).topLeft() * 2;
    for (int c = 0; c < Spalten; ++c)
        for (int r = 0; r < Zeilen; ++r) {
            // Cell (3, 2), for example, begins 60 pixels right of and 80 below the first one.
            // Inside it, (9, 19) lies near the middle, while x = 19 and y = 39 are its last column
            // and row, where the grey grid lines run.
            const QPoint zelle = o + QPoint(c * 20, r * 40);
            ASSERT_EQ(
                bild.pixel(zelle + QPoint(9, 19)), A(c + 1, r + 1) ? qRgb(0, 0, 0) : qRgb(255, 255, 255))
                << c << ", " << r;
            ASSERT_EQ(bild.pixel(zelle + QPoint(19, 10)), qRgb(192, 192, 192)) << c << ", " << r;
            ASSERT_EQ(bild.pixel(zelle + QPoint(10, 39)), qRgb(192, 192, 192)) << c << ", " << r;
        }
}

TEST_F(Fenster, StartsEmptyAndTicksShowEachGeneration)
{
    EXPECT_EQ(lebende(A), 0);
    EXPECT_EQ(lebende(B), 0);
    ereignisse();
    EXPECT_TRUE(bildZeigtA()) << "all white at start-up";

    // A 3 x 3 block: a plus sign, its centre, then nothing.
    for (int x = 40; x <= 42; ++x)
        for (int y = 10; y <= 12; ++y)
            A(x, y) = true;
    // Both generations are worked out before the event loop runs, because the timer changes A from
    // then on. The local mitte is a field here and hides the function of that name.
    const RAUM plus = modell::schritt(A), mitte = modell::schritt(plus);
    for (const RAUM *soll : {&plus, &mitte}) {
        // The wait handles events, so ticks arrive during it. It ends when A equals the expected
        // generation, and the picture is compared before the next wait.
        ASSERT_TRUE(QTest::qWaitFor([&] { return gleich(A, *soll); }, 2000)) << "the timer steps";
        EXPECT_TRUE(bildZeigtA()) << "the tick shows the generation it computed";
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return lebende(A) == 0; }, 2000));
    EXPECT_TRUE(bildZeigtA());
}

TEST_F(Fenster, StoppKeepsEditsAndRandomFill)
{
    frmMain->btnStoppClick();
    ZUFALL(A, 5);
    // The edits that follow change A but not B, so B is out of date by the time Stopp is pressed.
    // Copying it back into A would then show as a difference.
    frmMain->Auswerten(); // B now holds the generation of A
    klick(3, 3);
    klick(4, 3);
    QTest::mouseClick(frmMain->btnZufall, Qt::LeftButton);
    // The random fill overwrites the two earlier presses. This one comes after it, so the field
    // kept holds both a fill and a later edit.
    klick(5, 3);
    const RAUM bearbeitet = A;
    QTest::mouseClick(frmMain->btnStopp, Qt::LeftButton);
    ereignisse();
    EXPECT_TRUE(gleich(A, bearbeitet)) << "Stopp must not throw the edits away";
    EXPECT_TRUE(bildZeigtA());
}

// Records every cell the grid tries to make current, and checks that A holds
// the field it started from with exactly those cells inverted.
class Ziele {
public:
    // Copies A at this moment, so an instance has to be made after the field is prepared and
    // before the first action to be recorded.
    explicit Ziele(TDrawGrid *grid)
        : start(A)
    {
        // The handler leaves the bool alone and so never forbids a selection. It holds a pointer
        // to this object, which is why the destructor must disconnect it: the grid lives longer.
        verbindung = QObject::connect(
            grid, &TDrawGrid::selectCell, [this](int c, int r, bool &) { liste.emplace_back(c, r); });
    }
    ~Ziele() { QObject::disconnect(verbindung); }

    RAUM erwartet() const
    {
        // Replays the list on a copy of the starting field. A cell listed twice ends up as it
        // began, and 1 is added because the list counts from 0 and the field from 1.
        RAUM r = start;
        for (auto [c, z] : liste)
            r(c + 1, z + 1) = !r(c + 1, z + 1);
        return r;
    }

    const RAUM start;
    std::vector<std::pair<int, int>> liste;
    QMetaObject::Connection verbindung;
};

using Zellen = std::vector<std::pair<int, int>>;

TEST_F(Fenster, DragInvertsEachCellOnceForEveryEntry)
{
    frmMain->btnStoppClick();
    // A move has no button of its own; the left one is only reported as held.
    const auto halten = [&](QPoint p) { maus(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); };
    Ziele ziele(grid);
    maus(QEvent::MouseButtonPress, mitte(10, 5), Qt::LeftButton, Qt::LeftButton);
    // Wandering inside the pressed cell changes nothing.
    for (QPoint p : {QPoint(0, 0), QPoint(9, 19), QPoint(5, 3)})
        halten(grid->cellRect(10, 5).topLeft() + p);
    // Right across two cells, back into the first of them, then down.
    for (auto [c, r] : Zellen {{11, 5}, {11, 5}, {12, 5}, {11, 5}, {11, 6}})
        halten(mitte(c, r));
    // Out of the cells and back into the same one: a new entry.
    halten(QPoint(-5, -5));
    halten(mitte(11, 6));
    maus(QEvent::MouseButtonRelease, mitte(11, 6), Qt::LeftButton, Qt::NoButton);
    // The event still reports the left button as held, so it is the release before it that has to
    // end the drag.
    halten(mitte(13, 5)); // no button held any more

    // Six entries: the press, four moves into another cell and the return from outside. The
    // repeated move to (11, 5) adds none. Cells (11, 5) and (11, 6) are entered twice and so end
    // unchanged, which leaves (10, 5) and (12, 5) inverted.
    EXPECT_EQ(ziele.liste, (Zellen {{10, 5}, {11, 5}, {12, 5}, {11, 5}, {11, 6}, {11, 6}}));
    EXPECT_TRUE(gleich(A, ziele.erwartet()));
    ereignisse();
    EXPECT_TRUE(bildZeigtA());
}

TEST_F(Fenster, OnlyTheLeftButtonOnACellCounts)
{
    // The timer may keep running here: the field is empty, and an empty field steps to an empty
    // field.
    Ziele ziele(grid);
    for (Qt::MouseButton knopf : {Qt::RightButton, Qt::MiddleButton}) {
        maus(QEvent::MouseButtonPress, mitte(3, 3), knopf, knopf);
        maus(QEvent::MouseMove, mitte(4, 3), Qt::NoButton, knopf);
        maus(QEvent::MouseButtonRelease, mitte(4, 3), knopf, Qt::NoButton);
    }
    // The border and the plain strip right of and below the cells.
    const QRect zellen = grid->cellRect(0, 0).united(grid->cellRect(Spalten - 1, Zeilen - 1));
    // right() and bottom() name the last pixel still inside the cells, so adding 2 lands past
    // them.
    for (QPoint p : {QPoint(0, 0), QPoint(zellen.right() + 2, 5), QPoint(5, zellen.bottom() + 2)}) {
        maus(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        maus(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    }
    // The empty list shows that no cell was even tried, and the count that none was inverted
    // without being announced.
    EXPECT_TRUE(ziele.liste.empty());
    EXPECT_EQ(lebende(A), 0);
}

TEST_F(Fenster, KeysAndWheelMoveTheCurrentCellAndInvertTheTarget)
{
    frmMain->btnStoppClick();
    struct Fall {
        const char *name;
        QPoint von;
        std::function<void(Fenster &)> tun;
        QPoint nach;
    };
    // Returns the action instead of pressing the key, so that the table can hold it until its case
    // comes up. Key and modifiers are copied for that reason.
    const auto taste = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        return [k, m](Fenster &f) { QTest::keyClick(f.grid, k, m); };
    };
    // 120 units make one notch, and a negative delta moves down. The pointer rests over cell (5,
    // 5) in each case; what moves is the current cell, wherever it lies.
    const auto rad = [](int delta) {
        return [delta](Fenster &f) {
            const QPointF p = mitte(5, 5);
            QWheelEvent e(p, f.grid->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
            QApplication::sendEvent(f.grid, &e);
        };
    };
    // At an edge the target is the cell itself, and it must still be selected and inverted. The
    // last column is 79 and the last row 23.
    const Fall faelle[] = {
        {"right", {5, 5}, taste(Qt::Key_Right), {6, 5}},
        {"left", {5, 5}, taste(Qt::Key_Left), {4, 5}},
        {"up", {5, 5}, taste(Qt::Key_Up), {5, 4}},
        {"down", {5, 5}, taste(Qt::Key_Down), {5, 6}},
        {"left at the edge", {0, 7}, taste(Qt::Key_Left), {0, 7}},
        {"right at the edge", {79, 7}, taste(Qt::Key_Right), {79, 7}},
        {"up at the edge", {9, 0}, taste(Qt::Key_Up), {9, 0}},
        {"down at the edge", {9, 23}, taste(Qt::Key_Down), {9, 23}},
        {"home", {30, 7}, taste(Qt::Key_Home), {0, 7}},
        {"end", {30, 7}, taste(Qt::Key_End), {79, 7}},
        {"page up", {30, 7}, taste(Qt::Key_PageUp), {30, 0}},
        {"page down", {30, 7}, taste(Qt::Key_PageDown), {30, 23}},
        {"ctrl+home", {30, 7}, taste(Qt::Key_Home, Qt::ControlModifier), {0, 0}},
        {"ctrl+end", {30, 7}, taste(Qt::Key_End, Qt::ControlModifier), {79, 23}},
        {"wheel down", {5, 5}, rad(-120), {5, 6}},
        {"wheel up", {5, 5}, rad(120), {5, 4}},
        {"wheel down at the edge", {5, 23}, rad(-120), {5, 23}},
        {"wheel up at the edge", {5, 0}, rad(120), {5, 0}},
        {"two notches", {5, 5}, rad(-240), {5, 7}},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        // The press makes the starting cell current but inverts it too. The fill then replaces the
        // field, and the recorder comes last, so its list holds only what the action did.
        klick(fall.von.x(), fall.von.y());
        ASSERT_EQ(grid->currentCell(), fall.von);
        ZUFALL(A, 3);
        grid->Repaint();
        Ziele ziele(grid);
        fall.tun(*this);
        EXPECT_EQ(grid->currentCell(), fall.nach);
        // Stops the test here if nothing was selected, since back() must not be called on an empty
        // list.
        ASSERT_FALSE(ziele.liste.empty());
        // Only the last entry has to be the target, so an action may pass through other cells, as
        // two notches may through row 6. The comparison of A below accounts for each of them.
        EXPECT_EQ(ziele.liste.back(), std::pair(fall.nach.x(), fall.nach.y()));
        EXPECT_TRUE(gleich(A, ziele.erwartet()));
        ereignisse();
        EXPECT_TRUE(bildZeigtA());
    }

    // Half notches of a fine wheel add up to one.
    klick(5, 5);
    // The wheel turns in the table were whole notches, so no remainder is carried into this part.
    // The first -60 must select nothing, and the second completes -120 and moves one row down.
    Ziele ziele(grid);
    rad(-60)(*this);
    EXPECT_TRUE(ziele.liste.empty());
    rad(-60)(*this);
    EXPECT_EQ(ziele.liste, (Zellen {{5, 6}}));
}

TEST_F(Fenster, ClosingWhileRunningStopsTheTimerAndFreesTheWindow)
{
    ZUFALL(A, 9);
    ASSERT_TRUE(frmMain->tmrAnimation->isActive());
    // Becomes null if the timer is deleted, so the checks after the close can tell a deleted timer
    // from a stopped one.
    QPointer<QTimer> timer = frmMain->tmrAnimation;
    EXPECT_TRUE(frmMain->close());
    // The window itself goes only when the event loop next runs; its timer
    // must have stopped already, since the rings are gone.
    ASSERT_FALSE(timer.isNull());
    EXPECT_FALSE(timer->isActive());
    // Delivers the deletion the close has scheduled. The fixture then finds its pointer null and
    // does not close a second time.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(fensterZeiger.isNull());
}

} // namespace
