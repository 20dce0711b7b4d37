// The commands on the field as a whole: copy, the picture, paste, open,
// save, undo and redo, each with its keys and all of them in the grid's
// context menu (the right button, the Menu key or Shift+F10); patterns
// dropped on the window; and the messages that say what went wrong: what
// of the field's commands is Qt's. The field, its run and the history for
// undo are the window's session (session.h).
//
// They work on the session's field, the core's current generation A. Where
// a command has put a field into A as a whole, the window hears of it
// through fieldReplaced(); the commands never call into the window.
//
// fieldcommands.cpp holds the table of commands, the menu, drop, the
// messages and undo and redo; fieldtransfer.cpp how patterns come in and
// go out: the clipboard, files, pipes, and saving.
#pragma once

#include "session.h"

#include <QImage>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QMenu;
class QMimeData;
class QProgressDialog;
class QSocketNotifier;
class QTimer;
class QWidget;
class TAnimationExport;
class TDrawGrid;

namespace pattern {
struct Reading;
enum class Format;
} // namespace pattern

namespace safesave {
struct Outcome;
} // namespace safesave

class TFieldCommands : public QObject {
    Q_OBJECT

public:
    // The grid's picture of a field, as the grid paints it on screen.
    using FieldPicture = std::function<QImage(const unittavik::RAUM &field)>;

    // For the window, whose dialogs and messages they are, its session,
    // whose field they work on, and its grid, whose menu and picture they
    // are, with the picture of any field.
    TFieldCommands(QWidget *window, Session &session, TDrawGrid *grid, FieldPicture picture);

    QAction *actCopy; // "Kopieren": the field as RLE text
    QAction *actCopyImage; // "Bild kopieren": the grid's picture as PNG
    QAction *actPaste; // "Einfügen": a pattern, or a pattern file, from the clipboard
    QAction *actOpen; // "Öffnen …"
    QAction *actSaveAs; // "Speichern unter …"
    QAction *actSaveAnimation; // "Animation speichern …": the current run from its start, as a GIF
    QAction *actUndo; // "Rückgängig"
    QAction *actRedo; // "Wiederholen"
    QAction
        *actPresent; // "Präsentation": the window on the whole screen, larger, and back (checked while on)
    QMenu *contextMenu;

    // Puts the pattern in a file on the field, as one change; says what
    // went wrong or was lost in a message. False where the field is as it was.
    bool openFile(const QString &path);
    // The same for a name in the file system's own bytes, which need not be
    // UTF-8; "-" is standard input. Pipes the program was given (standard
    // input, /dev/stdin) are read only where givenPipes says so, as their
    // data comes: true then means the reading has begun, and streamRead
    // tells how it ended. Anything else that is not a regular file is
    // refused unread.
    bool openNativeFile(const QByteArray &path, bool givenPipes = false);
    // The local file a file:// address names (its host empty or
    // "localhost"), in the file system's own bytes; empty for any other,
    // and for one with an encoded NUL or slash.
    static QByteArray localFile(const QByteArray &address);
    // Writes the field to a file in the format given, else as plaintext
    // where its name ends in ".cells" and as RLE otherwise, keeping what
    // the file was (see safesave.h); a failure says why in a message, and
    // where the old content is kept if the file has begun to change.
    bool saveFile(const QString &path, std::optional<pattern::Format> format = std::nullopt);
    // The animation's timer, whose interval is how long each frame of a
    // saved animation stands.
    void setAnimationTimer(const QTimer *timer) { m_animationTimer = timer; }
    // Begins to write the current run, from the field where it began (the
    // field now shown, where it has not run), as an animated GIF (see
    // animationexport.h), as saveFile writes, with a progress dialog that
    // can cancel it; animationSaved tells how it ended. Each frame is the
    // grid's picture of a generation stepped from a copy, so that the
    // field, the picture and the animation stay as they are. False, with
    // nothing begun, while another is under way.
    bool saveAnimation(const QString &path);
    // The progress dialog of the animation being saved; none where none is.
    QProgressDialog *animationProgress() const;
    // Whether a file at path, if there is one, may be replaced: asks the
    // user, with "Abbrechen" as the answer Enter gives, in a box with the
    // save dialog's title and the question that says what is saved.
    bool confirmReplace(const QString &path, const QString &title = QStringLiteral("Speichern unter"),
        const QString &question = QStringLiteral("Soll die Datei ersetzt werden?"));
    // Takes a pattern from the clipboard, or from what is dropped: the local
    // files it names (in a list of addresses, GNOME's form, or text of
    // absolute paths or file:// addresses), else its text. From the
    // clipboard, a text too long is refused before it is transferred where
    // the platform allows (clipboardsize.h).
    bool openMimeData(const QMimeData *data, const QString &source, bool fromClipboard = false);
    // The grid's picture, exact to the pixel: what "Bild kopieren" copies.
    QImage gridImage() const;
    // The message shown now, if any.
    QMessageBox *message() const { return m_message; }

signals:
    // An undo or redo is about to put back a field across generations
    // computed one after another; the animation stops, as in Golly.
    void generationsTakenBack();
    // A command has put a field into A as a whole, and its run into run().
    void fieldReplaced();
    // "Präsentation" asks for the window on the whole screen, or back.
    void presentationRequested(bool on);
    // A pattern opened, pasted or dropped is about to be put on the field:
    // the animation stops, so that it can be seen before it runs, as in
    // Golly.
    void patternTaken();
    // A pipe openNativeFile began to read has ended: ok where its pattern
    // is on the field, else a message says why not.
    void streamRead(bool ok);
    // An animation saveAnimation began is written (ok), or was cancelled
    // or failed, which a message then says.
    void animationSaved(bool ok);

protected:
    // The window's drops and the grid's presses.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TRunCommands; // saves its course as patterns are saved, with writeFile
    // Each handler returns what a screen reader says once it has run.
    QString copyPattern();
    QString copyImage();
    QString paste();
    QString openDialog();
    QString saveDialog();
    QString saveAnimationDialog();
    QString undo();
    QString redo();
    QString present();
    // Undo and redo: a step of the history, said with done, or none.
    using HistoryStep = std::optional<FieldHistory::StepKind> (Session::*)();
    QString historyStep(HistoryStep step, const char *done, const char *none);

    bool writeFile(const QString &path, const std::string &bytes);
    // What saving to path came to: where it failed, a message says why.
    bool saved(const QString &path, const safesave::Outcome &outcome);
    bool openText(const QByteArray &text, const QString &source);
    // The first of files that holds a pattern; empty names are files
    // elsewhere. The list named this many, of which files are the first.
    bool openFiles(const QList<QByteArray> &files, qsizetype named, const QString &source);
    // "N von 1920 Zellen lebendig" for the field now in A.
    static QString aliveText();
    // A regular file's text, up to what the reader takes; the reason where
    // it cannot be read, else empty.
    static QString readFile(const QByteArray &path, std::string &text);
    // A file's name as a message quotes it.
    static QString shownName(const QByteArray &path);
    void rememberFolder(const QByteArray &path);
    void readStream();
    // Puts a pattern on the field; which, and remarks on the reading, are told.
    void takePattern(const pattern::Reading &reading, const QString &which = {});
    void tell(bool problem, const QString &text);
    void showContextMenu(QPoint at);
    void showContextMenuAtCell();

    QWidget *m_window;
    Session &m_session;
    TDrawGrid *m_grid;
    FieldPicture m_picture;
    QPointer<QMessageBox> m_message;
    const QTimer *m_animationTimer = nullptr;
    QPointer<TAnimationExport> m_export; // the animation being saved
    QPointer<QProgressDialog> m_progress; // and its dialog
    // A pipe being read.
    struct Stream {
        int fd = -1;
        QSocketNotifier *notifier = nullptr;
        std::string text;
        QString name;
        ~Stream();
    };
    std::unique_ptr<Stream> m_stream;
};
