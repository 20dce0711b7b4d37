// Why a file could not be read or written, in German, from the error
// number: never from the system's or Qt's English words. Without Qt.
#pragma once

#include <string>

namespace fileerror {

// Not an error number of the system's: the name is neither a folder nor a
// regular file (a FIFO, a device, a socket), which tavik neither reads nor
// overwrites.
inline constexpr int notRegular = -1;
// Nor this: the file is the user's own, but its owner may not write it
// (mode 0444, say), which tavik keeps as it is, as editors do.
inline constexpr int readOnly = -2;

// One sentence, ending with a full stop.
std::string reason(int error);

} // namespace fileerror
