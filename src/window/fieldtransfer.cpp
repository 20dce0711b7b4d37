// How patterns come into the field and go out of it: the clipboard (as
// pattern text, as a picture, and as files named on it), files opened by
// name, through the dialog or dropped, standard input and other pipes read
// as their data comes, and saving a pattern without ever losing the file
// it replaces (animationsave.cpp saves the run as an animation).
#include "fieldcommands.h"

#include "clipboardsize.h"
#include "drawgrid.h"
#include "fileerror.h"
#include "fileread.h"
#include "formats.h"
#include "lastfolder.h"
#include "pattern.h"
#include "quote.h"
#include "safesave.h"
#include "unittavik.h"

#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSocketNotifier>
#include <QUrl>

#include <unistd.h>

using namespace unittavik;

QString TFieldCommands::copyPattern()
{
    QGuiApplication::clipboard()->setText(QString::fromStdString(pattern::writeRle(A)));
    return QStringLiteral("Kopiert: ") + aliveText();
}

QImage TFieldCommands::gridImage() const
{
    const QRect cells = m_grid->cellRect(0, 0).united(m_grid->cellRect(Columns - 1, Rows - 1));
    return m_grid->grab(cells).toImage();
}

QString TFieldCommands::copyImage()
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    gridImage().save(&buffer, "PNG");
    auto *data = new QMimeData;
    data->setData(QStringLiteral("image/png"), png);
    QGuiApplication::clipboard()->setMimeData(data);
    return QStringLiteral("Bild kopiert");
}

QString TFieldCommands::paste()
{
    if (openMimeData(QGuiApplication::clipboard()->mimeData(), QStringLiteral("Die Zwischenablage"), true))
        return QStringLiteral("Eingefügt und angehalten: ") + aliveText();
    return {};
}

QByteArray TFieldCommands::localFile(const QByteArray &address)
{
    const QUrl url = QUrl::fromEncoded(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("file"))
        return {};
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        return {};
    // A NUL would cut the name short ("other.txt%00.rle" would open
    // other.txt), and an encoded slash would make two names of one: an
    // address with either names no file.
    const QByteArray path = url.path(QUrl::FullyEncoded).toLatin1();
    if (path.contains("%00") || path.toLower().contains("%2f"))
        return {};
    return QByteArray::fromPercentEncoding(path);
}

// Of the files named on the clipboard or in a drop, at most this many are
// looked at, each read up to what the reader takes: the window must not
// wait on a thousand of them.
static constexpr qsizetype mostFiles = 16;

// The files a list names, one a line, as in text/uri-list ('#' lines are
// remarks) and after GNOME's "copy" or "cut": how many it names, and the
// first mostFiles of them, in the file system's own bytes, never through
// a QString, which would lose those that are not UTF-8. Addresses of other
// hosts give empty names.
struct NamedFiles {
    QList<QByteArray> first;
    qsizetype named = 0;
};
static NamedFiles localFiles(const QByteArray &list, bool pathsToo)
{
    NamedFiles files;
    for (QByteArray line : list.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (++files.named > mostFiles)
            continue;
        files.first << (pathsToo && line.startsWith('/') ? line : TFieldCommands::localFile(line));
    }
    return files;
}

bool TFieldCommands::openMimeData(const QMimeData *data, const QString &source, bool fromClipboard)
{
    // Each question to the program that holds the clipboard may cost Qt's
    // wait of five seconds where it never answers: the formats are asked
    // once, and then the one format taken.
    QElapsedTimer asked;
    asked.start();
    const QStringList formats = data ? data->formats() : QStringList();
    if (formats.isEmpty()) {
        // Qt gives up on an owner that is silent after five seconds.
        if (asked.elapsed() >= 4000)
            tell(true, QStringLiteral("Das Programm, dem die Zwischenablage gehört, antwortet nicht."));
        else
            tell(true, QStringLiteral("%1 enthält keinen Text und keine Datei.").arg(source));
        return false;
    }
    // Where the owner can be asked how long a format is (X11), a text
    // longer than the reader takes is refused before it is transferred.
    // Elsewhere Qt hands it over whole, and the length is judged after.
    struct Fetched {
        QByteArray bytes;
        bool tooLong = false;
    };
    const auto fetch = [&](const QString &format) {
        const ClipboardSize size
            = fromClipboard ? clipboardSize(format, qint64(pattern::maxInput)) : ClipboardSize();
        if (size.answer == ClipboardSize::Silent) {
            tell(true, QStringLiteral("Das Programm, dem die Zwischenablage gehört, antwortet nicht."));
            return std::optional<Fetched>();
        }
        if (size.answer == ClipboardSize::Size && size.bytes > qint64(pattern::maxInput))
            return std::optional<Fetched>(Fetched {{}, true});
        asked.start();
        QByteArray bytes = data->data(format);
        if (bytes.isEmpty() && size.answer != ClipboardSize::Size && asked.elapsed() >= 4000) {
            tell(true, QStringLiteral("Das Programm, dem die Zwischenablage gehört, antwortet nicht."));
            return std::optional<Fetched>();
        }
        const bool tooLong = qsizetype(bytes.size()) > qsizetype(pattern::maxInput);
        return std::optional<Fetched>(Fetched {std::move(bytes), tooLong});
    };

    // Files named there are opened as files, never read as text: from file
    // managers' lists of addresses, GNOME's own form, or text that holds
    // nothing but absolute paths or file:// addresses.
    for (const char *form : {"text/uri-list", "x-special/gnome-copied-files"}) {
        if (!formats.contains(QLatin1String(form)))
            continue;
        const std::optional<Fetched> list = fetch(QLatin1String(form));
        if (!list)
            return false;
        // A list longer than any text the reader takes names more files
        // than anybody means to open.
        if (list->tooLong) {
            tell(true,
                QStringLiteral("%1 nennt Dateien in einer Liste, die größer als %2\u00A0MiB ist; tavik sieht "
                               "sie sich nicht an.")
                    .arg(source)
                    .arg(pattern::maxInput >> 20));
            return false;
        }
        QByteArray names = list->bytes;
        if (form[0] == 'x') // "copy" or "cut" first
            names = names.mid(names.indexOf('\n') + 1);
        const NamedFiles files = localFiles(names, false);
        return openFiles(files.first, files.named, source);
    }
    QString textFormat;
    for (const char *form : {"text/plain;charset=utf-8", "text/plain"})
        if (textFormat.isEmpty() && formats.contains(QLatin1String(form)))
            textFormat = QLatin1String(form);
    if (textFormat.isEmpty()) {
        tell(true, QStringLiteral("%1 enthält keinen Text und keine Datei.").arg(source));
        return false;
    }
    const std::optional<Fetched> fetched = fetch(textFormat);
    if (!fetched)
        return false;
    // Too long for a pattern: refused before it is converted or copied.
    if (fetched->tooLong) {
        tell(true,
            QStringLiteral(
                "%1 enthält kein Muster, das tavik lesen kann.\n\nDer Text ist größer als %2\u00A0MiB.")
                .arg(source)
                .arg(pattern::maxInput >> 20));
        return false;
    }
    const QByteArray &text = fetched->bytes;
    const QByteArray trimmed = text.trimmed();
    if (trimmed.startsWith('/') || trimmed.startsWith("file:")) {
        const NamedFiles files = localFiles(trimmed, true);
        if (!files.first.contains(QByteArray()))
            return openFiles(files.first, files.named, source);
    }
    return openText(text, source);
}

bool TFieldCommands::openFiles(const QList<QByteArray> &files, qsizetype named, const QString &source)
{
    QList<QByteArray> local;
    for (const QByteArray &file : files)
        if (!file.isEmpty())
            local << file;
    if (local.isEmpty() && named <= files.size()) {
        tell(true, QStringLiteral("%1 nennt keine Datei auf diesem Rechner.").arg(source));
        return false;
    }
    if (local.size() == 1 && named == 1)
        return openNativeFile(local.first());
    // Of several, the first that holds a pattern.
    for (const QByteArray &file : local) {
        std::string text;
        if (!readFile(file, text).isEmpty())
            continue;
        const pattern::Reading reading = pattern::read(text);
        if (!reading.ok)
            continue;
        rememberFolder(file);
        takePattern(reading,
            QStringLiteral("%1 nennt %2 Dateien; geöffnet ist %3, die erste mit einem Muster.")
                .arg(source)
                .arg(std::max(named, local.size()))
                .arg(shownName(file)));
        return true;
    }
    if (named > files.size())
        tell(true,
            QStringLiteral(
                "%1 nennt %2 Dateien, und keine der ersten %3 enthält ein Muster, das tavik lesen kann.")
                .arg(source)
                .arg(named)
                .arg(files.size()));
    else
        tell(true,
            QStringLiteral("%1 nennt %2 Dateien, und keine enthält ein Muster, das tavik lesen kann.")
                .arg(source)
                .arg(local.size()));
    return false;
}

bool TFieldCommands::openText(const QByteArray &text, const QString &source)
{
    const pattern::Reading reading = pattern::read(std::string_view(text.constData(), text.size()));
    if (!reading.ok) {
        tell(true,
            QStringLiteral("%1 enthält kein Muster, das tavik lesen kann.\n\n%2")
                .arg(source, QString::fromStdString(reading.error)));
        return false;
    }
    takePattern(reading);
    return true;
}

void TFieldCommands::takePattern(const pattern::Reading &reading, const QString &which)
{
    // The pattern replaces the whole field.
    emit patternTaken();
    m_session.change([&] { copyField(reading.field, A); });
    emit fieldReplaced();
    QString said = which;
    if (const std::string remarks = pattern::remarks(reading); !remarks.empty())
        said += (said.isEmpty() ? QString() : QStringLiteral("\n\n")) + QString::fromStdString(remarks);
    if (!said.isEmpty())
        tell(false, said);
}

QString TFieldCommands::shownName(const QByteArray &path)
{
    if (path == "-")
        return QStringLiteral("Die Standardeingabe");
    // A folder named with a slash at its end is named all the same.
    QByteArray name = path;
    while (name.size() > 1 && name.endsWith('/'))
        name.chop(1);
    if (name != "/")
        name = name.mid(name.lastIndexOf('/') + 1);
    return quote(QFile::decodeName(name));
}

void TFieldCommands::rememberFolder(const QByteArray &path)
{
    if (path != "-")
        lastfolder::set(QFileInfo(QFile::decodeName(path)).absolutePath());
}

QString TFieldCommands::readFile(const QByteArray &path, std::string &text)
{
    const fileread::Opened opened = fileread::open(path.toStdString());
    if (opened.kind != fileread::Kind::Regular) {
        if (opened.fd >= 0)
            ::close(opened.fd);
        return QString::fromStdString(
            fileerror::reason(opened.kind == fileread::Kind::Failed ? opened.error : fileerror::notRegular));
    }
    // No more than the reader takes, and one byte, so that it can tell a
    // file that is too large: never to the end of a huge one.
    const int error = fileread::readRegular(opened.fd, pattern::maxInput + 1, text);
    ::close(opened.fd);
    return error ? QString::fromStdString(fileerror::reason(error)) : QString();
}

bool TFieldCommands::openFile(const QString &path) { return openNativeFile(QFile::encodeName(path)); }

bool TFieldCommands::openNativeFile(const QByteArray &path, bool givenPipes)
{
    const QString name = shownName(path);
    const auto fail = [&](const QString &why) {
        tell(true, QStringLiteral("%1 lässt sich nicht öffnen: %2").arg(name, why));
        return false;
    };
    // A new file takes the place of a pipe still being read.
    m_stream.reset();
    const fileread::Opened opened = fileread::open(path.toStdString());
    if (opened.kind == fileread::Kind::Failed)
        return fail(QString::fromStdString(fileerror::reason(opened.error)));
    if (opened.kind == fileread::Kind::Stream) {
        if (!givenPipes) {
            ::close(opened.fd);
            return fail(QString::fromStdString(fileerror::reason(fileerror::notRegular)));
        }
        // Read as it comes, the window going on meanwhile; the field is set
        // once the pipe ends.
        m_stream = std::make_unique<Stream>();
        m_stream->fd = opened.fd;
        m_stream->name = name;
        m_stream->notifier = new QSocketNotifier(opened.fd, QSocketNotifier::Read, this);
        connect(m_stream->notifier, &QSocketNotifier::activated, this, &TFieldCommands::readStream);
        return true;
    }
    std::string text;
    const int error = fileread::readRegular(opened.fd, pattern::maxInput + 1, text);
    ::close(opened.fd);
    if (error)
        return fail(QString::fromStdString(fileerror::reason(error)));
    rememberFolder(path);
    return openText(QByteArray::fromStdString(text), name);
}

TFieldCommands::Stream::~Stream()
{
    delete notifier;
    if (fd >= 0)
        ::close(fd);
}

void TFieldCommands::readStream()
{
    int error = 0;
    const fileread::Step step
        = fileread::readSome(m_stream->fd, pattern::maxInput + 1, m_stream->text, error);
    if (step == fileread::Step::More)
        return;
    const std::unique_ptr<Stream> stream = std::move(m_stream);
    stream->notifier->setEnabled(false);
    bool ok = false;
    if (step == fileread::Step::Failed)
        tell(true,
            QStringLiteral("%1 lässt sich nicht öffnen: %2")
                .arg(stream->name, QString::fromStdString(fileerror::reason(error))));
    else
        ok = openText(QByteArray::fromStdString(stream->text), stream->name);
    emit streamRead(ok);
}

namespace {

// A file dialog's filter of the format's endings: "*.lif *.life".
QString globs(const pattern::FileFormat &format)
{
    QStringList patterns;
    for (std::string_view ending : format.endings)
        patterns << QStringLiteral("*.") + QString::fromUtf8(ending);
    return patterns.join(QLatin1Char(' '));
}

// The filter of one format, its name before its endings: "RLE (*.rle)".
QString filter(const pattern::FileFormat &format)
{
    return QString::fromUtf8(format.name) + QStringLiteral(" (") + globs(format) + QLatin1Char(')');
}

} // namespace

QString TFieldCommands::openDialog()
{
    QStringList all, each;
    for (const pattern::FileFormat &format : pattern::fileFormats()) {
        all << globs(format);
        each << filter(format);
    }
    const QString path = QFileDialog::getOpenFileName(m_window, QStringLiteral("Öffnen"), lastfolder::get(),
        QStringLiteral("Alle Muster (%1);;%2;;Alle Dateien (*)")
            .arg(all.join(QLatin1Char(' ')), each.join(QStringLiteral(";;"))));
    if (!path.isEmpty() && openFile(path))
        return QStringLiteral("Geöffnet und angehalten: ") + aliveText();
    return {};
}

bool TFieldCommands::saveFile(const QString &path, std::optional<pattern::Format> format)
{
    // Without a format the ending says it, and anything but plaintext is RLE.
    if (!format)
        format = pattern::writtenFormat(QFileInfo(path).suffix().toStdString());
    return writeFile(
        path, format == pattern::Format::Plaintext ? pattern::writeCells(A) : pattern::writeRle(A));
}

bool TFieldCommands::writeFile(const QString &path, const std::string &bytes)
{
    return saved(path, safesave::write(QFile::encodeName(path).toStdString(), bytes));
}

bool TFieldCommands::saved(const QString &path, const safesave::Outcome &outcome)
{
    const QFileInfo info(path);
    const QString name = quote(info.fileName());
    if (!outcome.ok()) {
        QString why = QString::fromStdString(fileerror::reason(outcome.error));
        if (!outcome.folder.empty()) {
            const QString folder = QFile::decodeName(QByteArray::fromStdString(outcome.folder));
            if (outcome.error == ENOENT)
                why = QStringLiteral("Den Ordner %1 gibt es nicht.").arg(quote(folder));
            else
                why = QStringLiteral("Im Ordner %1 lässt sich nichts anlegen: %2").arg(quote(folder), why);
        } else if (!outcome.backupFolder.empty()) {
            // Whole, however long, as the backup's name below.
            const QString folder = QFile::decodeName(QByteArray::fromStdString(outcome.backupFolder));
            why = QStringLiteral("Für den alten Inhalt lässt sich im Ordner „%1“ keine Sicherung anlegen: %2 "
                                 "Die Datei ist unverändert.")
                      .arg(shown(folder), why);
        }
        if (!outcome.backup.empty())
            // Whole, however long: the user needs it to find the old content.
            why += QStringLiteral(" Der alte Inhalt ist in „%1“ aufbewahrt.")
                       .arg(shown(QFile::decodeName(QByteArray::fromStdString(outcome.backup))));
        tell(true, QStringLiteral("%1 lässt sich nicht speichern: %2").arg(name, why));
        return false;
    }
    lastfolder::set(info.absolutePath());
    return true;
}

bool TFieldCommands::confirmReplace(const QString &path, const QString &title, const QString &question)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    QMessageBox box(QMessageBox::Question, title,
        QStringLiteral("%1 gibt es schon im Ordner %2.\n\n%3")
            .arg(quote(info.fileName()), quote(info.absolutePath()), question),
        QMessageBox::NoButton, m_window);
    // A name is the user's, never markup.
    box.setTextFormat(Qt::PlainText);
    QPushButton *replace = box.addButton(QStringLiteral("&Ersetzen"), QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(QStringLiteral("&Abbrechen"), QMessageBox::RejectRole);
    // Enter alone never replaces a file.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == replace;
}

QString TFieldCommands::saveDialog()
{
    // The formats tavik writes; where the dialog names none of their
    // filters, the first.
    std::vector<const pattern::FileFormat *> written;
    QStringList filters;
    for (const pattern::FileFormat &format : pattern::fileFormats())
        if (format.written) {
            written.push_back(&format);
            filters << filter(format);
        }
    QString selected;
    // The dialog's own question would see the name as typed, without the
    // ending added below: the window asks itself, of the name it writes.
    QString path = QFileDialog::getSaveFileName(m_window, QStringLiteral("Speichern unter"),
        lastfolder::get(), filters.join(QStringLiteral(";;")), &selected, QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty())
        return {};
    const QString suffix = QFileInfo(path).suffix();
    // An ending of its own says the format; else the filter chosen does,
    // and gives the ending where there is none.
    std::optional<pattern::Format> format;
    if (!pattern::writtenFormat(suffix.toStdString())) {
        const pattern::FileFormat &chosen = *written[std::max<qsizetype>(filters.indexOf(selected), 0)];
        format = chosen.written;
        if (suffix.isEmpty())
            path += QLatin1Char('.') + QString::fromUtf8(chosen.endings.front());
    }
    if (!confirmReplace(path) || !saveFile(path, format))
        return {};
    return QStringLiteral("Gespeichert: ") + quote(QFileInfo(path).fileName());
}
