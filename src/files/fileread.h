// Reading a pattern file without ever blocking the window: the name is
// opened without waiting for a writer, and what it is decides how it is
// read. A regular file is read at once; a pipe the program was given (its
// standard input, as "-", /dev/stdin or /dev/fd/N) is read as its data
// comes, by whoever watches the descriptor; anything else (a FIFO named by
// path, a device, a socket) is refused before a byte is read. Errors are
// error numbers for fileerror::reason. Without Qt.
#pragma once

#include <cstddef>
#include <string>

namespace fileread {

enum class Kind {
    Failed, // error says why
    Regular, // read at once with readRegular
    Stream, // a pipe: read with readSome as poll says it has data
};

struct Opened {
    Kind kind = Kind::Failed;
    int fd = -1; // open, non-blocking, close-on-exec, for the caller to close
    int error = 0;
};

// Opens path, given in the file system's own bytes; "-" is standard input.
// Never waits, whatever path names.
Opened open(const std::string &path);

// Reads a regular file from its start to its end, or up to limit bytes.
// Returns 0, or the error number: EAGAIN for a file that, asked a few
// times, still has nothing to read now.
int readRegular(int fd, std::size_t limit, std::string &text);

enum class Step { More, End, Failed };
// Adds what a non-blocking descriptor has now to text, up to limit bytes:
// More where it may have more later, End at its end or once limit bytes
// are there, Failed with error set.
Step readSome(int fd, std::size_t limit, std::string &text, int &error);

} // namespace fileread
