// The commands on patterns and the history of the field, on the offscreen
// platform: copy, the picture, paste, open, save, drop, the context menu,
// undo and redo, and the messages that say what went wrong.
#include "fieldcommands.h"
#include "model.h"
#include "pattern.h"
#include "run.h"
#include "runpanel.h"
#include "umain.h"
#include "unittavik.h"
#include "windowtest.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace unittavik;
using model::alive;
using model::equal;
using windowtest::centre;
using windowtest::click;
using windowtest::deliverEvents;
using windowtest::mouse;
using windowtest::pictureShowsA;

namespace {

class Patterns : public windowtest::Fixture<> {
public:
    void SetUp() override
    {
        Fixture::SetUp();
        frmMain->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frmMain));
        ASSERT_TRUE(folder.isValid());
    }

    void TearDown() override
    {
        if (frmMain) {
            if (QMessageBox *box = frmMain->commands->message())
                box->close();
            frmMain->commands->contextMenu->close();
        }
        Fixture::TearDown();
    }

    // Keys as the user types them, to whatever has the focus.
    static void keys(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *to = QApplication::focusWidget() ? QApplication::focusWidget() : frmMain;
        QTest::keyClick(to, key, modifiers);
    }
    static void undo() { keys(Qt::Key_Z, Qt::ControlModifier); }
    static void redo() { keys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }

    // The text of the message shown now, empty where there is none.
    static std::string shownMessage()
    {
        QMessageBox *box = frmMain->commands->message();
        return box && box->isVisible() ? box->text().toStdString() : std::string();
    }
    static void dismissMessage()
    {
        if (QMessageBox *box = frmMain->commands->message())
            box->close();
        deliverEvents();
    }

    QString file(const QString &name, const QByteArray &content)
    {
        const QString path = folder.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }

    static RAUM someField(unsigned seed)
    {
        RAUM f;
        ZUFALL(f, seed);
        return f;
    }

    QTemporaryDir folder;
};

// Each kind of change the user makes is one step: undo puts back the field
// as it stood just before it, redo as it stood just after, generations
// computed in between notwithstanding.
TEST_F(Patterns, EachChangeIsOneStepOfUndoAndRedo)
{
    frmMain->btnStoppClick();
    const QString glider = file("glider.cells", "!glider\n.O.\n..O\nOOO\n");
    struct Case {
        const char *name;
        std::function<void(Patterns &)> act;
    };
    const Case cases[] = {
        {"a click", [](Patterns &) { click(7, 7); }},
        {"a press with its drag",
            [](Patterns &) {
                mouse(QEvent::MouseButtonPress, centre(10, 3), Qt::LeftButton, Qt::LeftButton);
                for (int c = 11; c <= 16; ++c)
                    mouse(QEvent::MouseMove, centre(c, 3), Qt::NoButton, Qt::LeftButton);
                mouse(QEvent::MouseMove, centre(16, 4), Qt::NoButton, Qt::LeftButton);
                mouse(QEvent::MouseButtonRelease, centre(16, 4), Qt::LeftButton, Qt::NoButton);
            }},
        {"a key on the grid", [](Patterns &p) { QTest::keyClick(p.grid, Qt::Key_Right); }},
        {"the wheel", [](Patterns &) { windowtest::wheel(centre(5, 5), -120); }},
        {"leer", [](Patterns &) { frmMain->btnLeer->click(); }},
        {"Zufall", [](Patterns &) { frmMain->btnZufall->click(); }},
        {"a paste",
            [](Patterns &) {
                QGuiApplication::clipboard()->setText("x = 3, y = 1\n3o!\n");
                keys(Qt::Key_V, Qt::ControlModifier);
            }},
        {"an open", [glider](Patterns &) { frmMain->commands->openFile(glider); }},
    };
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.name);
        const RAUM before = someField(5);
        copyField(before, A);
        grid->Repaint();
        tc.act(*this);
        const RAUM after = A;
        ASSERT_FALSE(equal(after, before));
        EXPECT_EQ(shownMessage(), "");
        // Generations computed after it are a step of their own, where
        // they change the field; on a field set still (leer) the one
        // generation that finds it so is none.
        frmMain->Auswerten();
        frmMain->Auswerten();
        const RAUM ran = A;
        const bool generations = !equal(ran, after);
        if (generations) {
            undo();
            EXPECT_TRUE(equal(A, after)) << "undo of the generations";
        }
        undo();
        EXPECT_TRUE(equal(A, before)) << "undo";
        EXPECT_TRUE(pictureShowsA());
        redo();
        EXPECT_TRUE(equal(A, after)) << "redo";
        EXPECT_TRUE(pictureShowsA());
        undo();
        keys(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_TRUE(equal(A, after)) << "redo by Ctrl+Y";
        if (generations) {
            redo();
            EXPECT_TRUE(equal(A, ran)) << "redo of the generations";
        }
        redo();
        EXPECT_TRUE(equal(A, ran)) << "nothing more to redo";
    }
}

// A run, however it was computed (Start till it ends, Start and Stopp, a
// series of "Nächster Zeittakt"), is one step: undo returns to the field it
// began on with its generation and its plot, redo to where it ended, and
// both stop the animation. Undoing a change made after a run puts back the
// run's generation and leaves the animation as it was.
TEST_F(Patterns, ARunIsOneStepOfUndoAndRedo)
{
    struct Case {
        const char *name;
        std::function<void()> run;
    };
    QTimer *timer = frmMain->tmrAnimation;
    const Case cases[] = {
        {"Start till the run ends",
            [timer] {
                frmMain->btnStart->click();
                for (int i = 0; i < 1000 && timer->isActive(); ++i)
                    frmMain->Auswerten();
                EXPECT_FALSE(timer->isActive()) << "the run never ended";
            }},
        {"Start, three generations, Stopp",
            [] {
                frmMain->btnStart->click();
                for (int i = 0; i < 3; ++i)
                    frmMain->Auswerten();
                frmMain->btnStopp->click();
            }},
        {"four times Nächster Zeittakt",
            [] {
                for (int i = 0; i < 4; ++i)
                    frmMain->btnNext->click();
            }},
    };
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.name);
        frmMain->btnStoppClick();
        frmMain->btnLeer->click();
        const RunRecord empty = frmMain->session.run();
        // A pattern that changes for some generations, then freezes.
        const RAUM P = someField(21);
        QGuiApplication::clipboard()->setText(QString::fromStdString(pattern::writeRle(P)));
        keys(Qt::Key_V, Qt::ControlModifier);
        ASSERT_TRUE(equal(A, P));
        const RunRecord began = frmMain->session.run();
        ASSERT_EQ(began.generation(), 0);
        tc.run();
        const RunRecord ended = frmMain->session.run();
        const RAUM end = A;
        ASSERT_GT(ended.generation(), 2);
        ASSERT_FALSE(equal(end, P));
        const std::vector<RunRecord::Sample> endSeries(ended.series().begin(), ended.series().end());

        // Each undo and redo, from a running animation.
        const auto expect = [](const RAUM &field, const RunRecord &run, const char *what) {
            SCOPED_TRACE(what);
            const RunRecord &now = frmMain->session.run();
            EXPECT_TRUE(equal(A, field));
            EXPECT_TRUE(pictureShowsA());
            EXPECT_EQ(now.generation(), run.generation());
            EXPECT_EQ(now.alive(), run.alive());
            EXPECT_EQ(now.end(), run.end());
            const auto series = run.series(), shown = frmMain->pnlRun->plot->series();
            EXPECT_TRUE(std::equal(series.begin(), series.end(), now.series().begin(), now.series().end()));
            EXPECT_TRUE(std::equal(series.begin(), series.end(), shown.begin(), shown.end())) << "the plot";
            EXPECT_EQ(frmMain->pnlRun->lines().value(1).toStdString(),
                "Generation " + std::to_string(run.generation()));
        };
        frmMain->btnStart->click();
        undo();
        expect(P, began, "undo of the run");
        EXPECT_FALSE(frmMain->running()) << "undo of a run stops the animation";
        EXPECT_FALSE(timer->isActive());
        EXPECT_EQ(frmMain->pnlRun->lines().value(0), "angehalten");
        frmMain->btnStart->click();
        keys(Qt::Key_Y, Qt::ControlModifier);
        expect(end, ended, "redo of the run");
        EXPECT_EQ(frmMain->session.run().series().size(), endSeries.size());
        EXPECT_FALSE(frmMain->running()) << "redo of a run stops the animation";
        EXPECT_FALSE(timer->isActive());

        // A change after the run; its undo gives the run's end back, with
        // the animation as it was.
        frmMain->btnStart->click();
        click(3, 3);
        EXPECT_EQ(frmMain->session.run().generation(), 0);
        undo();
        expect(end, ended, "undo of a click after the run");
        EXPECT_TRUE(frmMain->running()) << "undo of a change leaves the animation running";
        frmMain->btnStoppClick();
        undo();
        undo();
        expect(RAUM {}, empty, "undo of the paste");
        EXPECT_EQ(alive(A), 0);
    }
}

TEST_F(Patterns, AtLeastAHundredStepsAndANewChangeEndsRedo)
{
    frmMain->btnStoppClick();
    std::vector<RAUM> fields {A};
    for (int i = 0; i < 150; ++i) {
        click(i % Columns, (i * 7) % Rows);
        fields.push_back(A);
    }
    for (int i = 149; i >= 0; --i) {
        undo();
        ASSERT_TRUE(equal(A, fields[i])) << "undo to step " << i;
    }
    undo();
    EXPECT_TRUE(equal(A, fields[0])) << "nothing more to undo";
    for (int i = 1; i <= 50; ++i)
        redo();
    EXPECT_TRUE(equal(A, fields[50]));
    frmMain->btnZufall->click();
    const RAUM random = A;
    redo();
    EXPECT_TRUE(equal(A, random)) << "a new change drops what was undone";
    undo();
    EXPECT_TRUE(equal(A, fields[50]));
}

// Opening and pasting stop the animation, so that the pattern can be seen
// before it runs, as in Golly; undoing and redoing a change leave it as it
// was, and a sleeping timer wakes.
TEST_F(Patterns, OpeningStopsTheAnimationAndUndoLeavesItAsItWas)
{
    QTimer *timer = frmMain->tmrAnimation;
    const QString blinkers = file("b.rle", "x = 7, y = 1\n3o2b2o!\n");
    const struct {
        const char *name;
        std::function<void()> act;
        bool stops;
    } acts[] = {
        {"open", [&] { frmMain->commands->openFile(blinkers); }, true},
        {"paste",
            [] {
                QGuiApplication::clipboard()->setText("3o$3o$3o!");
                frmMain->commands->actPaste->trigger();
            },
            true},
        {"undo", [] { frmMain->commands->actUndo->trigger(); }, false},
        {"redo", [] { frmMain->commands->actRedo->trigger(); }, false},
    };
    for (const auto &act : acts) {
        SCOPED_TRACE(act.name);
        // Running, asleep on an empty field.
        frmMain->btnStartClick();
        timer->stop();
        act.act();
        EXPECT_EQ(frmMain->running(), !act.stops);
        EXPECT_EQ(timer->isActive(), !act.stops) << (act.stops ? "stopped" : "woke");
        EXPECT_EQ(frmMain->pnlRun->lines().value(0), act.stops ? "angehalten" : "Animation läuft");
    }
    frmMain->btnStoppClick();
    for (const auto &act : acts) {
        SCOPED_TRACE(act.name);
        act.act();
        EXPECT_FALSE(frmMain->running());
        EXPECT_FALSE(timer->isActive());
    }
}

TEST_F(Patterns, CopyPutsTheFieldAndItsPictureOnTheClipboard)
{
    frmMain->btnStoppClick();
    copyField(someField(9), A);
    grid->Repaint();
    keys(Qt::Key_C, Qt::ControlModifier);
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data && data->hasText());
    EXPECT_EQ(data->text().toStdString(), pattern::writeRle(A));

    keys(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data && data->hasFormat("image/png"));
    const QImage picture
        = QImage::fromData(data->data("image/png"), "PNG").convertToFormat(QImage::Format_RGB32);
    const QPoint origin = grid->mapTo(frmMain, grid->cellRect(0, 0).topLeft());
    const QImage screen
        = windowtest::screenshot().copy(QRect(origin, QSize(800, 480))).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(picture.size(), QSize(800, 480));
    EXPECT_TRUE(picture == screen) << "the grid's picture, pixel for pixel";
}

TEST_F(Patterns, PasteTakesPatternsAndFilesAndRefusesTheRest)
{
    frmMain->btnStoppClick();
    QClipboard *clipboard = QGuiApplication::clipboard();
    // The pattern replaces the whole field.
    copyField(someField(3), A);
    clipboard->setText("#CXRLE Pos=-40,-12\r\nx = 2, y = 1, rule = B3/S23\r\n2o!\r\n");
    keys(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(alive(A), 2);
    EXPECT_TRUE(A(1, 1) && A(2, 1));
    EXPECT_TRUE(pictureShowsA());
    EXPECT_EQ(shownMessage(),
        "Das Muster ist für die Regel B3/S23 geschrieben; tavik rechnet immer mit B5678/S45678 auf dem Torus "
        "von 80\u00A0×\u00A024 Zellen.");
    EXPECT_EQ(frmMain->commands->message()->icon(), QMessageBox::Information);
    dismissMessage();

    // A file named on the clipboard is opened, never read as text (the
    // text of its name is no pattern).
    const QString path = file("row.rle", "x = 5, y = 1\n5o!\n");
    auto *named = new QMimeData;
    named->setUrls({QUrl::fromLocalFile(path)});
    clipboard->setMimeData(named);
    keys(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(shownMessage(), "");
    EXPECT_EQ(alive(A), 5);
    EXPECT_TRUE(A(39, 13) && A(43, 13));

    // What is no pattern leaves the field as it was and says why, at once.
    const RAUM kept = A;
    struct Case {
        QByteArray text;
        const char *says;
    };
    const Case cases[] = {
        {"garbage",
            "Die Zwischenablage enthält kein Muster, das tavik lesen kann.\n\nZeile 1: Das Zeichen „g“ "
            "gehört nicht in ein Muster."},
        {"3o$3g!",
            "Die Zwischenablage enthält kein Muster, das tavik lesen kann.\n\nZeile 1: Das Zeichen „g“ "
            "gehört nicht in ein Muster."},
        {"", "Die Zwischenablage enthält kein Muster, das tavik lesen kann.\n\nDer Text ist leer."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.says);
        clipboard->setText(QString::fromUtf8(c.text));
        keys(Qt::Key_V, Qt::ControlModifier);
        EXPECT_TRUE(equal(A, kept));
        EXPECT_EQ(shownMessage(), c.says);
        EXPECT_EQ(frmMain->commands->message()->icon(), QMessageBox::Warning);
        dismissMessage();
    }
    auto *web = new QMimeData;
    web->setUrls({QUrl("https://conwaylife.com/patterns/glider.rle")});
    clipboard->setMimeData(web);
    frmMain->commands->actPaste->trigger();
    EXPECT_TRUE(equal(A, kept));
    EXPECT_EQ(shownMessage(), "Die Zwischenablage nennt keine Datei auf diesem Rechner.");
}

TEST_F(Patterns, SaveAndOpenEveryFormAndSayWhatFails)
{
    frmMain->btnStoppClick();
    const RAUM field = someField(21);
    copyField(field, A);
    for (const char *name : {"f.rle", "f.cells", "F.CELLS", "f.txt"}) {
        SCOPED_TRACE(name);
        const QString path = folder.filePath(name);
        ASSERT_TRUE(frmMain->commands->saveFile(path));
        QFile saved(path);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        const std::string expected = QString(name).endsWith(".cells", Qt::CaseInsensitive)
            ? pattern::writeCells(field)
            : pattern::writeRle(field);
        EXPECT_EQ(saved.readAll().toStdString(), expected);
        frmMain->btnLeer->click();
        ASSERT_TRUE(frmMain->commands->openFile(path));
        EXPECT_TRUE(equal(A, field));
        EXPECT_TRUE(pictureShowsA());
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 4) << "no temporary file left behind";

    // Files that cannot be read: named, with the reason; the field stays.
    QDir(folder.path()).mkdir("a folder.rle");
    QByteArray huge(3 << 20, 'o');
    struct Case {
        QString path;
        const char *says;
    };
    const Case cases[] = {
        {folder.filePath("missing.rle"), "„missing.rle“ lässt sich nicht öffnen: Die Datei gibt es nicht."},
        {folder.filePath("a folder.rle"), "„a folder.rle“ lässt sich nicht öffnen: Das ist ein Ordner."},
        {file("noise.rle", huge),
            "„noise.rle“ enthält kein Muster, das tavik lesen kann.\n\nDer Text ist größer "
            "als 1\u00A0MiB; ein Muster für 80\u00A0×\u00A024 Zellen ist viel kleiner."},
        {file("image.rle", QByteArray("\x52\xcc\x00\x00\x00\x00\x10\x00", 8)),
            "„image.rle“ enthält kein Muster, das tavik lesen kann.\n\nDas sind Binärdaten, kein Text."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.says);
        EXPECT_FALSE(frmMain->commands->openFile(c.path));
        EXPECT_TRUE(equal(A, field));
        EXPECT_EQ(shownMessage(), c.says);
        dismissMessage();
    }

    // A name that is a folder: nothing is written, and the message says so.
    EXPECT_FALSE(frmMain->commands->saveFile(folder.filePath("a folder.rle")));
    EXPECT_EQ(shownMessage(), "„a folder.rle“ lässt sich nicht speichern: Das ist ein Ordner.");
    dismissMessage();
}

// Words of the system's or Qt's English messages, which a message of
// tavik's never holds.
static bool soundsEnglish(const QString &text)
{
    static const QRegularExpression english(QStringLiteral(
        "\\b(No|such|file|directory|Permission|denied|Unknown|error|Too|many|levels|symbolic|links|"
        "Input|output|Read-only|space|left|device|name|too|long|Not|regular|Is)\\b"));
    return english.match(text).hasMatch();
}

// Names that are no file tavik reads are refused at once, before a byte is
// read, each with its reason in German: a FIFO nobody writes to and a
// device would hold the window for good. Names that are files open,
// whatever their bytes.
TEST_F(Patterns, OpenRefusesWhatIsNoFileAtOnceInGerman)
{
    frmMain->btnStoppClick();
    const RAUM field = someField(5);
    copyField(field, A);
    const QByteArray dir = QFile::encodeName(folder.path());
    ASSERT_EQ(::mkfifo(dir + "/fifo.rle", 0600), 0);
    ASSERT_EQ(::symlink("loop-b.rle", dir + "/loop-a.rle"), 0);
    ASSERT_EQ(::symlink("loop-a.rle", dir + "/loop-b.rle"), 0);
    QDir(folder.path()).mkdir("pat");
    file("p.rle", "3o!\n");
    const QByteArray longName(300, 'n');
    struct Case {
        QByteArray path;
        QString says;
    };
    const Case cases[] = {
        {dir + "/fifo.rle", "„fifo.rle“ lässt sich nicht öffnen: Das ist keine gewöhnliche Datei."},
        {"/dev/zero", "„zero“ lässt sich nicht öffnen: Das ist keine gewöhnliche Datei."},
        {"/dev/null", "„null“ lässt sich nicht öffnen: Das ist keine gewöhnliche Datei."},
        // Standard input is read only where the command line names it.
        {"/dev/stdin", "„stdin“ lässt sich nicht öffnen: Das ist keine gewöhnliche Datei."},
        {dir + "/loop-a.rle",
            "„loop-a.rle“ lässt sich nicht öffnen: Die Verknüpfung führt im Kreis oder über zu viele "
            "Verknüpfungen."},
        {dir + "/pat/", "„pat“ lässt sich nicht öffnen: Das ist ein Ordner."},
        {dir + "/p.rle/", "„p.rle“ lässt sich nicht öffnen: Ein Teil des Pfads ist kein Ordner."},
        {dir + "/" + longName, "„" + QString(79, 'n') + "…“ lässt sich nicht öffnen: Der Name ist zu lang."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_FALSE(frmMain->commands->openNativeFile(c.path));
        EXPECT_TRUE(equal(A, field));
        EXPECT_EQ(shownMessage(), c.says.toStdString());
        EXPECT_FALSE(soundsEnglish(QString::fromStdString(shownMessage()))) << shownMessage();
        dismissMessage();
    }
    // A FIFO with bytes waiting in it: not one of them is read.
    const int writer = ::open(dir + "/fifo.rle", O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "3o!\n", 4), 4);
    EXPECT_FALSE(frmMain->commands->openNativeFile(dir + "/fifo.rle"));
    int waiting = -1;
    EXPECT_EQ(::ioctl(writer, FIONREAD, &waiting), 0);
    EXPECT_EQ(waiting, 4) << "bytes left in the FIFO";
    EXPECT_TRUE(equal(A, field));
    EXPECT_EQ(shownMessage(), "„fifo.rle“ lässt sich nicht öffnen: Das ist keine gewöhnliche Datei.");
    dismissMessage();
    ::close(writer);

    // A name whose bytes are not UTF-8 opens, and is named as well as it can be.
    const QByteArray latin1 = dir + "/gr\xfc\xdf.rle";
    ASSERT_TRUE(QFile::copy(folder.filePath("p.rle"), QFile::decodeName(dir + "/x")));
    ASSERT_EQ(::rename(dir + "/x", latin1), 0);
    EXPECT_TRUE(frmMain->commands->openNativeFile(latin1));
    EXPECT_EQ(alive(A), 3);
    EXPECT_EQ(shownMessage(), "");
    // Qt cannot name it to remove it with the folder.
    ::unlink(latin1);
}

// Files named on the clipboard in each form people copy them are opened
// as files, never read as text; of several, the first with a pattern.
TEST_F(Patterns, PasteOpensFilesNamedInEachForm)
{
    frmMain->btnStoppClick();
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QString row = file("row 5.rle", "x = 5, y = 1\n5o!\n");
    const QString junk = file("junk.rle", "garbage\n");
    const QByteArray address = QUrl::fromLocalFile(row).toEncoded();
    const QByteArray localhost = "file://localhost" + QUrl::fromLocalFile(row).toEncoded(QUrl::RemoveScheme);
    struct Case {
        const char *what;
        const char *format;
        QByteArray data;
        const char *says;
    };
    const Case cases[] = {
        {"a path from a terminal", "text/plain", QFile::encodeName(row) + "\n", ""},
        {"a file:// address as text", "text/plain", address, ""},
        {"file://localhost", "text/plain", localhost, ""},
        {"GNOME's copied files", "x-special/gnome-copied-files", "copy\n" + address, ""},
        {"a list of addresses", "text/uri-list", "# from a file manager\r\n" + address + "\r\n", ""},
        {"several, the first no pattern", "text/uri-list",
            QUrl::fromLocalFile(junk).toEncoded() + "\r\n" + address + "\r\n",
            "Die Zwischenablage nennt 2 Dateien; geöffnet ist „row 5.rle“, die erste mit einem Muster."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        frmMain->btnLeer->click();
        auto *data = new QMimeData;
        data->setData(QString::fromLatin1(c.format), c.data);
        clipboard->setMimeData(data);
        keys(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(shownMessage(), c.says);
        EXPECT_EQ(alive(A), 5);
        EXPECT_TRUE(A(39, 13) && A(43, 13));
        dismissMessage();
    }
}

// A thousand files named on the clipboard: only the first 16 are looked
// at, so that the window never waits on them all, and the message says so.
TEST_F(Patterns, PasteLooksAtTheFirstSixteenFilesNamed)
{
    frmMain->btnStoppClick();
    const QByteArray junk = QUrl::fromLocalFile(file("junk.rle", "garbage\n")).toEncoded();
    const QByteArray row = QUrl::fromLocalFile(file("row 5.rle", "x = 5, y = 1\n5o!\n")).toEncoded();
    struct Case {
        int patternAt; // the pattern's place among the names, from 1; 0 for nowhere
        const char *says;
        int alive;
    };
    const Case cases[] = {
        {0,
            "Die Zwischenablage nennt 1000 Dateien, und keine der ersten 16 enthält ein Muster, das tavik "
            "lesen "
            "kann.",
            0},
        {16, "Die Zwischenablage nennt 1000 Dateien; geöffnet ist „row 5.rle“, die erste mit einem Muster.",
            5},
        {17,
            "Die Zwischenablage nennt 1000 Dateien, und keine der ersten 16 enthält ein Muster, das tavik "
            "lesen "
            "kann.",
            0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.patternAt);
        frmMain->btnLeer->click();
        QByteArray list;
        for (int i = 1; i <= 1000; ++i)
            list += (i == c.patternAt ? row : junk) + "\r\n";
        auto *data = new QMimeData;
        data->setData("text/uri-list", list);
        QGuiApplication::clipboard()->setMimeData(data);
        keys(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(shownMessage(), c.says);
        EXPECT_EQ(alive(A), c.alive);
        dismissMessage();
    }
}

// Input the user did not mean as a pattern: text longer than the reader
// takes is refused before it is converted, and a huge rule is quoted short.
TEST_F(Patterns, HugeClipboardTextAndRulesAreRefusedShort)
{
    frmMain->btnStoppClick();
    QClipboard *clipboard = QGuiApplication::clipboard();
    auto *huge = new QMimeData;
    huge->setData("text/plain", QByteArray((1 << 20) + 1, 'o'));
    clipboard->setMimeData(huge);
    keys(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(shownMessage(),
        "Die Zwischenablage enthält kein Muster, das tavik lesen kann.\n\nDer Text ist "
        "größer als 1\u00A0MiB.");
    dismissMessage();

    // (How long the reader takes over such a rule, bench_pattern measures.)
    clipboard->setText("x = 1, y = 1, rule = B3/S" + QString(1000000, '2') + "\no!\n");
    keys(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(alive(A), 1);
    EXPECT_LT(shownMessage().size(), 400u) << shownMessage().substr(0, 400);
}

// What comes from outside (a rule, a remark, a file's name) is shown as
// plain text, in the messages and in the question before a file is
// replaced: never as markup that Qt would guess and render, links and all.
TEST_F(Patterns, OutsideTextIsShownAsPlainText)
{
    frmMain->btnStoppClick();
    const auto label = [](QMessageBox *box) {
        return box ? box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")) : nullptr;
    };
    struct Case {
        const char *what;
        QString name;
        QByteArray content;
        QString shown; // a piece of the message, as the user reads it
    };
    const Case cases[] = {
        {"a link in a rule", "rule.rle", "x = 1, y = 1, rule = <a href=https://example.org>Hilfe</a>\no!\n",
            "<a href=https://example.org>Hilfe</a>"},
        {"a heading in a name", "<h1>GROSS.rle", "no pattern", "„<h1>GROSS.rle“"},
        {"an entity in a name", "&amp;.rle", "no pattern", "„&amp;.rle“"},
        {"an escape in a name", "\x1b[31mred.rle", "no pattern", "„\\x1B[31mred.rle“"},
        {"a newline in a name", "two\nlines.rle", "no pattern", "„two\\nlines.rle“"},
        {"a reversal in a name", "report\u202Eelr.exe", "no pattern", "„report\\u202Eelr.exe“"},
        {"a reversal in a rule", "reversed.rle", "x = 1, y = 1, rule = B3/S23\u202E\no!\n", "B3/S23\\u202E"},
        {"a character beyond ASCII", "digit.rle", "x = 1, y = 1\n\u0663o!\n", "„٣“"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        frmMain->commands->openFile(file(c.name, c.content));
        QMessageBox *box = frmMain->commands->message();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        ASSERT_TRUE(label(box));
        EXPECT_EQ(label(box)->textFormat(), Qt::PlainText);
        EXPECT_TRUE(box->text().contains(c.shown)) << box->text().toStdString();
        for (const QChar raw : {QChar(0x1B), QChar(0x202E)})
            EXPECT_FALSE(box->text().contains(raw)) << box->text().toStdString();
        dismissMessage();
    }

    const QString existing = file("<big>GROSS.rle", "o!\n");
    bool asked = false;
    QTimer::singleShot(0, frmMain, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        asked = true;
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_TRUE(box->text().startsWith("„<big>GROSS.rle“")) << box->text().toStdString();
        box->reject();
    });
    EXPECT_FALSE(frmMain->commands->confirmReplace(existing));
    EXPECT_TRUE(asked);
}

// Save as, through its dialog: a name that would replace a file, typed with
// its ending or without, or naming a link to it, is written only once the
// user has answered "Ersetzen"; Enter alone keeps the file. The filter
// chosen is the format written where the name has no ending of a format.
TEST_F(Patterns, SaveAsAsksBeforeReplacingAFile)
{
    frmMain->btnStoppClick();
    const RAUM field = someField(5);
    copyField(field, A);
    const QByteArray old = "#C somebody's work\nx = 1, y = 1\no!\n";
    const QString rle = "RLE (*.rle)", cells = "Plaintext (*.cells)";
    enum Answer { None, Replace, Enter };
    struct Case {
        const char *typed;
        QString filter;
        const char *existing; // a file there before, with the old content
        Answer answer; // to the question, where one must come
        const char *written; // the file that ends up holding the field
        bool plaintext;
    };
    const Case cases[] = {
        {"foo", rle, "foo.rle", Enter, nullptr, false},
        {"foo", rle, "foo.rle", Replace, "foo.rle", false},
        {"foo.rle", rle, "foo.rle", Enter, nullptr, false},
        {"bar", cells, "bar.cells", Enter, nullptr, true},
        {"bar", cells, "bar.cells", Replace, "bar.cells", true},
        {"link.rle", rle, "link.rle", Enter, nullptr, false},
        {"pt.txt", cells, nullptr, None, "pt.txt", true},
        {"new", rle, nullptr, None, "new.rle", false},
        {"n.CELLS", rle, nullptr, None, "n.CELLS", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " as " + c.filter.toStdString());
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
        if (c.existing) {
            if (QString(c.existing) == "link.rle") {
                file("target.rle", old);
                QFile::link("target.rle", folder.filePath("link.rle"));
            } else
                file(c.existing, old);
        }
        bool asked = false;
        // The dialogs come one after the other, each in a loop of its own.
        QTimer answer;
        answer.setInterval(10);
        int ticks = 0;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            // A dialog that will not close ends the case, not the test run.
            if (++ticks > 500) {
                ADD_FAILURE() << "a dialog stays open";
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->reject();
                return;
            }
            if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
                dialog->setDirectory(folder.path());
                dialog->selectNameFilter(c.filter);
                // Typed into the name field (selectFile leaves a field
                // that has the focus as it is).
                auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                ASSERT_TRUE(name);
                name->setText(c.typed);
                static_cast<QDialog *>(dialog)->accept(); // as the Save button does
            } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                asked = true;
                EXPECT_EQ(box->text().toStdString(),
                    QStringLiteral("„%1“ gibt es schon im Ordner „%2“.\n\nSoll die Datei ersetzt werden?")
                        .arg(QString(c.typed).contains('.') ? c.typed : c.existing, folder.path())
                        .toStdString());
                QAbstractButton *which = nullptr;
                for (QAbstractButton *button : box->buttons())
                    if (button->text() == (c.answer == Replace ? "&Ersetzen" : "&Abbrechen"))
                        which = button;
                ASSERT_TRUE(which);
                if (c.answer == Replace)
                    which->click();
                else
                    QTest::keyClick(box, Qt::Key_Return);
            }
        });
        answer.start();
        frmMain->commands->actSaveAs->trigger();
        answer.stop();
        EXPECT_EQ(asked, c.answer != None);
        const QString target = QString(c.existing) == "link.rle" ? "target.rle" : QString(c.existing);
        if (c.existing && !c.written) {
            QFile kept(folder.filePath(target));
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), old);
        }
        if (c.written) {
            QFile saved(folder.filePath(c.written));
            ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
            EXPECT_EQ(saved.readAll().toStdString(),
                c.plaintext ? pattern::writeCells(field) : pattern::writeRle(field));
        }
        EXPECT_EQ(shownMessage(), "");
    }
}

// The open and save dialogs start in the folder of the file last opened or
// saved, in this session and the next (the setting is on disk, in the
// user's configuration folder); a folder that is gone gives the home folder.
TEST_F(Patterns, DialogsStartWhereTheLastFileWasInThisSessionAndTheNext)
{
    frmMain->btnStoppClick();
    QTemporaryDir other;
    const QString saved = other.filePath("kept.rle");
    ASSERT_TRUE(frmMain->commands->saveFile(saved));
    const auto startsIn = [](QAction *action) {
        QString where;
        QTimer look;
        look.setInterval(10);
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                where = dialog->directory().absolutePath();
                dialog->reject();
            }
        });
        look.start();
        action->trigger();
        return where.toStdString();
    };
    EXPECT_EQ(startsIn(frmMain->commands->actOpen), other.path().toStdString());
    EXPECT_EQ(startsIn(frmMain->commands->actSaveAs), other.path().toStdString());
    QSettings next(QSettings::NativeFormat, QSettings::UserScope, "tavik", "tavik");
    EXPECT_TRUE(next.fileName().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")))
        << next.fileName().toStdString();
    EXPECT_EQ(next.value("dialogs/lastFolder").toString().toStdString(), other.path().toStdString());
    other.remove();
    EXPECT_EQ(startsIn(frmMain->commands->actOpen), QDir::homePath().toStdString());
}

// A read-only folder and a full disk: the existing file stays as it was.
// Needs a file system of its own, which root can mount.
TEST_F(Patterns, AFailedSaveLeavesTheOldFile)
{
    const QString mount = folder.filePath("small");
    QDir().mkpath(mount);
    const auto run = [](const QStringList &arguments) { return QProcess::execute("mount", arguments) == 0; };
    if (geteuid() != 0 || !run({"-t", "tmpfs", "-o", "size=64k", "tmpfs", mount}))
        GTEST_SKIP() << "needs root to mount a small file system";
    struct Unmount {
        QString at;
        ~Unmount() { QProcess::execute("umount", {at}); }
    } unmount {mount};
    const QString path = mount + "/old.rle";
    const QByteArray old = "#C the old file\nx = 1, y = 1\no!\n";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    const auto oldIsThere = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) && f.readAll() == old;
    };
    ZUFALL(A, 4);
    // Full: a file takes all the room there is.
    {
        QFile filler(mount + "/filler");
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        for (const QByteArray &block : {QByteArray(4096, 'x'), QByteArray(1, 'x')})
            while (filler.write(block) == block.size()) {}
    }
    EXPECT_FALSE(frmMain->commands->saveFile(path));
    EXPECT_EQ(shownMessage(), "„old.rle“ lässt sich nicht speichern: Der Datenträger ist voll.");
    dismissMessage();
    EXPECT_TRUE(oldIsThere());
    QFile::remove(mount + "/filler");

    // Root of a user namespace only (a package build in sbuild's unshare
    // mode) may mount the file system, but not remount it read-only.
    if (!run({"-o", "remount,ro", mount}))
        GTEST_SKIP() << "needs root to remount a file system read-only";
    EXPECT_FALSE(frmMain->commands->saveFile(path));
    EXPECT_EQ(shownMessage(), "„old.rle“ lässt sich nicht speichern: Der Datenträger ist schreibgeschützt.");
    dismissMessage();
    EXPECT_TRUE(oldIsThere());
}

TEST_F(Patterns, DroppedFilesAndTextAreOpened)
{
    frmMain->btnStoppClick();
    const auto drop = [](QMimeData *data) {
        const QPoint at = centre(40, 12);
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frmMain, &enter);
        const bool accepted = enter.isAccepted();
        if (accepted) {
            QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(frmMain, &drop);
        }
        delete data;
        return accepted;
    };
    auto *text = new QMimeData;
    text->setText("x = 1, y = 1\r\no!\r\n"); // as a browser gives a selection
    text->setHtml("<pre>x = 1, y = 1\no!</pre>");
    EXPECT_TRUE(drop(text));
    EXPECT_EQ(alive(A), 1);
    EXPECT_TRUE(A(41, 13));

    auto *files = new QMimeData;
    files->setUrls({QUrl::fromLocalFile(file("two.cells", "OO\n"))});
    EXPECT_TRUE(drop(files));
    EXPECT_EQ(alive(A), 2);
    EXPECT_TRUE(A(40, 13) && A(41, 13));

    auto *image = new QMimeData;
    image->setImageData(QImage(4, 4, QImage::Format_RGB32));
    EXPECT_FALSE(drop(image)) << "a picture is no pattern";
    EXPECT_EQ(alive(A), 2);
}

// The context menu opens on the right button where it is pressed, and on
// the Menu key and Shift+F10 at the current cell; it holds every command.
TEST_F(Patterns, ContextMenuOnTheRightButtonTheMenuKeyAndShiftF10)
{
    frmMain->btnStoppClick();
    QMenu *menu = frmMain->commands->contextMenu;
    QStringList texts;
    for (const QAction *a : menu->actions())
        if (!a->isSeparator())
            texts << a->text() + " " + a->shortcut().toString();
    EXPECT_EQ(texts.join(", ").toStdString(),
        "&Kopieren Ctrl+C, &Bild kopieren Ctrl+Shift+C, &Einfügen Ctrl+V, Ö&ffnen … Ctrl+O, &Speichern unter "
        "… "
        "Ctrl+S, &Animation speichern … Ctrl+G, &Rückgängig Ctrl+Z, &Wiederholen Ctrl+Shift+Z, &Präsentation "
        "F11, Zufall mit "
        "&Dichte … , "
        "Ver&lauf speichern … , &Vorige Generation Alt+V, La&ngsamer Ctrl+-, S&chneller Ctrl++, "
        "&Tastenkürzel F1, Über tav&ik , Über &Qt ");
    EXPECT_EQ(frmMain->commands->actSaveAs->shortcuts().size(), 2);
    EXPECT_EQ(frmMain->commands->actRedo->shortcuts().last().toString().toStdString(), "Ctrl+Y");
    // The menu shows them in German, from Qt's translation.
    EXPECT_EQ(frmMain->commands->actCopyImage->shortcut().toString(QKeySequence::NativeText).toStdString(),
        "Strg+Umschalt+C");

    const QPoint at = centre(30, 10);
    mouse(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->mapToGlobal(at));
    QApplication::sendEvent(grid, &event);
    mouse(QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->pos(), grid->mapToGlobal(at));
    EXPECT_EQ(alive(A), 0) << "the right button inverts nothing";
    EXPECT_FALSE(frmMain->commands->actUndo->isEnabled()) << "nothing to undo yet";
    menu->close();

    click(12, 6);
    for (QKeyCombination key :
        {QKeyCombination(Qt::Key_Menu), QKeyCombination(Qt::ShiftModifier, Qt::Key_F10)}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        keys(key.key(), key.keyboardModifiers());
        EXPECT_TRUE(menu->isVisible());
        EXPECT_EQ(menu->pos(), grid->mapToGlobal(grid->cellRect(12, 6).center()));
        EXPECT_TRUE(frmMain->commands->actUndo->isEnabled());
        EXPECT_FALSE(frmMain->commands->actRedo->isEnabled());
        menu->close();
    }
    // Focus on a button: the keys still open it, at the current cell.
    frmMain->btnStart->setFocus();
    keys(Qt::Key_Menu);
    EXPECT_TRUE(menu->isVisible());
    // A command from the menu.
    menu->actions().at(menu->actions().indexOf(frmMain->commands->actUndo))->trigger();
    menu->close();
    EXPECT_EQ(alive(A), 0);
}

} // namespace
