// The window while no assistive technology listens, on the offscreen
// platform, which has no accessibility of its own: nothing of the window's
// own accessible objects is made and nothing is sent, until a listener comes.
#include "umain.h"
#include "windowtest.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <utility>

using namespace unittavik;

using windowtest::centre;
using windowtest::deliverEvents;
using windowtest::mouse;

namespace {

// What Qt's accessibility core says. An event reaches Qt whether or not
// anybody listens (an update handler sees it only while somebody does),
// and Qt looks up what it is about at once: one about a cell of the grid,
// which Qt then knows only as a plain widget without cells, has it say
// that it found no such child.
QStringList *said = nullptr;

void collect(QtMsgType, const QMessageLogContext &context, const QString &text)
{
    if (said && context.category && qstrcmp(context.category, "qt.accessibility.core") == 0)
        *said << text;
}

// With no assistive technology listening, none of the window's own
// accessible objects is made and the grid sends no event, whatever the
// window does. (Qt asks for objects as it shows widgets or sets their texts
// and keeps what it gets; for the window, its panel and its grid, that is
// then Qt's plain kind.) Once a listener comes, they are the window's own.
TEST(AccessibleInactive, NothingIsMadeOrSentUntilAListenerComes)
{
    ASSERT_FALSE(QAccessible::isActive());
    QStringList warnings;
    windowtest::open(warnings);
    TDrawGrid *grid = frmMain->Spielfeld;
    frmMain->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frmMain));
    QStringList told;
    said = &told;
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    grid->setFocus(Qt::TabFocusReason);
    mouse(QEvent::MouseButtonPress, centre(4, 4), Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, centre(4, 4), Qt::LeftButton, Qt::NoButton);
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::mouseClick(frmMain->btnZufall, Qt::LeftButton);
    for (int i = 0; i < 5; ++i)
        frmMain->Auswerten();
    grid->clickCell(9, 9);
    deliverEvents();
    qInstallMessageHandler(previous);
    said = nullptr;
    EXPECT_TRUE(told.isEmpty()) << "events about cells: " << told.join('\n').toStdString();

    const std::pair<QWidget *, QAccessible::Role> ours[] = {{frmMain, QAccessible::Window},
        {frmMain->pnlBottom, QAccessible::Grouping}, {grid, QAccessible::Table}};
    for (auto [widget, role] : ours) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
        ASSERT_TRUE(iface);
        EXPECT_NE(iface->role(), role) << widget->objectName().toStdString() << ": Qt's plain kind";
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(grid)->tableInterface(), nullptr);

    QAccessible::setActive(true); // as a screen reader that starts now
    for (auto [widget, role] : ours)
        EXPECT_EQ(QAccessible::queryAccessibleInterface(widget)->role(), role)
            << widget->objectName().toStdString();
    ASSERT_TRUE(QAccessible::queryAccessibleInterface(grid)->tableInterface());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(grid)->tableInterface()->rowCount(), Rows);
    QAccessible::setActive(false);

    EXPECT_TRUE(windowtest::close());
}

} // namespace
