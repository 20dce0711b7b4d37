// "Zufall mit Dichte …" fills the field at the density asked for, the
// batch's field of the seed, and keeps the percentage for the next time;
// "Verlauf speichern …" writes the run's generations as the panel counts
// them.
#include "fieldcommands.h"
#include "model.h"
#include "run.h"
#include "runcommands.h"
#include "umain.h"
#include "windowtest.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QInputDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <random>
#include <sstream>
#include <string>

using namespace unittavik;

namespace {

class RunCommands : public windowtest::Fixture<> {};

// The field the seed draws at percent %, drawn here.
RAUM drawn(std::uint32_t seed, int percent) { return model::drawnField(seed, percent * 10); }

TEST_F(RunCommands, RandomAtADensityIsTheSeedsField)
{
    frmMain->btnStoppClick();
    for (const int percent : {0, 1, 37, 50, 99, 100}) {
        SCOPED_TRACE(percent);
        frmMain->runs->fillRandom(percent, 4711);
        EXPECT_EQ(model::text(A), model::text(drawn(4711, percent)));
        EXPECT_EQ(frmMain->session.run().generation(), 0);
        windowtest::deliverEvents();
        EXPECT_TRUE(windowtest::pictureShowsA());
    }
    // At one half, what Zufall draws from the same seed.
    frmMain->runs->fillRandom(50, 2026);
    RAUM zufall;
    ZUFALL(zufall, 2026);
    EXPECT_EQ(model::text(A), model::text(zufall));
}

TEST_F(RunCommands, TheDialogAsksForAPercentageAndKeepsIt)
{
    frmMain->btnStoppClick();
    EXPECT_EQ(frmMain->runs->actRandomDensity->text().remove(QLatin1Char('&')).toStdString(),
        "Zufall mit Dichte …");
    // The dialog, answered with 23 %; then opened again, it offers 23 and is
    // cancelled, which leaves the field as it is.
    int offered = -1;
    const auto answer = [&offered](int value, bool accept) {
        QTimer::singleShot(0, [&offered, value, accept] {
            auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            offered = dialog->intValue();
            dialog->setIntValue(value);
            accept ? dialog->accept() : dialog->reject();
        });
    };
    answer(23, true);
    frmMain->runs->actRandomDensity->trigger();
    EXPECT_EQ(offered, 50);
    EXPECT_EQ(frmMain->runs->percent(), 23);
    // 23 % of 1920 cells is 441.6, with a standard deviation of 18.4.
    EXPECT_NEAR(model::alive(A), 442, 5 * 18.4);
    const RAUM before = A;

    answer(80, false);
    frmMain->runs->actRandomDensity->trigger();
    EXPECT_EQ(offered, 23);
    EXPECT_EQ(frmMain->runs->percent(), 23);
    EXPECT_TRUE(model::equal(A, before));
}

int boundaryOf(const RAUM &r) { return model::boundary(r); }

TEST_F(RunCommands, TheCourseIsThePanelsFigures)
{
    frmMain->btnStoppClick();
    frmMain->runs->fillRandom(45, 45000017);
    const RAUM start = A;
    for (int g = 0; g < 25; ++g)
        frmMain->btnNext->click();
    const RunRecord &run = frmMain->session.run();
    ASSERT_EQ(run.generation(), 25);

    // Each row against the plot's series, the last against the panel's
    // count of changed cells, and all of them against the plain step.
    const std::string csv = TRunCommands::courseCsv(run);
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "generation,live,changed,boundary");
    RAUM field = start, previous = start;
    int rows = 0;
    for (int g = 0; std::getline(lines, line); ++g, ++rows) {
        const int changed = g == 0 ? 0 : [&] {
            int n = 0;
            for (int i = 0; i < Columns * Rows; ++i)
                n += field.cells[i] != previous.cells[i];
            return n;
        }();
        EXPECT_EQ(line,
            std::to_string(g) + "," + std::to_string(model::alive(field)) + "," + std::to_string(changed)
                + "," + std::to_string(boundaryOf(field)));
        ASSERT_LT(static_cast<std::size_t>(g), run.series().size());
        EXPECT_EQ(line,
            std::to_string(g) + "," + std::to_string(run.series()[g].alive) + "," + std::to_string(changed)
                + "," + std::to_string(run.series()[g].boundary));
        if (g == 25) {
            EXPECT_EQ(changed, run.changed());
        }
        previous = field;
        field = model::step(field);
    }
    EXPECT_EQ(rows, 26);

    // Saved as patterns are.
    QTemporaryDir folder;
    const QString path = folder.filePath("verlauf.csv");
    ASSERT_TRUE(frmMain->runs->saveCourse(path));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll().toStdString(), csv);
}

} // namespace
