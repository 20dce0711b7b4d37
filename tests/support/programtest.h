// What the tests of the real program share: where that program is, the
// environment it runs in, a copy of it without Qt's Wayland plugin, and
// waiting for the screen to show a field. Their main() (in programtest.cpp)
// runs the tests with a QCoreApplication, which QProcess and the like need.
#pragma once

#include "unittavik.h"

#include <gtest/gtest.h>

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The program under test: the one built here, or another copy of it (an
// installed or unpacked one) named by TAVIK_PROGRAM.
QString testProgram();

// An environment with settings of the form NAME=VALUE on top.
QProcessEnvironment withSettings(QProcessEnvironment env, const QStringList &settings);

// A copy of the program in folder, whose qt.conf gives it Qt's X11 platform
// plugin and no other, as on a machine without qt6-wayland; everybody may
// read and run it. Returns the copy's path; fails the test and returns an
// empty string where it could not be made.
QString copyWithoutWaylandPlugin(const QString &folder);

using Field = std::optional<unittavik::RAUM>;

// Looks at the screen (shown: the field it shows, or nothing where it shows
// no clean grid) until it shows a field that passes test, for up to ms
// milliseconds; the last field seen goes to last.
::testing::AssertionResult waitForField(const std::function<Field()> &shown,
    const std::function<bool(const unittavik::RAUM &)> &test, int ms, unittavik::RAUM *last = nullptr);
