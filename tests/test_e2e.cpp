// The real program in a real X server: Xvfb, driven by xdotool, read back
// from screenshots, and closed the way a window manager closes a window.
#include "modell.h"
#include "unittavik.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <utility>

using namespace unittavik;
using modell::gleich;
using modell::lebende;
using modell::schritt;

namespace {

// The program under test: the one built here, or another copy of it (an
// installed or unpacked one) named by TAVIK_PROGRAMM.
QString programm()
{
    const QString anderes = qEnvironmentVariable("TAVIK_PROGRAMM");
    return anderes.isEmpty() ? QStringLiteral(TAVIK_BUILD_PROGRAMM) : anderes;
}

using Feld = std::optional<RAUM>; // empty where a cell is neither black nor white

class EndeZuEnde : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Xvfb picks a free display itself and writes its number to us.
        xvfb.setProgram("Xvfb");
        xvfb.setArguments({"-displayfd", "1", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"});
        xvfb.start();
        ASSERT_TRUE(xvfb.waitForStarted(5000)) << "Xvfb did not start";
        ASSERT_TRUE(xvfb.waitForReadyRead(10000)) << "Xvfb gave no display number";
        anzeige = ":" + QString::fromLatin1(xvfb.readLine()).trimmed();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", anzeige);
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.remove("WAYLAND_DISPLAY");
        tavik.setProcessEnvironment(env);
        tavik.setProcessChannelMode(QProcess::ForwardedChannels);
        tavik.start(programm(), {});
        ASSERT_TRUE(tavik.waitForStarted(5000)) << programm().toStdString();

        fenster = x("xdotool", {"search", "--sync", "--onlyvisible", "--name", "^tavik$"}).trimmed();
        ASSERT_FALSE(fenster.isEmpty()) << "no window named tavik";
        x("xdotool", {"windowfocus", "--sync", fenster});
        const QString geometrie = x("xdotool", {"getwindowgeometry", "--shell", fenster});
        int fx = 0, fy = 0;
        for (const QString &zeile : geometrie.split('\n')) {
            if (zeile.startsWith("X="))
                fx = zeile.mid(2).toInt();
            if (zeile.startsWith("Y="))
                fy = zeile.mid(2).toInt();
        }
        // The grid sits at the window's top left; its cells start inside a
        // two-pixel border.
        ursprung = {fx + 2, fy + 2};
    }

    void TearDown() override
    {
        if (tavik.state() != QProcess::NotRunning) {
            tavik.kill();
            tavik.waitForFinished(5000);
        }
        xvfb.terminate();
        xvfb.waitForFinished(5000);
    }

    // Runs an X client against our display and returns what it printed.
    QString x(const QString &befehl, const QStringList &argumente)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", anzeige);
        p.setProcessEnvironment(env);
        p.start(befehl, argumente);
        if (!p.waitForFinished(20000) || p.exitCode() != 0)
            ADD_FAILURE() << befehl.toStdString() << " " << argumente.join(' ').toStdString() << ": "
                          << p.readAllStandardError().toStdString();
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    }

    QImage bildschirm()
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", anzeige);
        p.setProcessEnvironment(env);
        p.start("import", {"-window", "root", "png:-"});
        p.waitForFinished(20000);
        return QImage::fromData(p.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_RGB32);
    }

    // The field the screen shows: each cell must be all black or all white
    // inside its silver right and bottom edge.
    Feld gezeigt()
    {
        const QImage bild = bildschirm();
        if (bild.isNull())
            return std::nullopt;
        RAUM r;
        for (int c = 0; c < Spalten; ++c)
            for (int z = 0; z < Zeilen; ++z) {
                const QPoint o = ursprung + QPoint(c * 10, z * 20);
                const QRgb farbe = bild.pixel(o);
                if (farbe != qRgb(0, 0, 0) && farbe != qRgb(255, 255, 255))
                    return std::nullopt;
                for (int dx = 0; dx < 10; ++dx)
                    for (int dy = 0; dy < 20; ++dy) {
                        const QRgb soll = dx == 9 || dy == 19 ? qRgb(192, 192, 192) : farbe;
                        if (bild.pixel(o + QPoint(dx, dy)) != soll)
                            return std::nullopt;
                    }
                r(c + 1, z + 1) = farbe == qRgb(0, 0, 0);
            }
        return r;
    }

    // Waits until the screen shows a field that passes the test.
    ::testing::AssertionResult zeigt(const std::function<bool(const RAUM &)> &test, int ms = 3000)
    {
        QElapsedTimer uhr;
        uhr.start();
        Feld f;
        do {
            f = gezeigt();
            if (f && test(*f))
                return ::testing::AssertionSuccess();
            QThread::msleep(50);
        } while (uhr.elapsed() < ms);
        if (!f)
            return ::testing::AssertionFailure() << "the screen shows no clean grid";
        auto fehler = ::testing::AssertionFailure() << "the screen shows:\n";
        for (int z = 1; z <= Zeilen; ++z) {
            for (int c = 1; c <= Spalten; ++c)
                fehler << ((*f)(c, z) ? '#' : '.');
            fehler << '\n';
        }
        return fehler;
    }

    ::testing::AssertionResult zeigtGenau(const std::set<std::pair<int, int>> &lebend)
    {
        return zeigt([&](const RAUM &r) {
            for (int c = 1; c <= Spalten; ++c)
                for (int z = 1; z <= Zeilen; ++z)
                    if (r(c, z) != lebend.contains({c, z}))
                        return false;
            return true;
        });
    }

    void klick(int c, int z)
    {
        const QPoint p = ursprung + QPoint(c * 10 + 4, z * 20 + 9);
        x("xdotool", {"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "1"});
    }
    // A mnemonic presses its button visibly and clicks it when the button
    // comes up again, a tenth of a second later.
    void taste(const char *k)
    {
        x("xdotool", {"key", k});
        QThread::msleep(300);
    }

    QProcess xvfb, tavik;
    QString anzeige, fenster;
    QPoint ursprung;
};

TEST_F(EndeZuEnde, ClicksKeysAndTheAnimationOnARealScreen)
{
    EXPECT_TRUE(zeigtGenau({})) << "all white at start-up";

    taste("alt+p");
    std::set<std::pair<int, int>> block;
    for (int c = 20; c <= 22; ++c)
        for (int z = 8; z <= 10; ++z) {
            klick(c, z);
            block.insert({c + 1, z + 1});
        }
    EXPECT_TRUE(zeigtGenau(block)) << "each click shows its cell black";

    taste("alt+n");
    EXPECT_TRUE(zeigtGenau({{22, 10}, {21, 10}, {23, 10}, {22, 9}, {22, 11}})) << "the block steps to a plus";
    klick(21, 9); // the centre of the plus
    EXPECT_TRUE(zeigtGenau({{21, 10}, {23, 10}, {22, 9}, {22, 11}}));
    klick(21, 9); // the same cell again, now the current one
    EXPECT_TRUE(zeigtGenau({{22, 10}, {21, 10}, {23, 10}, {22, 9}, {22, 11}}));

    taste("alt+z");
    EXPECT_TRUE(zeigt([](const RAUM &r) { return std::abs(lebende(r) - 960) < 160; })) << "a random field";
    taste("alt+l");
    EXPECT_TRUE(zeigtGenau({})) << "cleared";

    // Running: random noise coarsens and settles into a still (or, rarely,
    // blinking) pattern, which raw noise never is.
    taste("alt+s");
    taste("alt+z");
    EXPECT_TRUE(zeigt([](const RAUM &r) { return lebende(r) > 0 && gleich(schritt(schritt(r)), r); }, 8000))
        << "the animation settles the noise";

    x(WM_CLOSE_PROGRAMM, {fenster});
    ASSERT_TRUE(tavik.waitForFinished(10000)) << "the window closed, the program must end";
    EXPECT_EQ(tavik.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tavik.exitCode(), 0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
