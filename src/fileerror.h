// Why a file could not be read or written, in German, from the error
// number: never from the system's or Qt's English words. Without Qt.
#pragma once

#include <string>

namespace fileerror {

// Not an error number of the system's: the name is neither a folder nor a
// regular file (a FIFO, a device, a socket), which tavik neither reads nor
// overwrites.
inline constexpr int notRegular = -1;

// One sentence, ending with a full stop.
std::string reason(int error);

} // namespace fileerror
