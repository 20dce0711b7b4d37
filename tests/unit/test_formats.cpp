// The table of pattern formats against what it stands for: the endings and
// the type the package declares for the file manager, the reader, which
// must know each format tavik writes as that format, and the rule by which
// saving picks a format from a file's ending.
#include "formats.h"
#include "model.h"
#include "pattern.h"
#include "unittavik.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>

using unittavik::RAUM;

namespace {

// The value of attribute name in the tag that starts at `at`.
std::string attribute(const std::string &xml, std::size_t at, const std::string &name)
{
    const std::size_t end = xml.find('>', at);
    const std::size_t start = xml.find(' ' + name + "=\"", at);
    if (start == std::string::npos || start > end)
        return {};
    const std::size_t value = start + name.size() + 3;
    return xml.substr(value, xml.find('"', value) - value);
}

// The (ending, type) of every "*.ending" glob in shared-mime-info data.
std::set<std::pair<std::string, std::string>> declaredGlobs(const std::string &xml)
{
    std::set<std::pair<std::string, std::string>> globs;
    std::string type;
    for (std::size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1)) {
        if (xml.compare(at, 11, "<mime-type ") == 0)
            type = attribute(xml, at, "type");
        else if (xml.compare(at, 12, "</mime-type>") == 0)
            type.clear();
        else if (xml.compare(at, 6, "<glob ") == 0) {
            const std::string pattern = attribute(xml, at, "pattern");
            EXPECT_EQ(pattern.substr(0, 2), "*.") << pattern;
            globs.insert({pattern.substr(2), type});
        }
    }
    return globs;
}

} // namespace

// Every ending the table knows is one the package gives the type the table
// says, by its name, and the package declares no other; but where the
// table names what the format's files start with, the package knows them
// by that alone, and claims none of their endings. Data files cannot read
// the table, so this holds them together.
TEST(Formats, EndingsAreThoseThePackageDeclares)
{
    std::ifstream file(TAVIK_MIME_DATA);
    ASSERT_TRUE(file) << TAVIK_MIME_DATA;
    const std::string xml((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto declared = declaredGlobs(xml);

    std::set<std::pair<std::string, std::string>> table;
    std::size_t endings = 0;
    for (const pattern::FileFormat &format : pattern::fileFormats()) {
        SCOPED_TRACE(format.name);
        for (std::string_view ending : format.endings) {
            if (format.magic.empty())
                table.insert({std::string(ending), std::string(format.mimeType)});
            ++endings;
        }
        if (!format.magic.empty()) {
            const std::string match
                = "<match type=\"string\" value=\"" + std::string(format.magic) + "\" offset=\"0\"/>";
            EXPECT_NE(xml.find(match), std::string::npos) << match;
        }
    }
    std::set<std::string> distinct;
    for (const pattern::FileFormat &format : pattern::fileFormats())
        distinct.insert(format.endings.begin(), format.endings.end());
    EXPECT_EQ(distinct.size(), endings) << "an ending belongs to one format";
    EXPECT_EQ(table, declared);
}

// What tavik writes in a format it writes reads back as that format, cell
// for cell, with nothing to remark; the format's endings and its name in
// the save dialog say it.
TEST(Formats, EachWrittenFormatRoundTrips)
{
    std::mt19937 random(35);
    RAUM field;
    for (bool &cell : field.cells)
        cell = random() % 3 == 0;
    int written = 0;
    for (const pattern::FileFormat &format : pattern::fileFormats()) {
        SCOPED_TRACE(std::string(format.name));
        for (std::string_view ending : format.endings)
            EXPECT_EQ(pattern::writtenFormat(ending), format.written) << ending;
        if (!format.written)
            continue;
        ++written;
        EXPECT_EQ(format.name, pattern::formatName(*format.written));
        std::string text;
        switch (*format.written) {
        case pattern::Format::Rle:
            text = pattern::writeRle(field);
            break;
        case pattern::Format::Plaintext:
            text = pattern::writeCells(field);
            break;
        default:
            FAIL() << "a format with no writer";
        }
        const pattern::Reading back = pattern::read(text);
        ASSERT_TRUE(back.ok) << back.error;
        EXPECT_EQ(back.format, *format.written);
        EXPECT_TRUE(model::equal(back.field, field));
        EXPECT_EQ(pattern::remarks(back), "");
    }
    EXPECT_EQ(written, 2);
}

// Saving picks a format by the ending of the file's name, of any case;
// other endings, and none, are left to the save dialog's filter.
TEST(Formats, WrittenFormatByEnding)
{
    using pattern::Format;
    const struct {
        const char *ending;
        std::optional<Format> format;
    } cases[] = {
        {"rle", Format::Rle},
        {"RLE", Format::Rle},
        {"cells", Format::Plaintext},
        {"CeLLs", Format::Plaintext},
        {"lif", std::nullopt},
        {"life", std::nullopt},
        {"mc", std::nullopt},
        {"txt", std::nullopt},
        {"", std::nullopt},
        {"cell", std::nullopt},
        {"cellss", std::nullopt},
        {"rle ", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pattern::writtenFormat(c.ending), c.format) << '"' << c.ending << '"';
}
