// "Animation speichern …": the current run as an animated GIF, from the
// field where it began, each frame standing the animation's pace. The
// frames are made while the window goes on, under a progress dialog that
// can cancel them (animationexport.h).
#include "fieldcommands.h"

#include "accessiblewindow.h"
#include "animationexport.h"
#include "generations.h"
#include "lastfolder.h"
#include "quote.h"
#include "unittavik.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <cstring>

using namespace unittavik;

bool TFieldCommands::saveAnimation(const QString &path)
{
    if (m_export)
        return false;
    // The run from where it began, ended or stopped or not; a field put
    // into A without the session's knowing is a run of its own.
    RAUM start = A;
    if (const RAUM shown = m_session.run().field(); std::memcmp(shown.cells, A.cells, sizeof A.cells) == 0)
        m_session.run().first().unpack(start);
    // Each frame stands as long as a generation does in the window, to the
    // hundredth of a second that GIF counts in.
    const int pace = m_animationTimer ? m_animationTimer->interval() : 40;
    const int delay = std::clamp((pace + 5) / 10, 1, 65535);

    m_export = new TAnimationExport(
        QFile::encodeName(path).toStdString(), generationsToShow(start), m_picture, delay, this);
    m_progress = new QProgressDialog(QStringLiteral("Animation wird gespeichert …"),
        QStringLiteral("Abbrechen"), 0, m_export->frames(), m_window);
    m_progress->setWindowTitle(QStringLiteral("Animation speichern"));
    // Not modal: the window goes on meanwhile, and a modal dialog would
    // handle events inside each step of its progress.
    m_progress->setWindowModality(Qt::NonModal);
    // A short run is saved before the dialog would show.
    m_progress->setMinimumDuration(500);
    m_progress->setAutoReset(false);
    m_progress->setAutoClose(false);
    m_progress->setValue(0);
    actSaveAnimation->setEnabled(false);
    connect(m_progress, &QProgressDialog::canceled, m_export, &TAnimationExport::cancel);
    connect(m_export, &TAnimationExport::progress, m_progress, &QProgressDialog::setValue);
    connect(
        m_export, &TAnimationExport::finished, this, [this, path](const TAnimationExport::Result &result) {
            m_export.data()->deleteLater();
            m_export = nullptr;
            m_progress->hide();
            m_progress.data()->deleteLater();
            m_progress = nullptr;
            actSaveAnimation->setEnabled(true);
            bool ok = false;
            if (!result.error.isEmpty())
                tell(true,
                    QStringLiteral("%1 lässt sich nicht speichern: %2")
                        .arg(quote(QFileInfo(path).fileName()), result.error));
            else if (!result.cancelled && saved(path, result.outcome)) {
                ok = true;
                announce(
                    m_window, QStringLiteral("Animation gespeichert: ") + quote(QFileInfo(path).fileName()));
            }
            emit animationSaved(ok);
        });
    return true;
}

QProgressDialog *TFieldCommands::animationProgress() const { return m_progress; }

QString TFieldCommands::saveAnimationDialog()
{
    if (m_export)
        return {};
    QString path = QFileDialog::getSaveFileName(m_window, QStringLiteral("Animation speichern unter"),
        lastfolder::get(), QStringLiteral("GIF-Animation (*.gif)"), nullptr,
        QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty())
        return {};
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".gif");
    if (confirmReplace(path, QStringLiteral("Animation speichern unter"),
            QStringLiteral("Soll die Datei durch die Animation ersetzt werden?")))
        saveAnimation(path);
    // What a screen reader says follows once the file is written.
    return {};
}
