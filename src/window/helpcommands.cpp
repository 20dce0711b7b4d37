/*
 * Puts three help actions at the end of a menu handed in and builds the rich text their boxes
 * show. The constructor makes the actions and ties each to a box, and the text is put together
 * only when an action is triggered. The keys box joins the table of keys with the section on the
 * run panel, and the about box takes its link from the build's address once that has passed the
 * check on its host. The texts are static and share no state, so they can be had without a window.
 */
#include "helpcommands.h"

#include "words.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMessageBox>
#include <QUrl>
#include <QWidget>

#include <string_view>

#ifndef TAVIK_HOMEPAGE
// Stands in where the build defines no address. A build's own definition must be a quoted string,
// since QStringLiteral below takes only a literal.
#define TAVIK_HOMEPAGE ""
#endif

THelpCommands::THelpCommands(QWidget *window, QMenu *menu)
    : QObject(window)
    , m_window(window)
{
    // The window owns the three actions, as the menu does not take them over. The letters after &
    // (T, i, Q) choose the entries in the open menu and must differ from one another.
    actKeys = new QAction(QStringLiteral("&Tastenkürzel"), window);
    actKeys->setShortcut(QKeySequence(Qt::Key_F1));
    actKeys->setShortcutContext(Qt::WindowShortcut);
    connect(actKeys, &QAction::triggered, this, [this] {
        // On the heap, because open() below returns at once and the box outlives this lambda. It
        // deletes itself when closed, so each trigger builds a new one.
        auto *box = new QMessageBox(
            QMessageBox::NoIcon, QStringLiteral("Tastenkürzel"), keysText(), QMessageBox::Close, m_window);
        box->setObjectName(QStringLiteral("keysBox"));
        box->setTextFormat(Qt::RichText);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    });
    // A shortcut works only through a widget that holds its action. Without this, F1 would depend
    // on the menu alone, which is closed most of the time.
    window->addAction(actKeys);

    actAbout = new QAction(QStringLiteral("Über tav&ik"), window);
    // The text is made at the trigger, not here, so a version set after this constructor still
    // appears.
    connect(actAbout, &QAction::triggered, this,
        [this] { QMessageBox::about(m_window, QStringLiteral("Über tavik"), aboutText()); });
    actAboutQt = new QAction(QStringLiteral("Über &Qt"), window);
    connect(actAboutQt, &QAction::triggered, this,
        [this] { QMessageBox::aboutQt(m_window, QStringLiteral("Über Qt")); });

    menu->addSeparator();
    menu->addActions({actKeys, actAbout, actAboutQt});
}

QString THelpCommands::keysText()
{
    // Written by hand and not drawn from the actions: a shortcut changed elsewhere, or F1 above,
    // must be changed here too. The speeds hang together: 40 ms is 25 generations a second, two
    // doublings give 100, and five halvings give 1.28 s.
    return QStringLiteral(
               "<h3>Tastenkürzel</h3>"
               "<p><b>Schaltflächen</b></p><table>"
               "<tr><td>Alt+N</td><td>Nächster Zeittakt: eine Generation</td></tr>"
               "<tr><td>Alt+S</td><td>Start: alle 40&nbsp;ms eine Generation</td></tr>"
               "<tr><td>Alt+P</td><td>Stopp</td></tr>"
               "<tr><td>Alt+L</td><td>leer: das Feld leeren</td></tr>"
               "<tr><td>Alt+Z</td><td>Zufall: jede Zelle mit Wahrscheinlichkeit ½ lebendig</td></tr>"
               "</table>"
               "<p><b>Im Feld</b> (Tab oder ein Klick gibt ihm den Fokus)</p><table>"
               "<tr><td>Pfeiltasten, Pos1, Ende, Bild aufwärts, Bild abwärts</td><td>zur Zelle gehen und sie "
               "umkehren</td></tr>"
               "<tr><td>Strg+Pos1, Strg+Ende</td><td>zur ersten, zur letzten Zelle</td></tr>"
               "<tr><td>Umschalt mit diesen Tasten</td><td>nur gehen, nichts umkehren: das Feld "
               "lesen</td></tr>"
               "<tr><td>Mausrad</td><td>gehen und umkehren</td></tr>"
               "<tr><td>Menütaste, Umschalt+F10</td><td>das Kontextmenü, an der aktuellen Zelle; "
               "in ihm wählt der unterstrichene Buchstabe den Befehl</td></tr>"
               "</table>"
               "<p><b>Ansicht</b></p><table>"
               "<tr><td>F11</td><td>Präsentation: alles größer auf dem ganzen Bildschirm</td></tr>"
               "<tr><td>F11, Esc</td><td>zurück zum Fenster</td></tr>"
               "</table>"
               "<p><b>Lauf</b></p><table>"
               "<tr><td>Alt+V</td><td>Vorige Generation: eine Generation zurück, bis zum Anfang des Laufs; "
               "hält "
               "die Animation an. Nächster Zeittakt geht wieder vor.</td></tr>"
               "<tr><td>Strg+-</td><td>Langsamer: halb so viele Generationen in der Sekunde, bis 1 "
               "Generation in "
               "1,28&nbsp;s</td></tr>"
               "<tr><td>Strg++</td><td>Schneller: doppelt so viele, bis 100 Generationen/s</td></tr>"
               "</table>"
               "<p><b>Muster</b></p><table>"
               "<tr><td>Strg+C</td><td>Kopieren (RLE)</td></tr>"
               "<tr><td>Strg+Umschalt+C</td><td>Bild kopieren</td></tr>"
               "<tr><td>Strg+V</td><td>Einfügen</td></tr>"
               "<tr><td>Strg+O</td><td>Öffnen</td></tr>"
               "<tr><td>Strg+S</td><td>Speichern unter</td></tr>"
               "<tr><td>Strg+G</td><td>Animation speichern</td></tr>"
               "<tr><td>Strg+Z</td><td>Rückgängig</td></tr>"
               "<tr><td>Strg+Umschalt+Z, Strg+Y</td><td>Wiederholen</td></tr>"
               "<tr><td>F1</td><td>diese Übersicht</td></tr>"
               "<tr><td>Strg+Q, Strg+W</td><td>das Fenster schließen</td></tr>"
               "</table>")
        + panelText();
}

QString THelpCommands::panelText()
{
    // The view's length is passed along, as a string_view need not end in a NUL. Escaping keeps <
    // and & in the words from being read as markup.
    const auto fromWords = [](std::string_view text) {
        return QString::fromUtf8(text.data(), qsizetype(text.size())).toHtmlEscaped();
    };
    // The 1920 cells are the 80 × 24 of the about text, and both are fixed in the wording. The
    // last paragraph stays open here and is closed after the words added below.
    return QStringLiteral(
               "<h3>Die Anzeige rechts</h3>"
               "<p>Sie sagt, ob die Animation läuft oder angehalten ist, und, wo es nicht das übliche ist, "
               "das Tempo. Dann die Generation: wie viele Generationen seit dem Feld berechnet sind, das "
               "zuletzt gesetzt wurde (mit der Maus, einer Taste, leer, Zufall oder einem Muster); wie "
               "viele der 1920 Zellen leben; und wie viele Zellen die letzte Generation geändert hat. Hat "
               "der Lauf geendet, heißt es „erstarrt seit Generation k“ (ab Generation k ändert sich "
               "nichts mehr), „ausgestorben seit Generation k“ (ab k lebt keine Zelle mehr) oder „blinkt "
               "(Periode 2) seit Generation k“ (ab k wechseln zwei Bilder einander ab). Ein Feld, das "
               "von Anfang an stillsteht, ist nicht gelaufen und hat daher kein Ende.</p><p>")
        + fromWords(words::plotExplained) + QStringLiteral("</p>");
}

bool THelpCommands::isRealHomePage(const QString &address)
{
    // Strict parsing refuses a malformed address instead of mending it.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return false;
    // Lower case, because the comparisons below heed case.
    const QString host = url.host().toLower();
    if (host.isEmpty())
        return false;
    for (const char *reserved :
        {"example.org", "example.com", "example.net", "example", "test", "invalid", "localhost"})
        if (host == QLatin1String(reserved) || host.endsWith(QLatin1Char('.') + QLatin1String(reserved)))
            return false;
    return true;
}

QString THelpCommands::aboutText() { return aboutText(QStringLiteral(TAVIK_HOMEPAGE)); }

QString THelpCommands::aboutText(const QString &homePage)
{
    QString text = QStringLiteral(
        "<h3>tavik %1</h3>"
        "<p>Ein zellulärer Automat auf einem Torus aus 80&nbsp;×&nbsp;24 Zellen: Eine Zelle "
        "lebt in der nächsten Generation genau dann, wenn mindestens 5 der 9 Zellen "
        "im Quadrat aus 3&nbsp;×&nbsp;3 Zellen um sie jetzt leben (B5678/S45678). Zufälliges Rauschen "
        "vergröbert sich so zu schwarzen und weißen Gebieten, die bald erstarren.</p>"
        "<p>Freie Software unter der MIT-Lizenz.</p>")
                       .arg(QCoreApplication::applicationVersion().toHtmlEscaped());
    // Added after the version has been filled in, so a % in the address is never taken for a
    // placeholder. One arg() fills both places, and escaping keeps a quote from ending the href.
    if (isRealHomePage(homePage))
        text += QStringLiteral("<p><a href=\"%1\">%1</a></p>").arg(homePage.toHtmlEscaped());
    return text;
}
