// What the tests of the real program share: where that program is. Their
// main() (in programtest.cpp) runs the tests with a QCoreApplication, which
// QProcess and the like need.
#pragma once

#include <QString>

// The program under test: the one built here, or another copy of it (an
// installed or unpacked one) named by TAVIK_PROGRAM.
QString testProgram();
