/*
 * Chooses the program to run, builds its environment, makes a copy that finds only Qt's X11
 * platform plugin, and polls the screen until a field passes a test. The polling gets both its
 * look at the screen and its condition as functions, so it does not depend on how the picture is
 * taken. main() makes the QCoreApplication before the tests run and keeps it until they are done.
 */
#include "programtest.h"

#include "model.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLibraryInfo>
#include <QThread>

#include <sys/stat.h>

QString testProgram()
{
    const QString other = qEnvironmentVariable("TAVIK_PROGRAM");
    // TAVIK_PROGRAM set to nothing counts as unset.
    return other.isEmpty() ? QStringLiteral(TAVIK_BUILD_PROGRAM) : other;
}

QProcessEnvironment withSettings(QProcessEnvironment env, const QStringList &settings)
{
    // Only the first '=' divides name from value: "A=b=c" sets A to "b=c".
    for (const QString &setting : settings)
        env.insert(setting.section('=', 0, 0), setting.section('=', 1));
    return env;
}

QString copyWithoutWaylandPlugin(const QString &folder)
{
    const QString platforms = folder + "/plugins/platforms";
    const QString xcb = QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms/libqxcb.so";
    const QString program = folder + "/tavik";
    // QFile::copy() does not overwrite, so what an earlier call left in the folder goes first.
    for (const QString &file : {program, folder + "/qt.conf", platforms + "/libqxcb.so"})
        QFile::remove(file);
    QFile conf(folder + "/qt.conf");
    if (!QDir().mkpath(platforms) || !QFile::copy(xcb, platforms + "/libqxcb.so")
        || !QFile::copy(testProgram(), program) || !conf.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "cannot copy the program and Qt's X11 plugin to " << folder.toStdString();
        return {};
    }
    conf.write("[Paths]\nPlugins=plugins\n");
    conf.close();
    for (const QString &file :
        {folder, folder + "/plugins", platforms, program, folder + "/qt.conf", platforms + "/libqxcb.so"})
        ::chmod(QFile::encodeName(file).constData(), 0755);
    return program;
}

::testing::AssertionResult waitForField(const std::function<Field()> &shown,
    const std::function<bool(const unittavik::RAUM &)> &test, int ms, unittavik::RAUM *last)
{
    QElapsedTimer clock;
    clock.start();
    Field f;
    do {
        f = shown();
        if (f && test(*f)) {
            if (last)
                *last = *f;
            return ::testing::AssertionSuccess();
        }
        QThread::msleep(50);
    } while (clock.elapsed() < ms);
    // f holds the last look only; a field seen before it is not reported.
    if (!f)
        return ::testing::AssertionFailure() << "the screen shows no clean grid";
    return ::testing::AssertionFailure() << "the screen shows:\n" << model::text(*f);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
