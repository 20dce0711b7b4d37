// tavik --statistik N: N random fields of each density run to their ends,
// without a window or a display, their summary on standard output and, on
// request, a row a field and their course in files. Bad input is told in
// German, naming the option and its value, with status 2, and then no
// file is written. Without Qt: the program's entry calls it before any Qt
// object exists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace statistik {

// Whether the command line asks for the batch (--statistik before any "--").
bool wanted(int argc, char *argv[]);

// Runs the batch the command line describes; returns the program's status.
int run(int argc, char *argv[], const char *version);

// tavik --saat S [--dichte p]: the window opens with random field S of the
// batch at density p (one half unless given), the animation stopped.
struct Seed {
    bool given = false;
    std::uint32_t seed = 0;
    int permille = 500;
};
// The seed the command line asks for, up to any "--"; where it is
// mistaken, tells why in German and returns false.
bool parseSeed(int argc, char *argv[], Seed &seed);
// Whether argv[i] is --saat or --dichte whose value is the next argument.
bool takesNextArgument(const char *argument);

// A density given as a decimal, in whole thousandths 0 to 1000; an empty
// result and a German reason where it is none.
struct Density {
    int permille = -1;
    std::string error;
};
Density parseDensity(const std::string &text);
// A list of densities (0.3,0.45) or a range VON:BIS:SCHRITT, in thousandths,
// ascending, each once; empty with a German reason in error where it is
// neither.
std::vector<int> parseDensities(const std::string &text, std::string &error);

} // namespace statistik
