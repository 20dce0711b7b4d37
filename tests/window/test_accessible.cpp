// What assistive technology learns of the main window, through Qt's
// accessibility interfaces in the process itself, on the offscreen platform:
// the window, its panel and buttons, the grid as a table whose cells read
// the field live, their action, and the events that the grid sends, or
// does not send.
#include "fieldcommands.h"
#include "gridspeech.h"
#include "model.h"
#include "pattern.h"
#include "runpanel.h"
#include "stepcommands.h"
#include "umain.h"
#include "unittavik.h"
#include "windowtest.h"
#include "words.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace unittavik;
using model::equal;

using windowtest::centre;
using windowtest::click;
using windowtest::deliverEvents;
using windowtest::mouse;
using windowtest::pictureShowsA;

namespace {

// An event as it was when sent: what it was about and what that object's
// name was at that moment.
struct Seen {
    QAccessible::Event type;
    QAccessible::Role role;
    QString name;
    int row = -1; // for a cell
    int col = -1;
    qint64 at; // milliseconds since the recording began
    QString description; // for a change of the description: the new one
};

std::vector<Seen> *seen = nullptr;
QElapsedTimer clock;

void record(QAccessibleEvent *event)
{
    if (!seen)
        return;
    QAccessibleInterface *iface = event->accessibleInterface();
    if (!iface)
        return;
    Seen s {event->type(), iface->role(), iface->text(QAccessible::Name), -1, -1, clock.elapsed(), {}};
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // An announcement is about the window; what it says is the event's.
    if (event->type() == QAccessible::Announcement)
        s.name = static_cast<QAccessibleAnnouncementEvent *>(event)->message();
#endif
    if (event->type() == QAccessible::DescriptionChanged)
        s.description = iface->text(QAccessible::Description);
    if (QAccessibleTableCellInterface *cell = iface->tableCellInterface()) {
        s.row = cell->rowIndex();
        s.col = cell->columnIndex();
    }
    seen->push_back(s);
}

class Accessible : public windowtest::Fixture<> {
public:
    void SetUp() override
    {
        Fixture::SetUp();
        QAccessible::installUpdateHandler(record);
        QAccessible::setActive(true);
        clock.start();
        seen = &events;
    }

    void TearDown() override
    {
        seen = nullptr;
        QAccessible::setActive(false);
        QAccessible::installUpdateHandler(nullptr);
        Fixture::TearDown();
    }

    QAccessibleInterface *table() const { return QAccessible::queryAccessibleInterface(grid); }
    QAccessibleInterface *cell(int col, int row) const { return table()->tableInterface()->cellAt(row, col); }

    // What the grid tells assistive technology, and when: a test waits until
    // nothing of it is held back, however long the machine takes.
    const TGridSpeech *speech() const
    {
        for (QObject *child : grid->children())
            if (const auto *s = dynamic_cast<const TGridSpeech *>(child))
                return s;
        return nullptr;
    }
    bool focusSent() const { return !speech()->focusPending(); }
    bool textsSent() const { return !speech()->textsPending(); }

    // The names of all cells, as A must hold them.
    ::testing::AssertionResult cellsShowA() const
    {
        QAccessibleTableInterface *t = table()->tableInterface();
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Columns; ++c) {
                const QString name = t->cellAt(r, c)->text(QAccessible::Name);
                if (name != (A(c + 1, r + 1) ? "lebendig" : "tot"))
                    return ::testing::AssertionFailure()
                        << "cell (" << c << ", " << r << ") reads " << name.toStdString() << ", A holds "
                        << A(c + 1, r + 1);
            }
        return ::testing::AssertionSuccess();
    }

    std::vector<Seen> events;
};

TEST_F(Accessible, WindowPanelButtonsAndTable)
{
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(frmMain);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), "tavik");

    QAccessibleInterface *panel = QAccessible::queryAccessibleInterface(frmMain->pnlBottom);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->role(), QAccessible::Grouping);
    EXPECT_EQ(panel->parent()->object(), frmMain);

    const std::pair<QPushButton *, const char *> buttons[]
        = {{frmMain->btnNext, "Nächster Zeittakt"}, {frmMain->btnStart, "Start"},
            {frmMain->btnStopp, "Stopp"}, {frmMain->btnLeer, "leer"}, {frmMain->btnZufall, "Zufall"}};
    for (auto [button, name] : buttons) {
        QAccessibleInterface *b = QAccessible::queryAccessibleInterface(button);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->role(), QAccessible::PushButton);
        EXPECT_EQ(b->text(QAccessible::Name), QString::fromUtf8(name));
        EXPECT_EQ(b->parent()->object(), frmMain->pnlBottom);
        ASSERT_TRUE(b->actionInterface());
        EXPECT_TRUE(b->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }

    QAccessibleInterface *t = table();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->role(), QAccessible::Table);
    EXPECT_EQ(t->text(QAccessible::Name), "Feld");
    EXPECT_EQ(t->parent()->object(), frmMain);
    ASSERT_TRUE(t->tableInterface());
    EXPECT_EQ(t->tableInterface()->rowCount(), Rows);
    EXPECT_EQ(t->tableInterface()->columnCount(), Columns);
    EXPECT_EQ(t->childCount(), Rows * Columns);
    EXPECT_EQ(t->text(QAccessible::Description), "0 von 1920 Zellen lebendig");
}

// Each cell knows where it is: its row and column, its place among the
// table's children, its rectangle on the screen, and the cell at that spot.
TEST_F(Accessible, CellsKnowWhereTheyAre)
{
    QAccessibleInterface *t = table();
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c) {
            SCOPED_TRACE(std::to_string(c) + ", " + std::to_string(r));
            QAccessibleInterface *cell = t->tableInterface()->cellAt(r, c);
            ASSERT_TRUE(cell);
            ASSERT_EQ(cell->role(), QAccessible::Cell);
            ASSERT_TRUE(cell->tableCellInterface());
            ASSERT_EQ(cell->tableCellInterface()->rowIndex(), r);
            ASSERT_EQ(cell->tableCellInterface()->columnIndex(), c);
            ASSERT_EQ(cell->tableCellInterface()->table(), t);
            ASSERT_EQ(cell->parent(), t);
            ASSERT_EQ(t->indexOfChild(cell), r * Columns + c);
            ASSERT_EQ(t->child(r * Columns + c), cell);
            const QRect rect = cell->rect();
            ASSERT_EQ(rect, QRect(grid->mapToGlobal(grid->cellRect(c, r).topLeft()), QSize(10, 20)));
            ASSERT_EQ(t->childAt(rect.center().x(), rect.center().y()), cell);
        }
    EXPECT_EQ(t->child(Rows * Columns), nullptr);
    EXPECT_EQ(t->tableInterface()->cellAt(Rows, 0), nullptr);
}

// The cells read the field as it is, at any moment: after each of the
// window's own changes, and at every tick of the running animation, where
// they also match the picture. Reading inverts nothing and moves nothing.
TEST_F(Accessible, CellsReadTheFieldLive)
{
    frmMain->btnStoppClick();
    EXPECT_TRUE(cellsShowA());
    ZUFALL(A, 17);
    EXPECT_TRUE(cellsShowA()) << "no copy of an older field";
    QTest::mouseClick(frmMain->btnZufall, Qt::LeftButton);
    EXPECT_TRUE(cellsShowA());

    // At the end of each tick: the names, the picture and A agree.
    int ticks = 0;
    bool agreed = true;
    const QPoint current = grid->currentCell();
    QMetaObject::Connection after = QObject::connect(frmMain->tmrAnimation, &QTimer::timeout, [&] {
        ++ticks;
        const RAUM before = A;
        agreed = agreed && cellsShowA() && pictureShowsA();
        agreed = agreed && equal(A, before) && grid->currentCell() == current;
        // Fresh noise, so that the animation never comes to rest.
        ZUFALL(A, 100 + ticks);
        grid->Repaint();
    });
    frmMain->btnStartClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 10; }, 10000));
    QObject::disconnect(after);
    EXPECT_TRUE(agreed);
}

// A cell's one action goes the way of a click on it: the window's
// select-cell handler inverts it, and it becomes the current cell.
TEST_F(Accessible, CellActionIsAClick)
{
    frmMain->btnStoppClick();
    ZUFALL(A, 5);
    grid->Repaint();
    std::vector<std::pair<int, int>> targets;
    QMetaObject::Connection watch = QObject::connect(
        grid, &TDrawGrid::selectCell, [&](int c, int r, bool &) { targets.emplace_back(c, r); });
    QAccessibleInterface *c = cell(17, 9);
    ASSERT_TRUE(c->actionInterface());
    EXPECT_EQ(c->actionInterface()->actionNames(), QStringList {QAccessibleActionInterface::pressAction()});
    RAUM expected = A;
    expected(18, 10) = !expected(18, 10);
    c->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(targets, (std::vector<std::pair<int, int>> {{17, 9}}));
    EXPECT_TRUE(equal(A, expected));
    EXPECT_EQ(grid->currentCell(), QPoint(17, 9));
    deliverEvents();
    EXPECT_TRUE(pictureShowsA());
    EXPECT_EQ(c->text(QAccessible::Name), expected(18, 10) ? "lebendig" : "tot");
    QObject::disconnect(watch);
}

// While the grid has the focus, its current cell is the focused child, and
// every move announces it with what it holds after the move's inversion. A
// move to another row holds its focus back a moment, for the cell to be
// said first; what moves come meanwhile, the one focus tells of.
TEST_F(Accessible, FocusFollowsTheCurrentCell)
{
    frmMain->btnStoppClick();
    frmMain->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frmMain));
    ZUFALL(A, 3);
    grid->Repaint();
    frmMain->btnNext->setFocus();
    EXPECT_EQ(table()->focusChild(), nullptr) << "no focused cell while the grid lacks the focus";

    events.clear();
    grid->setFocus(Qt::TabFocusReason);
    deliverEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().type, QAccessible::Focus);
    EXPECT_EQ(events.back().role, QAccessible::Cell) << "the cell after the grid itself";
    EXPECT_EQ(std::pair(events.back().col, events.back().row), std::pair(0, 0));
    EXPECT_EQ(events.back().name, A(1, 1) ? "lebendig" : "tot") << "gaining the focus inverts nothing";

    for (const windowtest::Move &tc : windowtest::moves()) {
        SCOPED_TRACE(tc.name);
        click(tc.from.x(), tc.from.y());
        ASSERT_EQ(grid->currentCell(), tc.from);
        ASSERT_TRUE(QTest::qWaitFor([&] { return focusSent(); })) << "whatever focus the click held back";
        events.clear();
        windowtest::Targets targets(grid);
        tc.act();
        ASSERT_EQ(grid->currentCell(), tc.to);
        ASSERT_TRUE(QTest::qWaitFor([&] { return focusSent(); }));
        // One focus event for each cell the move went to within its row, or
        // one in all for a move to another row; the last on the cell it
        // ended on, with its state after the inversion.
        std::vector<Seen> focus;
        for (const Seen &s : events)
            if (s.type == QAccessible::Focus)
                focus.push_back(s);
        ASSERT_EQ(focus.size(), tc.to.y() == tc.from.y() ? targets.list.size() : 1u);
        ASSERT_FALSE(focus.empty());
        EXPECT_EQ(std::pair(focus.back().col, focus.back().row), std::pair(tc.to.x(), tc.to.y()));
        EXPECT_EQ(focus.back().name, A(tc.to.x() + 1, tc.to.y() + 1) ? "lebendig" : "tot")
            << "the state after the inversion";
        QAccessibleInterface *focused = table()->focusChild();
        ASSERT_TRUE(focused);
        EXPECT_EQ(focused, cell(tc.to.x(), tc.to.y()));
        EXPECT_TRUE(focused->state().focused);
        EXPECT_FALSE(cell(tc.to.x() == 0 ? 1 : 0, tc.to.y())->state().focused);
    }
}

// A listener that keeps what it reads (libatspi does, unless told not to)
// hears of each cell it has read that the field has changed, and of the
// summary, at most twice a second however fast the field changes; reading
// the summary in between gives what it last heard, and once the field
// rests, what it keeps is the field as it is. Of cells nobody has read, and
// of a still field, it hears nothing.
TEST_F(Accessible, ChangesReachListenersCalmly)
{
    frmMain->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frmMain));
    grid->setFocus();
    deliverEvents();
    frmMain->btnStoppClick();
    QAccessibleInterface *t = table();
    ZUFALL(A, 8);
    grid->Repaint();
    // The listener reads the first three rows, where the current cell is.
    constexpr int readRows = 3;
    std::map<std::pair<int, int>, QString> kept;
    for (int r = 0; r < readRows; ++r)
        for (int c = 0; c < Columns; ++c)
            kept[{c, r}] = cell(c, r)->text(QAccessible::Name);
    events.clear();
    // What a reader gets at each tick, against what listeners last heard.
    const QString initial = t->text(QAccessible::Description);
    int ticks = 0;
    int unheard = 0;
    QMetaObject::Connection after = QObject::connect(frmMain->tmrAnimation, &QTimer::timeout, [&] {
        ++ticks;
        QString heard = initial;
        for (const Seen &s : events)
            if (s.type == QAccessible::DescriptionChanged)
                heard = s.description;
        unheard += t->text(QAccessible::Description) != heard;
        // Fresh noise, so that the animation never comes to rest and the
        // number of live cells changes at every tick.
        ZUFALL(A, 100 + ticks);
        grid->Repaint();
        grid->InvalidateTexts();
    });
    frmMain->btnStartClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 50; }, 20000));
    QObject::disconnect(after);
    frmMain->btnStoppClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return textsSent(); })) << "the last change goes out";

    std::vector<Seen> described;
    std::vector<qint64> sendings; // when the table's data changed, as listeners heard
    for (const Seen &s : events) {
        if (s.role == QAccessible::Cell) {
            EXPECT_EQ(s.type, QAccessible::NameChanged) << "cell (" << s.col << ", " << s.row << ")";
            EXPECT_LT(s.row, readRows)
                << "an event about cell (" << s.col << ", " << s.row << "), which nobody read";
            kept[{s.col, s.row}] = s.name; // the listener reads it again
        } else if (s.type == QAccessible::DescriptionChanged)
            described.push_back(s);
        else if (s.type == QAccessible::TableModelChanged)
            sendings.push_back(s.at);
        else
            ADD_FAILURE() << "an event of type " << s.type << " about " << s.name.toStdString();
    }
    // 50 ticks take at least two seconds.
    ASSERT_GE(sendings.size(), 3u) << "the changing field is sent to listeners";
    for (std::size_t i = 1; i < sendings.size(); ++i)
        EXPECT_GE(sendings[i] - sendings[i - 1], 500);
    ASSERT_GE(described.size(), 3u) << "the changing summary is sent to listeners";
    for (std::size_t i = 1; i < described.size(); ++i) {
        EXPECT_GE(described[i].at - described[i - 1].at, 500) << described[i].description.toStdString();
        EXPECT_NE(described[i].description, described[i - 1].description) << "only changes are sent";
    }
    int alive = 0;
    for (int y = 1; y <= Rows; ++y)
        for (int x = 1; x <= Columns; ++x)
            alive += A(x, y);
    EXPECT_EQ(described.back().description, QString("%1 von 1920 Zellen lebendig").arg(alive));
    EXPECT_EQ(t->text(QAccessible::Description), described.back().description);
    EXPECT_EQ(unheard, 0) << "ticks at which the description read differs from the one last sent";
    int stale = 0;
    for (const auto &[at, name] : kept)
        stale += name != (A(at.first + 1, at.second + 1) ? "lebendig" : "tot");
    EXPECT_EQ(stale, 0) << "cells the listener keeps otherwise than the field holds them";

    // A still field, running, sends nothing.
    frmMain->btnLeerClick();
    frmMain->btnStartClick();
    // Its change goes out, and a tick finds it still and puts the timer to
    // sleep.
    ASSERT_TRUE(QTest::qWaitFor([&] { return textsSent() && !frmMain->tmrAnimation->isActive(); }));
    events.clear();
    QTest::qWait(1200);
    EXPECT_TRUE(events.empty()) << events.size() << " events from a still field";
}

// A field put on the window as the user puts one: by a paste.
void paste(const RAUM &field)
{
    QGuiApplication::clipboard()->setText(QString::fromStdString(pattern::writeRle(field)));
    frmMain->commands->actPaste->trigger();
}

RAUM stripes()
{
    RAUM f;
    for (int x = 1; x <= Columns; ++x)
        for (int y = 1; y <= Rows; ++y)
            f(x, y) = x % 2 == 1;
    return f;
}

// What a screen reader reads as the window's status: the status bar's name.
QString statusBar()
{
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(frmMain);
    for (int i = 0; i < window->childCount(); ++i)
        if (window->child(i)->role() == QAccessible::StatusBar)
            return window->child(i)->text(QAccessible::Name);
    return QStringLiteral("(no status bar)");
}

// The panel's lines in each state of a run, one state after another, and
// that they are what a screen reader reads: the status bar's name.
TEST_F(Accessible, ThePanelsWordsAreTheStatus)
{
    const RAUM one = model::fieldOf(std::vector<std::pair<int, int>> {{10, 5}});
    const struct {
        const char *name;
        std::function<void()> act;
        QStringList lines;
    } states[] = {
        {"leer, running", [] { frmMain->btnLeer->click(); },
            {"Animation läuft", "Generation 0", "0 von 1920 Zellen lebendig",
                "noch keine Generation berechnet"}},
        // As at start-up: the empty field one tick on has not ended.
        {"leer, a tick on", [] { frmMain->Auswerten(); },
            {"Animation läuft", "Generation 1", "0 von 1920 Zellen lebendig",
                "letzte Generation: keine Zelle geändert"}},
        {"stopped", [] { frmMain->btnStopp->click(); },
            {"angehalten", "Generation 1", "0 von 1920 Zellen lebendig",
                "letzte Generation: keine Zelle geändert"}},
        {"a lone cell", [&] { paste(one); },
            {"angehalten", "Generation 0", "1 von 1920 Zellen lebendig", "noch keine Generation berechnet"}},
        {"one generation on", [] { frmMain->btnNext->click(); },
            {"angehalten", "Generation 1", "0 von 1920 Zellen lebendig", "1 Zelle geändert"}},
        {"died out", [] { frmMain->btnNext->click(); },
            {"angehalten", "Generation 2", "0 von 1920 Zellen lebendig",
                "letzte Generation: keine Zelle geändert", "ausgestorben seit Generation 1"}},
        {"a generation back", [] { frmMain->steps->actBack->trigger(); },
            {"angehalten", "Generation 1", "0 von 1920 Zellen lebendig", "1 Zelle geändert"}},
        {"stripes", [] { paste(stripes()); },
            {"angehalten", "Generation 0", "960 von 1920 Zellen lebendig",
                "noch keine Generation berechnet"}},
        {"stripes, two generations on",
            [] {
                frmMain->btnNext->click();
                frmMain->btnNext->click();
            },
            {"angehalten", "Generation 2", "960 von 1920 Zellen lebendig", "1920 Zellen geändert",
                "blinkt (Periode 2) seit Generation 0"}},
        {"slower", [] { frmMain->steps->actSlower->trigger(); },
            {"angehalten", "Tempo: 12,5 Generationen/s", "Generation 2", "960 von 1920 Zellen lebendig",
                "1920 Zellen geändert", "blinkt (Periode 2) seit Generation 0"}},
        {"started", [] { frmMain->btnStart->click(); },
            {"Animation läuft", "Tempo: 12,5 Generationen/s", "Generation 2", "960 von 1920 Zellen lebendig",
                "1920 Zellen geändert", "blinkt (Periode 2) seit Generation 0"}},
        {"faster again", [] { frmMain->steps->actFaster->trigger(); },
            {"Animation läuft", "Generation 2", "960 von 1920 Zellen lebendig", "1920 Zellen geändert",
                "blinkt (Periode 2) seit Generation 0"}},
        {"undone", [] { frmMain->commands->actUndo->trigger(); },
            {"angehalten", "Generation 0", "960 von 1920 Zellen lebendig",
                "noch keine Generation berechnet"}},
    };
    for (const auto &state : states) {
        SCOPED_TRACE(state.name);
        state.act();
        const TRunPanel *panel = frmMain->pnlRun;
        EXPECT_EQ(panel->lines().join(" | ").toStdString(), state.lines.join(" | ").toStdString());
        EXPECT_EQ(statusBar().toStdString(), state.lines.join(", ").toStdString());
    }
}

// The plot explains its two curves and its mark in a tool tip, which a
// screen reader reads as its description.
TEST_F(Accessible, ThePlotExplainsItself)
{
    TRunPlot *plot = frmMain->pnlRun->plot;
    const QString explained
        = QString::fromUtf8(words::plotExplained.data(), qsizetype(words::plotExplained.size()));
    EXPECT_EQ(plot->toolTip(), explained);
    for (const char *part : {"lebendigen Zellen", "Grenzlänge", "linke Achse", "rechte Achse", "Ende"})
        EXPECT_TRUE(explained.contains(QString::fromUtf8(part))) << part;
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(plot);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->text(QAccessible::Description), explained);
}

// A pattern pasted while the animation runs stops it, and says so.
TEST_F(Accessible, APasteSaysTheAnimationStopped)
{
    ASSERT_TRUE(frmMain->running());
    paste(stripes());
    const QString words = QStringLiteral("Eingefügt und angehalten: 960 von 1920 Zellen lebendig");
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [&](const Seen &e) { return e.name == words; }));
    EXPECT_FALSE(frmMain->running());
}

// The end of a run is said once, in the panel's words, at the generation
// where it becomes known; a field set still is no run, and says nothing.
TEST_F(Accessible, TheEndOfARunIsSaidOnce)
{
    const auto said = [this](const QString &words) {
        return std::count_if(events.begin(), events.end(), [&](const Seen &e) {
            return (e.type == QAccessible::ObjectShow && e.role == QAccessible::Notification
                       && e.name == words)
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
                || (e.type == QAccessible::Announcement && e.name == words)
#endif
                ;
        });
    };
    frmMain->btnStopp->click();
    paste(model::fieldOf(std::vector<std::pair<int, int>> {{10, 5}}));
    events.clear();
    for (int i = 0; i < 4; ++i)
        frmMain->Auswerten();
    EXPECT_EQ(said("ausgestorben seit Generation 1"), 1);
    paste(stripes());
    for (int i = 0; i < 6; ++i)
        frmMain->Auswerten();
    EXPECT_EQ(said("blinkt (Periode 2) seit Generation 0"), 1);
    frmMain->btnLeer->click();
    frmMain->Auswerten();
    EXPECT_EQ(said("ausgestorben seit Generation 0"), 0) << "leer is no run";
    EXPECT_EQ(said("erstarrt seit Generation 0"), 0) << "leer is no run";
}

} // namespace
