// A long random walk of user actions on the window, in any order and in both
// timer states: left, right and middle presses, drags, double clicks, keys,
// wheel turns, the five buttons by mouse and by mnemonic, and timer ticks.
// After every action the field A, the timer and the grid's current cell are
// held to a plain model the test keeps itself, and every so often the picture
// is held to A. Now and then the window is closed and a new one opened: the
// close must stop the ticks and free every ring node exactly once.
//
// TAVIK_SEEDS (seeds, comma-separated) and TAVIK_AKTIONEN (actions per seed)
// replace the fixed seeds and length; scripts/soak runs long walks that way.
#include "fenster.h"
#include "modell.h"
#include "unittavik.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <new>
#include <random>
#include <string>
#include <vector>

using namespace unittavik;
using fenster::bildZeigtA;
using fenster::maus;
using modell::gleich;

// The heap while a window closes: how often each ring node is freed. An
// address the allocator hands out again is watched no further. Fixed arrays,
// so keeping the record allocates nothing itself.
namespace {
constexpr int Knoten = Spalten + Zeilen;
struct {
    bool aktiv = false;
    void *adresse[Knoten];
    int frei[Knoten];
    bool wieder[Knoten];
} wache;

int beobachtet(void *p)
{
    for (int k = 0; k < Knoten; ++k)
        if (wache.adresse[k] == p)
            return k;
    return -1;
}
} // namespace

void *operator new(std::size_t n)
{
    void *p = std::malloc(n ? n : 1);
    if (!p)
        throw std::bad_alloc();
    if (wache.aktiv)
        if (const int k = beobachtet(p); k >= 0)
            wache.wieder[k] = true;
    return p;
}
static void freigeben(void *p) noexcept
{
    if (wache.aktiv && p)
        if (const int k = beobachtet(p); k >= 0 && !wache.wieder[k])
            ++wache.frei[k];
    std::free(p);
}
void operator delete(void *p) noexcept { freigeben(p); }
void operator delete(void *p, std::size_t) noexcept { freigeben(p); }

namespace {

// What the window must hold after each action, worked out without it.
struct Modell {
    RAUM a; // the field
    bool laeuft = true; // the animation
    QPoint aktuell {0, 0}; // the grid's current cell
    int rad = 0; // wheel eighths not yet a whole notch
    bool zieht = false; // the left button went down on the grid
    QPoint ziehZelle {-1, -1}; // the cell under it since

    // A cell the grid selects is inverted and becomes current.
    void waehlen(QPoint z)
    {
        a(z.x() + 1, z.y() + 1) = !a(z.x() + 1, z.y() + 1);
        aktuell = z;
    }
};

// The cell under a point of the grid: the cells start inside its two-pixel
// border, 10 x 20 pixels each; (-1, -1) off the cells.
QPoint zelleBei(QPoint p)
{
    const int x = p.x() - 2, y = p.y() - 2;
    if (x < 0 || y < 0 || x >= Spalten * 10 || y >= Zeilen * 20)
        return {-1, -1};
    return {x / 10, y / 20};
}

std::string text(QPoint p) { return "(" + std::to_string(p.x()) + ", " + std::to_string(p.y()) + ")"; }

// Counts the timer events that reach the timer where none may: while the
// model says it is stopped, and after the window has closed. It swallows them,
// so that the walk can report the fault instead of stepping released rings.
class Uhrwache : public QObject {
public:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::Timer)
            return false;
        if (geschlossen)
            ++nachSchliessen;
        else if (!laeuft())
            ++imStillstand;
        else
            return false;
        return true;
    }

    std::function<bool()> laeuft;
    bool geschlossen = false;
    int nachSchliessen = 0;
    int imStillstand = 0;
};

std::vector<std::uint32_t> saaten()
{
    std::vector<std::uint32_t> s;
    const std::string liste = qEnvironmentVariable("TAVIK_SEEDS").toStdString();
    for (std::size_t i = 0; i < liste.size();) {
        const std::size_t komma = std::min(liste.find(',', i), liste.size());
        s.push_back(static_cast<std::uint32_t>(std::stoul(liste.substr(i, komma - i))));
        i = komma + 1;
    }
    return s.empty() ? std::vector<std::uint32_t> {1, 2, 3, 4} : s;
}

int aktionen()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("TAVIK_AKTIONEN", &ok);
    return ok && n > 0 ? n : 4000;
}

class Zufallsweg : public ::testing::TestWithParam<std::uint32_t> {
protected:
    void SetUp() override
    {
        zufall.seed(GetParam());
        uhr.laeuft = [this] { return m.laeuft; };
        oeffnen();
    }

    void TearDown() override
    {
        if (frmMain)
            schliessen(false);
    }

    int zahl(int von, int bis) { return std::uniform_int_distribution<int>(von, bis)(zufall); }
    template <typename T> T eins(std::initializer_list<T> aus)
    {
        return aus.begin()[zahl(0, int(aus.size()) - 1)];
    }

    void oeffnen()
    {
        QStringList warnungen;
        fenster::oeffnen(warnungen);
        ASSERT_TRUE(warnungen.isEmpty()) << warnungen.join('\n').toStdString();
        fensterZeiger = frmMain;
        grid = frmMain->Spielfeld;
        QApplication::setActiveWindow(frmMain);
        ASSERT_TRUE(QTest::qWaitForWindowActive(frmMain));
        frmMain->tmrAnimation->installEventFilter(&uhr);
        // After the window's own handler: every tick the window takes, the
        // model takes too. Ticks before this changed nothing, since an empty
        // field steps to an empty field.
        QObject::connect(
            frmMain->tmrAnimation, &QTimer::timeout, &uhr, [this] { m.a = modell::schritt(m.a); });
        uhr.geschlossen = false;
        m = Modell {};
        leeren(m.a);
        gehalten = Qt::NoButton;
        letzte = {0, 0};
    }

    // Closes the window, holds the ring release and the timer to account,
    // and opens a new window when asked to.
    std::string schliessen(bool wieder)
    {
        fenster::ereignisse();
        EXPECT_TRUE(bildZeigtA()) << "before the close";
        ZAHL p = XA;
        for (int k = 0; k < Spalten; ++k, p = p->N)
            wache.adresse[k] = p;
        p = YA;
        for (int k = 0; k < Zeilen; ++k, p = p->N)
            wache.adresse[Spalten + k] = p;
        std::fill(std::begin(wache.frei), std::end(wache.frei), 0);
        std::fill(std::begin(wache.wieder), std::end(wache.wieder), false);
        const QPointer<QTimer> timer = frmMain->tmrAnimation;
        const bool lief = timer->isActive();

        wache.aktiv = true;
        const bool zu = frmMain->close();
        wache.aktiv = false;
        uhr.geschlossen = true;

        EXPECT_TRUE(zu);
        int nichtEinmal = 0;
        for (int k = 0; k < Knoten; ++k)
            nichtEinmal += wache.frei[k] != 1;
        EXPECT_EQ(nichtEinmal, 0) << "ring nodes not freed exactly once";
        EXPECT_TRUE(timer.isNull() || !timer->isActive()) << "the timer runs on after the close";
        // Over three intervals: a tick that was coming has come.
        QTest::qWait(130);
        EXPECT_EQ(uhr.nachSchliessen, 0) << "ticks after the rings were released";
        EXPECT_TRUE(fensterZeiger.isNull()) << "closing frees the window";
        frmMain = nullptr;
        if (wieder)
            oeffnen();
        return std::string("close, the timer ") + (lief ? "running" : "stopped");
    }

    // What the field, the timer and the grid must be after an action.
    ::testing::AssertionResult stimmt() const
    {
        if (!gleich(A, m.a)) {
            auto f = ::testing::AssertionFailure() << "A differs from the model at";
            int n = 0;
            for (int x = 1; x <= Spalten && n < 6; ++x)
                for (int y = 1; y <= Zeilen && n < 6; ++y)
                    if (A(x, y) != m.a(x, y)) {
                        f << " [" << x << ", " << y << "]";
                        ++n;
                    }
            return f;
        }
        if (frmMain->tmrAnimation->isActive() != m.laeuft)
            return ::testing::AssertionFailure() << "the timer is " << (m.laeuft ? "stopped" : "running");
        if (grid->currentCell() != m.aktuell)
            return ::testing::AssertionFailure()
                << "current cell " << text(grid->currentCell()) << ", not " << text(m.aktuell);
        if (uhr.imStillstand)
            return ::testing::AssertionFailure() << uhr.imStillstand << " ticks while stopped";
        return ::testing::AssertionSuccess();
    }

    // A point of the grid: mostly inside a cell, now and then anywhere, the
    // border and what lies beyond the grid included.
    QPoint punkt()
    {
        if (zahl(0, 9) < 8)
            return {2 + 10 * zahl(0, Spalten - 1) + zahl(0, 9), 2 + 20 * zahl(0, Zeilen - 1) + zahl(0, 19)};
        return {zahl(-6, grid->width() + 6), zahl(-6, grid->height() + 6)};
    }

    // The left button went down on p, by a press or the second press of a
    // double click.
    void linksRunter(QPoint p)
    {
        m.zieht = true;
        m.ziehZelle = zelleBei(p);
        if (m.ziehZelle.x() >= 0)
            m.waehlen(m.ziehZelle);
    }
    void linksHoch()
    {
        m.zieht = false;
        m.ziehZelle = {-1, -1};
    }

    static const char *name(Qt::MouseButton k)
    {
        return k == Qt::LeftButton ? "left" : k == Qt::RightButton ? "right" : "middle";
    }

    std::string druecken()
    {
        const Qt::MouseButton knopf = eins({Qt::LeftButton, Qt::LeftButton, Qt::LeftButton, Qt::LeftButton,
            Qt::RightButton, Qt::MiddleButton});
        if (gehalten & knopf)
            return loslassen(knopf);
        const QPoint p = punkt();
        gehalten |= knopf;
        maus(QEvent::MouseButtonPress, p, knopf, gehalten);
        if (knopf == Qt::LeftButton)
            linksRunter(p);
        letzte = p;
        return std::string("press ") + name(knopf) + " at " + text(p);
    }

    std::string loslassen(Qt::MouseButton knopf)
    {
        gehalten &= ~knopf;
        maus(QEvent::MouseButtonRelease, letzte, knopf, gehalten);
        if (knopf == Qt::LeftButton)
            linksHoch();
        return std::string("release ") + name(knopf);
    }

    std::string loslassen()
    {
        for (Qt::MouseButton k : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
            if (gehalten & k)
                return loslassen(k);
        return druecken();
    }

    std::string doppelklick()
    {
        if (gehalten & Qt::LeftButton)
            return loslassen(Qt::LeftButton);
        const QPoint p = punkt();
        // The second press arrives as a double click, which a widget takes
        // as another press.
        for (QEvent::Type typ : {QEvent::MouseButtonPress, QEvent::MouseButtonDblClick}) {
            maus(typ, p, Qt::LeftButton, gehalten | Qt::LeftButton);
            linksRunter(p);
            maus(QEvent::MouseButtonRelease, p, Qt::LeftButton, gehalten);
            linksHoch();
        }
        letzte = p;
        return "double click at " + text(p);
    }

    // Moves the pointer with whatever buttons are held: mostly to a
    // neighbouring cell or within the cell, now and then anywhere.
    std::string bewegen()
    {
        QPoint p;
        switch (zahl(0, 7)) {
        case 0:
        case 1:
            p = letzte + QPoint(zahl(-3, 3), zahl(-3, 3));
            break;
        case 2:
            p = punkt();
            break;
        default:
            p = letzte + QPoint(10 * zahl(-1, 1), 20 * zahl(-1, 1)) + QPoint(zahl(-2, 2), zahl(-2, 2));
        }
        maus(QEvent::MouseMove, p, Qt::NoButton, gehalten);
        if (m.zieht && (gehalten & Qt::LeftButton)) {
            const QPoint z = zelleBei(p);
            if (z != m.ziehZelle) {
                m.ziehZelle = z;
                if (z.x() >= 0)
                    m.waehlen(z);
            }
        }
        letzte = p;
        return "move to " + text(p);
    }

    std::string taste()
    {
        const Qt::Key k = eins(
            {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp,
                Qt::Key_PageDown, Qt::Key_Space, Qt::Key_A, Qt::Key_Escape, Qt::Key_Return, Qt::Key_Tab});
        const Qt::KeyboardModifiers mod
            = eins({Qt::NoModifier, Qt::NoModifier, Qt::ControlModifier, Qt::ShiftModifier});
        QTest::keyClick(grid, k, mod);
        const bool strg = mod & Qt::ControlModifier;
        int c = m.aktuell.x(), r = m.aktuell.y();
        switch (k) {
        case Qt::Key_Left:
            --c;
            break;
        case Qt::Key_Right:
            ++c;
            break;
        case Qt::Key_Up:
            --r;
            break;
        case Qt::Key_Down:
            ++r;
            break;
        case Qt::Key_Home:
            c = 0;
            r = strg ? 0 : r;
            break;
        case Qt::Key_End:
            c = Spalten - 1;
            r = strg ? Zeilen - 1 : r;
            break;
        case Qt::Key_PageUp: // the grid shows every row: a page is all of them
            r = 0;
            break;
        case Qt::Key_PageDown:
            r = Zeilen - 1;
            break;
        default:
            return "key " + QKeySequence(k | mod).toString().toStdString() + " (no move)";
        }
        m.waehlen({std::clamp(c, 0, Spalten - 1), std::clamp(r, 0, Zeilen - 1)});
        return "key " + QKeySequence(k | mod).toString().toStdString();
    }

    std::string rad()
    {
        const int delta = eins({120, -120, 240, -240, 360, -360, 60, -60, 40, -40, 30, -30});
        const bool quer = zahl(0, 9) == 0; // a sideways wheel turns no rows
        const QPoint winkel = quer ? QPoint(delta, 0) : QPoint(0, delta);
        QWheelEvent e(letzte, grid->mapToGlobal(letzte), QPoint(), winkel, gehalten, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid, &e);
        if (!quer)
            for (m.rad += delta; m.rad >= 120 || m.rad <= -120;) {
                const int schritt = m.rad > 0 ? -1 : 1; // turning away moves up
                m.rad += schritt * 120;
                m.waehlen({m.aktuell.x(), std::clamp(m.aktuell.y() + schritt, 0, Zeilen - 1)});
            }
        return "wheel " + std::to_string(delta) + (quer ? " sideways" : "");
    }

    // The five buttons, their mnemonics and what each does to the model.
    struct Knopf {
        QPushButton *TfrmMain::*knopf;
        Qt::Key mnemonic;
        const char *name;
    };
    static constexpr Knopf knoepfe[] = {
        {&TfrmMain::btnNext, Qt::Key_N, "Nächster Zeittakt"},
        {&TfrmMain::btnStart, Qt::Key_S, "Start"},
        {&TfrmMain::btnStopp, Qt::Key_P, "Stopp"},
        {&TfrmMain::btnLeer, Qt::Key_L, "leer"},
        {&TfrmMain::btnZufall, Qt::Key_Z, "Zufall"},
    };
    void wirkung(int k)
    {
        switch (k) {
        case 0:
            m.a = modell::schritt(m.a);
            break;
        case 1:
            m.laeuft = true;
            break;
        case 2:
            m.laeuft = false;
            break;
        case 3:
            leeren(m.a);
            break;
        default: {
            // A draw the model cannot know; it must be whole cells.
            const auto *byte = reinterpret_cast<const unsigned char *>(A.Zelle);
            EXPECT_TRUE(std::all_of(byte, byte + sizeof A, [](unsigned char b) { return b <= 1; }));
            m.a = A;
        }
        }
    }

    std::string klicken()
    {
        const int k = zahl(0, 4);
        QTest::mouseClick(frmMain->*knoepfe[k].knopf, Qt::LeftButton);
        wirkung(k);
        return std::string("click ") + knoepfe[k].name;
    }

    // Alt and a letter click the button a moment later, when ticks may come
    // first; the model takes the click when the button reports it.
    std::string mnemonic()
    {
        const int k = zahl(0, 4);
        bool geklickt = false;
        const auto v = QObject::connect(frmMain->*knoepfe[k].knopf, &QPushButton::clicked, &uhr, [&] {
            wirkung(k);
            geklickt = true;
        });
        QTest::keyClick(frmMain, knoepfe[k].mnemonic, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return geklickt; }, 2000)) << "the mnemonic clicked nothing";
        QObject::disconnect(v);
        return std::string("mnemonic of ") + knoepfe[k].name;
    }

    // A tick of the running timer, delivered now; while it is stopped, the
    // pending events instead, among which no tick may be.
    std::string ticken()
    {
        QTimer *timer = frmMain->tmrAnimation;
        if (!m.laeuft) {
            QCoreApplication::processEvents();
            return "events, stopped";
        }
        QTimerEvent e(timer->timerId());
        QCoreApplication::sendEvent(timer, &e);
        return "tick";
    }

    std::string warten()
    {
        QTest::qWait(45);
        return "wait 45 ms";
    }

    void gehen(int anzahl)
    {
        struct Aktion {
            int gewicht;
            std::function<std::string()> tun;
        };
        const Aktion tabelle[] = {
            {48, [&] { return druecken(); }},
            {8, [&] { return doppelklick(); }},
            {64, [&] { return bewegen(); }},
            {32, [&] { return loslassen(); }},
            {64, [&] { return taste(); }},
            {32, [&] { return rad(); }},
            {32, [&] { return klicken(); }},
            {1, [&] { return mnemonic(); }},
            {80, [&] { return ticken(); }},
            {2, [&] { return warten(); }},
            {1, [&] { return schliessen(true); }},
        };
        int summe = 0;
        for (const Aktion &a : tabelle)
            summe += a.gewicht;

        std::deque<std::string> protokoll; // the latest actions, for the report
        for (int i = 0; i < anzahl; ++i) {
            int w = zahl(0, summe - 1);
            const Aktion *a = tabelle;
            while (w >= a->gewicht)
                w -= a++->gewicht;
            protokoll.push_back(std::to_string(i) + ": " + a->tun());
            if (protokoll.size() > 25)
                protokoll.pop_front();
            // The event loop delivers what an action left pending mostly
            // before the next one, now and then after several.
            if (zahl(0, 3) != 0)
                fenster::ereignisse();
            EXPECT_TRUE(stimmt());
            if (i % 64 == 63) {
                fenster::ereignisse();
                EXPECT_TRUE(bildZeigtA());
            }
            if (HasFailure()) {
                std::string verlauf;
                for (const std::string &s : protokoll)
                    verlauf += "  " + s + "\n";
                ADD_FAILURE() << "seed " << GetParam() << ", after action " << i << "; the last actions:\n"
                              << verlauf;
                return;
            }
        }
    }

    std::mt19937 zufall;
    Modell m;
    Uhrwache uhr;
    QPointer<TfrmMain> fensterZeiger;
    TDrawGrid *grid = nullptr;
    Qt::MouseButtons gehalten;
    QPoint letzte; // where the pointer was last
};

TEST_P(Zufallsweg, EveryActionKeepsFieldPictureAndTimerTrue) { gehen(aktionen()); }

INSTANTIATE_TEST_SUITE_P(Saat, Zufallsweg, ::testing::ValuesIn(saaten()),
    [](const ::testing::TestParamInfo<std::uint32_t> &info) { return std::to_string(info.param); });

} // namespace
