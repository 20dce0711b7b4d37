// The command line, read whole before any display is needed: Qt's own
// options (-platform, -display, ...) are known by name and left to Qt, the
// options of --saat are skipped, "--" ends the options, and at most one
// argument names a pattern file ("-" standard input, a file:// address its
// file). Anything else is a usage mistake, told in German on standard
// error, for which the program ends with status 2 whether or not a display
// could be opened.
#pragma once

#include <QByteArray>

namespace commandline {

struct File {
    bool named = false;
    // The file as given, in its bytes (a name need not be UTF-8), or the
    // local path of a file:// address.
    QByteArray name;
};

// Reads argv[1] to argv[argc - 1]. Returns false, having said why on
// standard error, where the command line is mistaken; seedGiven says that
// --saat was given, which a file excludes.
bool read(int argc, char **argv, bool seedGiven, File &file);

} // namespace commandline
