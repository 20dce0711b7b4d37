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
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocument>

namespace {

// The text a box shows, its no-break spaces kept (toPlainText() would
// make them plain ones).
QString plain(const QString &rich)
{
    QTextDocument document;
    document.setHtml(rich);
    return document.toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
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
        const QString caption = action->text().remove(QStringLiteral(" …")).remove(QLatin1Char('&'));
        const QString key = action->shortcut().toString(QKeySequence::NativeText);
        EXPECT_TRUE(text.contains(caption)) << caption.toStdString();
        EXPECT_TRUE(text.contains(key)) << caption.toStdString() << ": " << key.toStdString();
    }
    for (const char *word : {"Umschalt", "Pos1", "Mausrad", "Umschalt+F10", "Menütaste", "Strg+Q", "Strg+W",
             "unterstrichene Buchstabe"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word;
    // The section on the panel: its words, and the plot's.
    for (const char *word :
        {"Die Anzeige rechts", "erstarrt seit Generation k", "ausgestorben seit Generation k",
            "blinkt (Periode 2) seit Generation k", "Tempo", "Grenzlänge", "rechte Achse"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word;
    box->close();
}

TEST_F(Help, AboutNamesVersionLicenceRuleAndBothBoxesAreInTheMenu)
{
    QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7"));
    const QString text = plain(THelpCommands::aboutText());
    for (const char *part : {"tavik 9.8.7", "MIT-Lizenz", "B5678/S45678", "80\u00A0×\u00A024"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
    const QList<QAction *> menu = frmMain->commands->contextMenu->actions();
    EXPECT_TRUE(menu.contains(frmMain->help->actAbout));
    EXPECT_TRUE(menu.contains(frmMain->help->actAboutQt));
    EXPECT_TRUE(menu.contains(frmMain->help->actKeys));
    EXPECT_EQ(frmMain->help->actAbout->text().remove(QLatin1Char('&')), QStringLiteral("Über tavik"));
    EXPECT_EQ(frmMain->help->actAboutQt->text().remove(QLatin1Char('&')), QStringLiteral("Über Qt"));
}

// The keys F1 lists, one by one as the box writes them ("Strg+Pos1",
// "Bild aufwärts"): the first column of each of its tables, split at commas.
QStringList keysF1Lists()
{
    QStringList keys;
    const QRegularExpression row(QStringLiteral("<tr><td>(.*?)</td>"));
    for (auto match = row.globalMatch(THelpCommands::keysText()); match.hasNext();)
        keys << match.next().captured(1).split(QStringLiteral(", "));
    return keys;
}

// A key as the English page names it: the German key names of F1 in
// English, longest first, so that "Bild aufwärts" is not taken for "Bild".
QString inEnglish(QString key)
{
    const char *const words[][2] = {{"Umschalt mit diesen Tasten", "Shift with these keys"},
        {"Pfeiltasten", "arrow keys"}, {"Bild aufwärts", "Page Up"}, {"Bild abwärts", "Page Down"},
        {"Menütaste", "Menu key"}, {"Mausrad", "mouse wheel"}, {"Umschalt", "Shift"}, {"Strg", "Ctrl"},
        {"Pos1", "Home"}, {"Ende", "End"}};
    for (const auto &word : words)
        key.replace(QString::fromUtf8(word[0]), QString::fromUtf8(word[1]));
    return key;
}

// A man page as man shows it, as one line of text with single spaces, and
// what man warned of.
struct Rendered {
    QString text, warnings;
};

Rendered render(const QString &page)
{
    QProcess man;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    man.setProcessEnvironment(env);
    man.start(QStringLiteral("man"),
        {QStringLiteral("--warnings"), QStringLiteral("-E"), QStringLiteral("UTF-8"), QStringLiteral("-l"),
            page});
    EXPECT_TRUE(man.waitForFinished(60000));
    EXPECT_EQ(man.exitCode(), 0);
    return {QString::fromUtf8(man.readAllStandardOutput()).simplified(),
        QString::fromUtf8(man.readAllStandardError())};
}

// The man pages render without a warning, and each names every key F1
// lists: the German one in F1's own words, the English one in English. F1
// is the source, so that the pages cannot fall behind it.
TEST(ManPages, RenderCleanAndNameEveryKeyF1Lists)
{
    const QStringList keys = keysF1Lists();
    ASSERT_GE(keys.size(), 20) << keys.join(QStringLiteral(" | ")).toStdString();
    struct Page {
        const char *path;
        bool english;
        const char *sections[3];
    };
    const Page pages[] = {{TAVIK_MAN_PAGE_EN, true, {"EXIT STATUS", "FILES", "SEE ALSO"}},
        {TAVIK_MAN_PAGE_DE, false, {"RÜCKGABEWERT", "DATEIEN", "SIEHE AUCH"}}};
    for (const Page &page : pages) {
        SCOPED_TRACE(page.path);
        const Rendered rendered = render(QString::fromUtf8(page.path));
        EXPECT_EQ(rendered.warnings.toStdString(), "");
        for (const QString &key : keys) {
            const QString named = page.english ? inEnglish(key) : key;
            EXPECT_TRUE(rendered.text.contains(named)) << named.toStdString();
        }
        // Every format, and the sections on exit codes, files and Golly.
        for (const char *part : {".rle", ".cells", ".lif", ".life", ".mc", "Life 1.05", "Life 1.06",
                 "Macrocell", "golly(6)", "/usr/share/applications/org.tavik.tavik.desktop"})
            EXPECT_TRUE(rendered.text.contains(QString::fromUtf8(part))) << part;
        for (const char *section : page.sections)
            EXPECT_TRUE(rendered.text.contains(QString::fromUtf8(section))) << section;
    }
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
