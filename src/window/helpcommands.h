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

    QAction *actKeys; // "Tastenkürzel …", F1
    QAction *actAbout; // "Über tavik …"
    QAction *actAboutQt; // "Über Qt …"

    // What the boxes say, as rich text.
    // The keys, and a section on the run panel.
    static QString keysText();
    static QString panelText();
    static QString aboutText();

private:
    QWidget *m_window;
};
