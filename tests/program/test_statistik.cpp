// tavik --statistik as the real program runs it: without any display, its
// summary on standard output and nothing on standard error when that is no
// terminal, the same bytes on one thread and on two, ranges that join into
// the whole, and each mistake told in German with status 2 and no file.
#include "programtest.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <string>

namespace {

// Both streams are kept whole as bytes, so the tests can compare complete output, line ends
// included, and not just search in it.
struct Outcome {
    // Looked at beside code, because an exit code means something only after a normal exit; a
    // crash would leave it meaningless.
    QProcess::ExitStatus status;
    int code;
    std::string out, err;
};

// GoogleTest builds a new fixture for each test, so a test starts with an empty folder. Several
// runs inside one test share that folder, and files left by an earlier run stay visible to later
// ones.
class Statistik : public ::testing::Test {
protected:
    // No display of any kind: the batch needs none.
    Outcome run(const QStringList &arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
            env.remove(name);
        QProcess p;
        p.setProcessEnvironment(env);
        // Relative file names in the arguments land in the temporary folder, the same place path()
        // and read() look in.
        p.setWorkingDirectory(folder.path());
        p.start(testProgram(), arguments);
        // A timeout is recorded as a failure but does not stop the test; the process is killed
        // when p goes out of scope.
        EXPECT_TRUE(p.waitForFinished(60000)) << "still running: " << arguments.join(' ').toStdString();
        return {p.exitStatus(), p.exitCode(), p.readAllStandardOutput().toStdString(),
            p.readAllStandardError().toStdString()};
    }

    QString path(const QString &name) const { return folder.filePath(name); }

    std::string read(const QString &name) const
    {
        // A file that cannot be opened reads as a marker text, not as an empty string, so a
        // missing file and an empty one give different failures.
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("(missing)");
    }

    // The folder and what the runs wrote in it are removed when the fixture is destroyed.
    QTemporaryDir folder;
};

// The lines of text after the first.
std::string withoutHeader(const std::string &text) { return text.substr(text.find('\n') + 1); }

TEST_F(Statistik, OneThreadOrTwoWriteTheSameAndRangesJoinIntoTheWhole)
{
    // Three densities of 120 fields each, followed for 12 generations; the line counts below
    // derive from these numbers.
    const QStringList common {"--statistik", "120", "--dichte", "0.3,0.5,0.55", "--generationen", "12"};
    const Outcome one
        = run(common + QStringList {"--threads", "1", "--felder", "f1.csv", "--verlauf", "v1.csv"});
    const Outcome two
        = run(common + QStringList {"--threads", "2", "--felder", "f2.csv", "--verlauf", "v2.csv"});
    for (const Outcome *o : {&one, &two}) {
        EXPECT_EQ(o->status, QProcess::NormalExit);
        EXPECT_EQ(o->code, 0);
        EXPECT_EQ(o->err, "") << "standard error is no terminal here";
    }
    EXPECT_EQ(one.out, two.out);
    // Two missing files would compare equal here too; the header checks below make sure that there
    // was something to compare.
    EXPECT_EQ(read("f1.csv"), read("f2.csv"));
    EXPECT_EQ(read("v1.csv"), read("v2.csv"));

    const std::string fields = read("f1.csv");
    // rfind with position 0 can match only at the very start, so a result of 0 means that the text
    // begins with this header.
    EXPECT_EQ(
        fields.rfind("p_permille,index,seed,init_crc32,live0,boundary0,end,period,T,live_T,boundary_T,"
                     "live_T1,boundary_T1,blinking_cells,flipped_cells,live_clusters,largest_live_cluster,"
                     "dead_clusters,largest_dead_cluster\n",
            0),
        0u);
    // One header and 120 rows for each of three densities make 361 line ends, the last row's
    // included.
    EXPECT_EQ(std::count(fields.begin(), fields.end(), '\n'), 1 + 3 * 120);
    const std::string course = read("v1.csv");
    EXPECT_EQ(
        course.rfind(
            "p_permille,t,fields,mean_live,sd_live,mean_boundary,sd_boundary,ended_by_t\n300,0,120,", 0),
        0u)
        << course;
    // Twelve rows for each density and the header make 37 lines; the row for t = 0 is one of the
    // twelve.
    EXPECT_EQ(std::count(course.begin(), course.end(), '\n'), 1 + 3 * 12);
    EXPECT_EQ(
        one.out.rfind("p_permille,fields,still,period2,other,T_mean,T_se,T_median,T_p90,T_p99,T_max,T_sd,"
                      "live_share_mean,live_share_sd,all_dead,all_alive,boundary_mean,boundary_sd\n"
                      "300,120,",
            0),
        0u)
        << one.out;

    // Three ranges, joined as tail -n +2 joins them, sorted by density then
    // field as the whole is.
    std::string joined;
    // BIS is exclusive: 0:50 gives 50 fields, 50:51 just one and 51:120 the other 69, together 120
    // without gap or overlap. The middle range tries the smallest one that is not empty.
    for (const char *range : {"0:50", "50:51", "51:120"}) {
        // Each run overwrites part.csv, so its rows must be taken over before the next range
        // starts.
        const Outcome part = run(common + QStringList {"--bereich", range, "--felder", "part.csv"});
        EXPECT_EQ(part.code, 0) << part.err;
        joined += withoutHeader(read("part.csv"));
    }
    // The text ends in a line end, which would otherwise leave an empty last row to be sorted with
    // the rest.
    QStringList rows = QString::fromStdString(joined).split('\n', Qt::SkipEmptyParts);
    // The joined rows run through all densities once per range: 300, 500, 550, then 300 again.
    // Sorting by the first column alone brings each density together, and only a stable sort keeps
    // the field order within it.
    std::stable_sort(rows.begin(), rows.end(), [](const QString &a, const QString &b) {
        return a.section(',', 0, 0).toInt() < b.section(',', 0, 0).toInt();
    });
    // join puts line ends only between rows, so the last one is added back before the bytes are
    // compared.
    EXPECT_EQ(rows.join('\n').toStdString() + "\n", withoutHeader(fields));
}

TEST_F(Statistik, JsonNamesWhereItsFiguresComeFrom)
{
    // From 0 to 0.002 in steps of 0.001 is 0, 1 and 2 permille; finding 2 in the output shows that
    // the upper end belongs to the range.
    const Outcome r = run({"--statistik", "5", "--format", "json", "--dichte", "0:0.002:0.001"});
    EXPECT_EQ(r.code, 0) << r.err;
    for (const char *mention : {"\"rule\": \"B5678/S45678\"", "\"columns\": 80", "\"rows\": 24",
             "\"seed\": \"P * 100000 + i\"", "std::mt19937", "\"p_permille\": 2", "\"version\": \""})
        EXPECT_NE(r.out.find(mention), std::string::npos) << mention << "\n" << r.out;
}

TEST_F(Statistik, MistakesAreToldAndNoFileIsWritten)
{
    // A file with known content shows whether a refused run truncates or replaces an existing
    // target.
    QFile old(path("old.csv"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("what was there\n");
    old.close();
    // An ordinary file that one case below uses as if it were a folder.
    QFile plain(path("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    ASSERT_TRUE(QDir(folder.path()).mkdir("sub"));

    struct Case {
        QStringList arguments;
        const char *says;
    };
    // The upper limit for fields fits the seed formula P * 100000 + i: at density 1, P is 1000, so
    // i may reach 4294967295 - 100000000 = 4194967295, which makes 4194967296 fields counted from
    // 0.
    const Case cases[] = {
        {{"--statistik"}, "tavik: --statistik: Es fehlt die Zahl der Felder.\n"},
        {{"--felder", "new.csv", "--statistik", "--dichte", "0.5"},
            "tavik: --statistik: Es fehlt die Zahl der Felder.\n"},
        {{"--statistik", "-5", "--felder", "new.csv"},
            "tavik: --statistik „-5“: Die Zahl der Felder muss eine ganze Zahl von 0 bis 4194967296 sein.\n"},
        {{"--statistik", "ten", "--felder", "new.csv"},
            "tavik: --statistik „ten“: Die Zahl der Felder muss eine ganze Zahl von 0 bis 4194967296 "
            "sein.\n"},
        {{"--statistik", "10", "--dichte", "1.5", "--felder", "new.csv"},
            "tavik: --dichte „1.5“: Eine Dichte muss zwischen 0 und 1 liegen.\n"},
        {{"--statistik", "10", "--dichte", "0.3,-0.1", "--felder", "old.csv"},
            "tavik: --dichte „0.3,-0.1“: Das ist keine Dichte. Erwartet sind Dichten als Dezimalzahlen mit "
            "Kommas dazwischen (0.3,0.45) oder VON:BIS:SCHRITT (0:1:0.01).\n"},
        // What was typed reaches the terminal with its control characters
        // written out.
        {{"--statistik", "10", "--dichte", "\x1b[31m", "--felder", "new.csv"},
            "tavik: --dichte „\\x1B[31m“: Das ist keine Dichte. Erwartet sind Dichten als Dezimalzahlen mit "
            "Kommas dazwischen (0.3,0.45) oder VON:BIS:SCHRITT (0:1:0.01).\n"},
        {{"--statistik", "10", "--dichte", "0.4551", "--verlauf", "new.csv"},
            "tavik: --dichte „0.4551“: Eine Dichte muss ein ganzes Vielfaches von 0.001 sein.\n"},
        {{"--statistik", "10", "--dichte=0:1:0.0005", "--felder", "new.csv"},
            "tavik: --dichte „0:1:0.0005“: Eine Dichte muss ein ganzes Vielfaches von 0.001 sein.\n"},
        {{"--statistik", "10", "--bereich", "5:11", "--felder", "new.csv"},
            "tavik: --bereich „5:11“: Der Bereich muss VON:BIS sein, ganze Zahlen mit 0 ≤ VON ≤ BIS ≤ 10.\n"},
        {{"--statistik", "10", "--bereich", "6:5", "--felder", "old.csv"},
            "tavik: --bereich „6:5“: Der Bereich muss VON:BIS sein, ganze Zahlen mit 0 ≤ VON ≤ BIS ≤ 10.\n"},
        {{"--statistik", "10", "--felder", "missing/new.csv"},
            "tavik: --felder „missing/new.csv“: Die Datei lässt sich nicht schreiben. Den Ordner gibt es "
            "nicht.\n"},
        {{"--statistik", "10", "--felder", "new.csv", "--verlauf", "plain/new.csv"},
            "tavik: --verlauf „plain/new.csv“: Die Datei lässt sich nicht schreiben. Ein Teil des Pfads ist "
            "kein Ordner.\n"},
        {{"--statistik", "10", "--felder", "sub"},
            "tavik: --felder „sub“: Die Datei lässt sich nicht schreiben. Das ist ein Ordner.\n"},
        {{"--statistik", "10", "--threads", "0", "--felder", "new.csv"},
            "tavik: --threads „0“: Die Zahl der Threads muss eine ganze Zahl von 1 bis 1024 sein.\n"},
        {{"--statistik", "10", "--format", "xml", "--felder", "new.csv"},
            "tavik: --format „xml“: Das Format ist csv oder json.\n"},
        {{"--statistik", "10", "--schnell", "--felder", "new.csv"},
            "tavik: Unbekannte Option „--schnell“ zu --statistik; mehr sagt 'tavik --help'.\n"},
    };
    // The cases share one folder, so a file wrongly created by one of them also fails those after
    // it; the first failure is the one to look at.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Outcome r = run(c.arguments);
        EXPECT_EQ(r.status, QProcess::NormalExit);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.says);
        // entryList sorts by name, so one fixed string covers both that nothing was added and that
        // nothing was removed.
        EXPECT_EQ(
            QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ').toStdString(),
            "old.csv plain sub");
        // The listing shows only names; the content has to be checked separately.
        EXPECT_EQ(read("old.csv"), "what was there\n");
    }
}

// On a terminal (script(1) gives it one), how far the batch has come, on
// one line of standard error that each report overwrites; the summary goes
// elsewhere and stays clean.
TEST_F(Statistik, OnATerminalAProgressLineGoesToStandardError)
{
    QProcess p;
    p.setWorkingDirectory(folder.path());
    // The inner shell sends standard output to summary.csv, so only standard error reaches the
    // terminal, and script copies that to its own standard output. With -e script returns the
    // command's status, with -q it adds no messages of its own, and /dev/null takes its log. The
    // single quotes keep a program path with spaces in one piece.
    p.start("script",
        {"-qec", "'" + testProgram() + "' --statistik 300 --dichte 0.4,0.5 > summary.csv", "/dev/null"});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    const std::string terminal = p.readAllStandardOutput().toStdString();
    // 300 fields at two densities make 600; the leading carriage return is what lets a report
    // overwrite the one before.
    EXPECT_NE(terminal.find("\rtavik: 600 von 600 Feldern"), std::string::npos) << terminal;
    // The terminal turns the program's line feed into carriage return and line feed.
    EXPECT_EQ(terminal.substr(terminal.size() - 2), "\r\n") << "the line ends when the batch does";
    const std::string summary = read("summary.csv");
    EXPECT_EQ(summary.find("Feldern"), std::string::npos);
    // The header and one row for each of the two densities.
    EXPECT_EQ(std::count(summary.begin(), summary.end(), '\n'), 3);
}

// --saat names a field of the batch for the window; a mistake in it is told
// before any display is needed.
TEST_F(Statistik, ASeedForTheWindowIsCheckedFirst)
{
    struct Case {
        QStringList arguments;
        const char *says;
    };
    // 4294967296 is one more than 32 bits hold, the first value to be refused. With --saat 5 the
    // seed is good, so the complaint has to come from the density.
    const Case cases[] = {
        {{"--saat", "x"}, "tavik: --saat „x“: Die Saat muss eine ganze Zahl von 0 bis 4294967295 sein.\n"},
        {{"--saat", "4294967296"},
            "tavik: --saat „4294967296“: Die Saat muss eine ganze Zahl von 0 bis 4294967295 sein.\n"},
        {{"--saat"}, "tavik: --saat: Es fehlt der Wert.\n"},
        {{"--saat", "5", "--dichte", "2"},
            "tavik: --dichte „2“: Eine Dichte muss zwischen 0 und 1 liegen.\n"},
        {{"--dichte", "0.5"}, "tavik: --dichte: Eine Dichte gilt nur mit --saat oder --statistik.\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Outcome r = run(c.arguments);
        // run() removes the display variables, and a Qt program that cannot open its display
        // aborts; a normal exit with the right message shows that the check came earlier.
        EXPECT_EQ(r.status, QProcess::NormalExit);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.says);
    }
}

} // namespace
