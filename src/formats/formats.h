// The pattern formats tavik knows, in one table: what the user reads as
// their names, the endings of their files, the type the package declares
// for those files and which of them tavik writes. The open and save
// dialogs build their filters from it, saving picks a format by it, and a
// test holds it against the package's type data (data/org.tavik.tavik.xml).
// A new format gets its row here, its reader beside rle.h and a branch in
// pattern::read. Without Qt.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pattern {

// The formats the reader takes; the first two are the ones the field is
// written in.
enum class Format { Rle, Plaintext, Life105, Life106, Macrocell };

// The format's name as the user reads it: "RLE", "Life 1.05", ...
std::string formatName(Format format);

// A family of pattern files, as the dialogs and the file manager know it.
struct FileFormat {
    // As the user reads it in the dialogs' filters: "Life 1.05/1.06".
    std::string_view name;
    // Without the dot, in lower case; a file that tavik names gets the
    // first.
    std::vector<std::string_view> endings;
    // The type the package declares for files of these endings.
    std::string_view mimeType;
    // The format tavik writes into a file of these endings; none where it
    // only reads them.
    std::optional<Format> written;
    // What every file of the format starts with, where the package gives
    // the type by that alone and not by the endings, which other kinds of
    // file share (a .lif is also a Leica microscope image); empty where
    // the endings claim the type.
    std::string_view magic;
};

// Every family, in the order the open dialog lists them.
const std::vector<FileFormat> &fileFormats();

// The format tavik writes into a file of this ending (without the dot, of
// any case in ASCII); none where the ending is of no format tavik writes.
std::optional<Format> writtenFormat(std::string_view ending);

} // namespace pattern
