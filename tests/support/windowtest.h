// What the tests of the main window share: frmMain on the offscreen platform,
// the picture the screen shows of it, and mouse input sent to its grid.
#pragma once

#include "umain.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPoint>
#include <QStringList>

namespace windowtest {

// Creates frmMain and shows it; what Qt complained about while the window
// was built goes into warnings.
void open(QStringList &warnings);

// Delivers what is pending, paints included, but lets no timer tick.
inline void deliverEvents() { QCoreApplication::sendPostedEvents(); }

// What the screen shows of frmMain.
QImage screenshot();

// The screen shows A: each cell black or white all over, but for its right
// pixel column and bottom pixel row, which are silver.
::testing::AssertionResult pictureShowsA();

// A mouse event at a position in the grid.
void mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held);

// The centre of a cell of the grid.
QPoint centre(int c, int r);

} // namespace windowtest
