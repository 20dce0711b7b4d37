/*
 * Adds two entries to the field's context menu and does their work: filling the field at a chosen
 * density and saving the run as CSV. The constructor's handlers ask for the input, then call
 * fillRandom or saveCourse, which need no dialog themselves. The field changes through m_session,
 * while the file is written and the new field announced through m_commands.
 */
#include "runcommands.h"

#include "fieldcommands.h"
#include "fieldstep.h"
#include "lastfolder.h"
#include "packedfield.h"
#include "randomfield.h"
#include "run.h"
#include "session.h"
#include "unittavik.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>
#include <QWidget>

#include <chrono>

TRunCommands::TRunCommands(QWidget *window, Session &session, TFieldCommands *commands)
    : QObject(window)
    , m_window(window)
    , m_session(session)
    , m_commands(commands)
{
    actRandomDensity = new QAction(QStringLiteral("Zufall mit &Dichte …"), window);
    connect(actRandomDensity, &QAction::triggered, this, [this] {
        bool ok = false;
        const int percent = QInputDialog::getInt(m_window, QStringLiteral("Zufall mit Dichte"),
            QStringLiteral("Lebendige Zellen in Prozent (0 bis 100):"), m_percent, 0, 100, 1, &ok);
        if (!ok)
            return;
        m_percent = percent;
        // Seeded as ZUFALL seeds itself, from the millisecond tick.
        const auto ticks = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
        // The cast keeps the low 32 bits of the tick, so seeds come round again after 2^32 ms,
        // about 49.7 days.
        fillRandom(percent, static_cast<std::uint32_t>(ticks.count()));
    });

    actSaveCourse = new QAction(QStringLiteral("Ver&lauf speichern …"), window);
    connect(actSaveCourse, &QAction::triggered, this, [this] {
        const QString path = QFileDialog::getSaveFileName(m_window, QStringLiteral("Verlauf speichern"),
            QDir(lastfolder::get()).filePath(QStringLiteral("verlauf.csv")), QStringLiteral("CSV (*.csv)"),
            nullptr, QFileDialog::DontConfirmOverwrite);
        if (!path.isEmpty() && m_commands->confirmReplace(path)) {
            lastfolder::set(QFileInfo(path).absolutePath());
            saveCourse(path);
        }
    });

    commands->contextMenu->addSeparator();
    commands->contextMenu->addActions({actRandomDensity, actSaveCourse});
}

void TRunCommands::fillRandom(int percent, std::uint32_t seed)
{
    m_percent = percent;
    // The density is passed in tenths of a percent: 50 becomes 500.
    m_session.change([&] { batch::randomField(seed, percent * 10, unittavik::A); });
    emit m_commands->fieldReplaced();
}

// Replays the run from its first field. From generation 1 on, each pass begins with generation g
// in next and g - 1 still in field, so the changed cells must be counted before field moves on. A
// run at generation 2 gives rows 0, 1 and 2 after two steps, with 0 changed cells in row 0.
std::string TRunCommands::courseCsv(const RunRecord &run)
{
    std::string out = "generation,live,changed,boundary\n";
    PackedField field = run.first(), next;
    for (std::int64_t g = 0;; ++g) {
        const int changed = g == 0 ? 0 : changedCells(field, next);
        if (g > 0)
            field = next;
        out += std::to_string(g) + ',' + std::to_string(aliveCells(field)) + ',' + std::to_string(changed)
            + ',' + std::to_string(boundaryLength(field)) + '\n';
        if (g == run.generation())
            break;
        batch::step(field, next);
    }
    return out;
}

bool TRunCommands::saveCourse(const QString &path)
{
    return m_commands->writeFile(path, courseCsv(m_session.run()));
}
