// The main window: the grid that shows the current generation, the five
// buttons and the animation timer, tied to the automaton core.
#pragma once

#include "drawgrid.h"
#include "history.h"

#include <QImage>
#include <QMargins>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <optional>

class QAction;
class QFrame;
class QMenu;
class QMimeData;
class QPushButton;
class QTimer;

namespace pattern {
struct Reading;
enum class Format;
} // namespace pattern

class TfrmMain : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString statusText READ statusText)

public:
    explicit TfrmMain(QWidget *parent = nullptr);

    // The components, laid out by the form umain.ui.
    QPushButton *btnZufall;
    QPushButton *btnNext;
    QPushButton *btnStart;
    QPushButton *btnStopp;
    QPushButton *btnLeer;
    TDrawGrid *Spielfeld;
    QFrame *pnlBottom;
    QTimer *tmrAnimation; // one generation every 40 ms, running from creation

    // Whether the animation runs, as the user meets it: from creation and
    // "Start" to "Stopp". While it runs, the timer sleeps as long as the
    // field is still, and wakes as soon as anything changes it.
    bool running() const { return m_running; }
    // The window's state in words, for a screen reader that asks for it:
    // whether the animation runs and how many cells are alive.
    QString statusText() const;

    // The commands on patterns and on the history of the field, each with
    // its keys, all of them in the grid's context menu: the right button,
    // the Menu key or Shift+F10.
    QAction *actCopy; // "Kopieren": the field as RLE text
    QAction *actCopyImage; // "Bild kopieren": the grid's picture as PNG
    QAction *actPaste; // "Einfügen": a pattern, or a pattern file, from the clipboard
    QAction *actOpen; // "Öffnen …"
    QAction *actSaveAs; // "Speichern unter …"
    QAction *actUndo; // "Rückgängig"
    QAction *actRedo; // "Wiederholen"
    QMenu *contextMenu;

    // Puts the pattern in a file on the field, as one change; says what
    // went wrong or was lost in a message. False where the field is as it was.
    bool openFile(const QString &path);
    // Writes the field to a file in the format given, else as plaintext
    // where its name ends in ".cells" and as RLE otherwise, keeping what
    // the file was (see safesave.h); a failure says why in a message, and
    // where the old content is kept if the file has begun to change.
    bool saveFile(const QString &path, std::optional<pattern::Format> format = std::nullopt);
    // Whether a file at path, if there is one, may be replaced: asks the
    // user, with "Abbrechen" as the answer Enter gives.
    bool confirmReplace(const QString &path);
    // Takes a pattern from the clipboard, or from what is dropped: a local
    // file it names, else its text.
    bool openMimeData(const QMimeData *data, const QString &source);
    // The grid's picture, exact to the pixel: what "Bild kopieren" copies.
    QImage gridImage() const;
    // The message the window shows now, if any.
    QMessageBox *message() const { return m_message; }

public slots:
    // The handlers. The form umain.ui connects the buttons' clicks and the
    // grid's drawCell and selectCell to them by name; the constructor
    // connects the timer to Auswerten and runs FormCreate, and the first
    // close request runs FormClose.
    void FormCreate();
    void FormClose();
    void SpielfeldDrawCell(int ACol, int ARow, const QRect &ARect, TGridDrawState AState);
    void SpielfeldSelectCell(int ACol, int ARow, bool &CanSelect);
    // What a screen reader says of a cell and of the whole field.
    void SpielfeldCellText(int ACol, int ARow, QString &AText);
    void SpielfeldSummaryText(QString &AText);
    void SpielfeldAnnouncement(const QString &AText);
    void Auswerten();
    void btnStartClick();
    void btnStoppClick();
    void btnLeerClick();
    void btnZufallClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void createCommands();
    void showContextMenu(QPoint at);
    void copyPattern();
    void copyImage();
    void paste();
    void openDialog();
    void saveDialog();
    void undo();
    void redo();
    // A change of the user's to the field, as one step of the history.
    void beginChange();
    void endChange();
    // A field put into A as a whole: painted, counted, the timer awake.
    void showWholeField();
    bool openText(const QByteArray &text, const QString &source);
    void takePattern(const pattern::Reading &reading);
    void tell(bool problem, const QString &text);

    void fitCaptions();
    void keepOnScreen();
    void repaintOnNewBuffer();
    void fitToScreenPixels();
    void wake();
    // Tells assistive technology that A has changed.
    void fieldChanged();
    QString aliveText() const;

    bool m_frameUnknown = true; // the window manager has not framed the window yet
    bool m_closed = false; // the close handler has run
    bool m_running = true; // the animation, as the user meets it
    FieldHistory m_history;
    bool m_stroke = false; // the left button is held on the grid
    bool m_strokeBegun = false; // and has changed the field since it was pressed
    QPointer<QMessageBox> m_message;
    QString m_folder; // where the last file was opened or saved
    // What the window's buffer was last painted for: the decoration margins
    // drawn around the contents and the device pixel ratio.
    QMargins m_bufferMargins;
    qreal m_bufferRatio = 0;
    QSize m_formSize; // the size the form fixes
};

// The application's main window, once the entry has created it.
extern TfrmMain *frmMain;
