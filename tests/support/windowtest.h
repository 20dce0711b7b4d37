// What the tests of the main window share: frmMain on the offscreen platform,
// a fixture that opens it and checks that closing frees it, the picture the
// screen shows of it, and mouse and wheel input sent to its grid.
#pragma once

#include "umain.h"
#include "unittavik.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace windowtest {

// Creates frmMain and shows it; what Qt complained about while the window
// was built goes into warnings.
void open(QStringList &warnings);

// Closes the window open made, where it is still open, lets Qt delete what
// waits for it, and forgets it; fails unless closing freed it.
::testing::AssertionResult close();

// Delivers what is pending, paints included, but lets no timer tick.
inline void deliverEvents() { QCoreApplication::sendPostedEvents(); }

// What the screen shows of frmMain.
QImage screenshot();

// The screen shows A: each cell black or white all over, but for its right
// pixel column and bottom pixel row, which are silver.
::testing::AssertionResult pictureShowsA();

// A mouse event at a position in the grid.
void mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held);

// A turn of the mouse wheel over a point of the grid, in eighths of a
// degree (120 a notch; positive away from the user), sideways if asked.
void wheel(QPointF at, int delta, bool sideways = false, Qt::MouseButtons held = Qt::NoButton);

// The centre of a cell of the grid.
QPoint centre(int c, int r);

// A press and release of the left button on a cell.
void click(int c, int r);

using Cells = std::vector<std::pair<int, int>>;

// A move of the grid's current cell by a key or the wheel: from a cell, what
// the user does, and the cell it leads to.
struct Move {
    const char *name;
    QPoint from;
    std::function<void()> act;
    QPoint to;
};
// Every way the keys and the wheel move the current cell, in the middle and
// against the edges.
std::vector<Move> moves();

// Records every cell the grid tries to make current, from the field A held
// when the recording began.
class Targets {
public:
    explicit Targets(TDrawGrid *grid);
    ~Targets();
    Targets(const Targets &) = delete;
    Targets &operator=(const Targets &) = delete;

    // A as the recorded targets must leave it: each one inverted.
    unittavik::RAUM expected() const;

    const unittavik::RAUM start;
    Cells list;

private:
    QMetaObject::Connection m_connection;
};

// A fixture that opens frmMain before each test and closes it after, and
// fails the test where closing did not free the window. Base is the test
// class of GoogleTest's to build on, ::testing::Test or a TestWithParam.
template <class Base = ::testing::Test> class Fixture : public Base {
public:
    void SetUp() override
    {
        open(warnings);
        grid = frmMain->Spielfeld;
    }
    void TearDown() override
    {
        if (frmMain) {
            EXPECT_TRUE(close());
        }
    }

    QStringList warnings; // what Qt complained about while the window was built
    TDrawGrid *grid = nullptr;
};

} // namespace windowtest
