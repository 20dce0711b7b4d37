// Help in the grid's context menu: the keys at a glance ("Tastenkürzel",
// F1), "Über tavik" and "Über Qt". Each box is a window of its own that a
// screen reader reads.
#pragma once

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QWidget;

class THelpCommands : public QObject {
public:
    THelpCommands(QWidget *window, QMenu *menu);

    QAction *actKeys; // "Tastenkürzel", F1
    QAction *actAbout; // "Über tavik"
    QAction *actAboutQt; // "Über Qt"

    // What the boxes say, as rich text. "Über tavik" links the home page
    // the build names (TAVIK_HOMEPAGE), or the one given, where it is real.
    // The keys, and a section on the run panel.
    static QString keysText();
    static QString panelText();
    static QString aboutText();
    static QString aboutText(const QString &homePage);

    // Whether an address is a real home page: http or https, on a host
    // outside the names kept for examples and tests (example.org and the
    // like, .example, .test, .invalid, .localhost), which a build that
    // has no home page of its own names in its place.
    static bool isRealHomePage(const QString &address);

private:
    QWidget *m_window;
};
