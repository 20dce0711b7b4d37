// Help in the context menu: F1 shows every key and command at a glance, in
// a box a screen reader reads; "Über tavik" names the version, the licence,
// the rule and the home page; "Über Qt" is there beside it.
#include "fieldcommands.h"
#include "helpcommands.h"
#include "umain.h"
#include "windowtest.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

namespace {

QString plain(const QString &rich)
{
    QTextDocument document;
    document.setHtml(rich);
    return document.toPlainText();
}

class Help : public windowtest::Fixture<> {};

TEST_F(Help, F1ShowsEveryKeyAndCommand)
{
    frmMain->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frmMain));
    QTest::keyClick(frmMain, Qt::Key_F1);
    auto *box = frmMain->findChild<QMessageBox *>(QStringLiteral("keysBox"));
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());
    const QString text = plain(box->text());
    // Every button's Alt key and every command of the menu, by its caption
    // and its first key as the box writes it.
    for (QPushButton *button :
        {frmMain->btnNext, frmMain->btnStart, frmMain->btnStopp, frmMain->btnLeer, frmMain->btnZufall}) {
        const QString caption = button->text();
        const QString key = QStringLiteral("Alt+") + caption.at(caption.indexOf('&') + 1).toUpper();
        EXPECT_TRUE(text.contains(key)) << key.toStdString();
    }
    for (QAction *action : frmMain->commands->contextMenu->actions()) {
        if (action->isSeparator() || action->shortcut().isEmpty())
            continue;
        const QString caption = action->text().remove(QStringLiteral(" …"));
        const QString key = action->shortcut().toString(QKeySequence::NativeText);
        EXPECT_TRUE(text.contains(caption)) << caption.toStdString();
        EXPECT_TRUE(text.contains(key)) << caption.toStdString() << ": " << key.toStdString();
    }
    for (const char *word : {"Umschalt", "Pos1", "Mausrad", "Umschalt+F10"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word;
    box->close();
}

TEST_F(Help, AboutNamesVersionLicenceRuleAndBothBoxesAreInTheMenu)
{
    QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7"));
    const QString text = plain(THelpCommands::aboutText());
    for (const char *part : {"tavik 9.8.7", "MIT-Lizenz", "B5678/S45678", "80 × 24"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
    const QList<QAction *> menu = frmMain->commands->contextMenu->actions();
    EXPECT_TRUE(menu.contains(frmMain->help->actAbout));
    EXPECT_TRUE(menu.contains(frmMain->help->actAboutQt));
    EXPECT_TRUE(menu.contains(frmMain->help->actKeys));
    EXPECT_EQ(frmMain->help->actAbout->text(), QStringLiteral("Über tavik …"));
    EXPECT_EQ(frmMain->help->actAboutQt->text(), QStringLiteral("Über Qt …"));
}

// The home page is linked only where the build has a real one: a Debian
// build of the project names a placeholder, under a name kept for examples.
TEST_F(Help, AboutLinksOnlyARealHomePage)
{
    struct Case {
        const char *address;
        bool linked;
    };
    const Case cases[] = {
        {"https://tavik.dev/", true},
        {"http://www.tavik.de/tavik", true},
        {"https://tavik.example.org/", false},
        {"https://example.com/", false},
        {"https://EXAMPLE.NET/tavik/", false},
        {"https://tavik.example/", false},
        {"https://tavik.test/", false},
        {"https://tavik.invalid/", false},
        {"http://localhost:8000/", false},
        {"ftp://tavik.dev/", false},
        {"tavik.dev", false},
        {"", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        const QString text = THelpCommands::aboutText(QString::fromUtf8(c.address));
        EXPECT_EQ(THelpCommands::isRealHomePage(QString::fromUtf8(c.address)), c.linked);
        EXPECT_EQ(text.contains(QStringLiteral("<a href")), c.linked) << text.toStdString();
        if (c.linked) {
            EXPECT_TRUE(plain(text).contains(QString::fromUtf8(c.address)));
        }
    }
}

} // namespace
