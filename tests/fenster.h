// What the tests of the main window share: frmMain on the offscreen platform,
// the picture the screen shows of it, and mouse input sent to its grid.
#pragma once

#include "umain.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPoint>
#include <QStringList>

namespace fenster {

// Creates frmMain and shows it; what Qt complained about while the window
// was built goes into warnungen.
void oeffnen(QStringList &warnungen);

// Delivers what is pending, paints included, but lets no timer tick.
inline void ereignisse() { QCoreApplication::sendPostedEvents(); }

// What the screen shows of frmMain.
QImage bildschirm();

// The screen shows A: each cell black or white all over, but for its right
// pixel column and bottom pixel row, which are silver.
::testing::AssertionResult bildZeigtA();

// A mouse event at a position in the grid.
void maus(QEvent::Type typ, QPoint pos, Qt::MouseButton knopf, Qt::MouseButtons gehalten);

// The centre of a cell of the grid.
QPoint mitte(int c, int r);

} // namespace fenster
