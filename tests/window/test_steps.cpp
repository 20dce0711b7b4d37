// Showing a run to others: the pace (Langsamer, Schneller) as the timer's
// interval and the panel's line, a generation back (Vorige Generation)
// against the reference step, the keys of the desktop (the Menu key at the
// current cell, Strg+Q and Strg+W) and a mnemonic for each command of the
// context menu.
#include "fieldcommands.h"
#include "model.h"
#include "pattern.h"
#include "runpanel.h"
#include "stepcommands.h"
#include "umain.h"
#include "unittavik.h"
#include "windowtest.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <string>
#include <utility>
#include <vector>

using namespace unittavik;
using windowtest::pictureShowsA;

namespace {

class Steps : public windowtest::Fixture<> {
public:
    void SetUp() override
    {
        Fixture::SetUp();
        frmMain->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frmMain));
    }
    void TearDown() override
    {
        if (frmMain)
            frmMain->commands->contextMenu->close();
        Fixture::TearDown();
    }
    static void keys(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *to = QApplication::focusWidget() ? QApplication::focusWidget() : frmMain;
        QTest::keyClick(to, key, modifiers);
    }
    // The panel's pace line, empty where it shows none.
    static QString paceLine()
    {
        const QStringList lines = frmMain->pnlRun->lines();
        return lines.value(1).startsWith(QStringLiteral("Tempo")) ? lines.value(1) : QString();
    }
};

// Strg+Minus halves the pace and Strg+Plus doubles it, step by step from
// 40 ms to either end, where it stays; the timer's interval is the pace,
// and the panel says it wherever it is not 40 ms. Stopp, Start, leer and
// Zufall keep it.
TEST_F(Steps, ThePaceIsTheTimersIntervalAndThePanelSaysIt)
{
    QTimer *timer = frmMain->tmrAnimation;
    EXPECT_EQ(timer->interval(), 40) << "each start begins at 40 ms";
    EXPECT_EQ(paceLine(), QString());
    const char *slowest = "Tempo: 1 Generation in 1,28\u00A0s";
    const std::vector<std::pair<int, const char *>> slower = {
        {80, "Tempo: 12,5 Generationen/s"}, {160, "Tempo: 6,3 Generationen/s"},
        {320, "Tempo: 3,1 Generationen/s"}, {640, "Tempo: 1,6 Generationen/s"}, {1280, slowest},
        {1280, slowest}, // the slowest stays
    };
    for (const auto &[ms, line] : slower) {
        SCOPED_TRACE(ms);
        keys(Qt::Key_Minus, Qt::ControlModifier);
        EXPECT_EQ(timer->interval(), ms);
        EXPECT_EQ(paceLine().toStdString(), line);
    }
    frmMain->btnStopp->click();
    frmMain->btnStart->click();
    frmMain->btnLeer->click();
    frmMain->btnZufall->click();
    EXPECT_EQ(timer->interval(), 1280) << "the pace lasts";
    const std::vector<std::pair<int, const char *>> faster = {
        {640, "Tempo: 1,6 Generationen/s"}, {320, "Tempo: 3,1 Generationen/s"},
        {160, "Tempo: 6,3 Generationen/s"}, {80, "Tempo: 12,5 Generationen/s"}, {40, ""},
        {20, "Tempo: 50 Generationen/s"}, {10, "Tempo: 100 Generationen/s"},
        {10, "Tempo: 100 Generationen/s"}, // the fastest stays
    };
    for (const auto &[ms, line] : faster) {
        SCOPED_TRACE(ms);
        keys(Qt::Key_Plus, Qt::ControlModifier);
        EXPECT_EQ(timer->interval(), ms);
        EXPECT_EQ(paceLine().toStdString(), line);
    }
    EXPECT_TRUE(frmMain->running());
}

// Alt+V steps back one generation at a time to where the run began, each
// as the reference step has it, on the grid, in the panel and in the plot;
// it stops the animation. "Nächster Zeittakt" goes forward again, a click
// on an earlier generation begins a new run there, and undo takes it back.
TEST_F(Steps, VorigeGenerationFollowsTheReferenceAndAClickThereIsUndone)
{
    RAUM start;
    ZUFALL(start, 944); // blinks from generation 9 on, known at 11
    QGuiApplication::clipboard()->setText(QString::fromStdString(pattern::writeRle(start)));
    frmMain->commands->actPaste->trigger();
    ASSERT_TRUE(model::equal(A, start));
    std::vector<RAUM> ref {A};
    const int last = 14;
    while (int(ref.size()) <= last)
        ref.push_back(model::step(ref.back()));
    frmMain->btnStart->click();
    for (int g = 1; g <= last; ++g)
        frmMain->Auswerten();
    ASSERT_TRUE(model::equal(A, ref[last]));
    ASSERT_TRUE(frmMain->running());

    const auto expectAt = [&](int g) {
        SCOPED_TRACE("generation " + std::to_string(g));
        EXPECT_TRUE(model::equal(A, ref[std::size_t(g)]));
        EXPECT_TRUE(pictureShowsA());
        EXPECT_EQ(frmMain->pnlRun->lines().value(1).toStdString(), "Generation " + std::to_string(g));
        EXPECT_EQ(frmMain->pnlRun->lines().value(2).toStdString(),
            std::to_string(model::alive(ref[std::size_t(g)])) + " von 1920 Zellen lebendig");
        EXPECT_EQ(frmMain->pnlRun->plot->series().size(), std::size_t(g) + 1);
        EXPECT_EQ(frmMain->pnlRun->lines().size(), g >= 11 ? 5 : 4) << "the end, once known at 11";
    };
    for (int g = last - 1; g >= 0; --g) {
        keys(Qt::Key_V, Qt::AltModifier);
        EXPECT_FALSE(frmMain->running());
        EXPECT_FALSE(frmMain->tmrAnimation->isActive());
        expectAt(g);
    }
    keys(Qt::Key_V, Qt::AltModifier);
    expectAt(0);
    for (int g = 1; g <= 5; ++g) {
        frmMain->btnNext->click();
        expectAt(g);
    }
    windowtest::click(40, 12);
    EXPECT_EQ(frmMain->session.run().generation(), 0);
    keys(Qt::Key_Z, Qt::ControlModifier);
    expectAt(5);
    frmMain->btnNext->click();
    expectAt(6);
}

// The Menu key, which the platform also sends the grid with the focus as a
// context menu event, opens the menu at the current cell, as Shift+F10
// does, not at the grid's centre.
TEST_F(Steps, TheMenuKeyOpensTheMenuAtTheCurrentCell)
{
    frmMain->btnStoppClick();
    windowtest::click(12, 6);
    grid->setFocus();
    ASSERT_TRUE(grid->hasFocus());
    QMenu *menu = frmMain->commands->contextMenu;
    const QPoint middle = grid->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, middle, grid->mapToGlobal(middle));
    QApplication::sendEvent(grid, &event);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->pos(), grid->mapToGlobal(grid->cellRect(12, 6).center()));
}

// Each command of the context menu has a mnemonic of its own.
TEST_F(Steps, EachMenuCommandHasItsOwnMnemonic)
{
    QSet<QChar> seen;
    for (const QAction *action : frmMain->commands->contextMenu->actions()) {
        if (action->isSeparator())
            continue;
        const QString text = action->text();
        SCOPED_TRACE(text.toStdString());
        ASSERT_EQ(text.count(QLatin1Char('&')), 1);
        const QChar key = text.at(text.indexOf(QLatin1Char('&')) + 1).toLower();
        EXPECT_TRUE(key.isLetter());
        EXPECT_FALSE(seen.contains(key)) << "used twice";
        seen.insert(key);
    }
}

class CloseKeys : public windowtest::Fixture<::testing::TestWithParam<QKeyCombination>> {};

// Strg+Q and Strg+W close the window as its close button does: it goes,
// and is freed.
TEST_P(CloseKeys, CloseTheWindow)
{
    frmMain->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frmMain));
    const QPointer<TfrmMain> window = frmMain;
    QTest::keyClick(frmMain, GetParam().key(), GetParam().keyboardModifiers());
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->running());
}

INSTANTIATE_TEST_SUITE_P(Keys, CloseKeys,
    ::testing::Values(
        QKeyCombination(Qt::ControlModifier, Qt::Key_Q), QKeyCombination(Qt::ControlModifier, Qt::Key_W)),
    [](const auto &info) {
        return info.param.key() == Qt::Key_Q ? std::string("StrgQ") : std::string("StrgW");
    });

} // namespace
