// The real program in a real X server: Xvfb on a display it finds free
// itself, with one screen of the size a test asks for, the program on it,
// driven by xdotool, read back from screenshots (ImageMagick's import) and
// its clipboard read and filled with xclip.
#pragma once

#include "programtest.h"
#include "unittavik.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <set>
#include <utility>

namespace xvfbtest {

// Each test starts with the program on a screen of 1920 x 1080 and ends
// with both gone; a test may shut them down and launch them again.
class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // An X server with one screen of the given size, and the program on it,
    // with whatever extra environment is asked for.
    void launch(const QString &screen = "1920x1080", const QStringList &environment = {},
        const QStringList &arguments = {});

    void shutdown();

    // Where the window is on the screen, in the screen's pixels.
    QRect windowGeometry();

    // Runs an X client against our display and returns what it printed.
    QString x(const QString &command, const QStringList &arguments);

    // The screen, or the given part of it.
    QImage screenshot(const QRect &area = QRect());

    // The field the screen shows.
    Field shown();

    // Waits until the screen shows a field that passes the test.
    ::testing::AssertionResult shows(const std::function<bool(const unittavik::RAUM &)> &test, int ms = 3000);

    ::testing::AssertionResult showsExactly(const std::set<std::pair<int, int>> &live);

    // A click at the centre of a cell (0-based).
    void click(int c, int r);
    // A mnemonic clicks its button at once.
    void key(const char *k);

    // The clipboard in the given form, as xclip reads it.
    QByteArray clipboard(const QString &target);
    // Puts data on the clipboard in one form with xclip, which stays to
    // serve it until another program takes the clipboard.
    void offer(const QString &target, const QByteArray &data);

    QProcess xvfb, tavik;
    QTemporaryDir config; // the program's configuration folder
    QString display, windowId;
    QPoint origin; // the first cell's top left corner on the screen
};

} // namespace xvfbtest
