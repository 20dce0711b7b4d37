/*
 * Names each format for the user and holds the one static table that ties file endings to formats,
 * built on the first call and shared by reference afterwards. Looking up an ending walks that
 * table and answers only from rows that name a format to write.
 */
#include "formats.h"

#include <algorithm>

namespace pattern {

std::string formatName(Format format)
{
    switch (format) {
    case Format::Rle:
        return "RLE";
    case Format::Plaintext:
        return "Plaintext";
    case Format::Life105:
        return "Life 1.05";
    case Format::Life106:
        return "Life 1.06";
    case Format::Macrocell:
        return "Macrocell";
    }
    // Reached only by a value without a case above, which then gets an empty name.
    return {};
}

const std::vector<FileFormat> &fileFormats()
{
    // One type for all of them: a file manager tells a pattern from other
    // text by what it starts with, whatever its format.
    static const std::vector<FileFormat> formats {
        {"RLE", {"rle"}, "text/x-life-pattern", Format::Rle, ""},
        {"Plaintext", {"cells"}, "text/x-life-pattern", Format::Plaintext, ""},
        {"Life 1.05/1.06", {"lif", "life"}, "text/x-life-pattern", std::nullopt, "#Life 1.0"},
        {"Macrocell", {"mc"}, "text/x-life-pattern", std::nullopt, "[M2]"},
    };
    return formats;
}

std::optional<Format> writtenFormat(std::string_view ending)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    // The table is in lower case already, so only the given ending is lowered: "RLE" finds "rle",
    // while "lif" is passed over because its row writes nothing.
    for (const FileFormat &format : fileFormats())
        for (std::string_view own : format.endings)
            if (format.written
                && std::equal(own.begin(), own.end(), ending.begin(), ending.end(),
                    [&](char a, char b) { return a == lower(b); }))
                return format.written;
    return std::nullopt;
}

} // namespace pattern
