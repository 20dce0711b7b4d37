// Text from outside made safe to show: control characters and direction
// marks written out, everything else as it was; and the characters of a
// text told apart, as the messages name them.
#include "visible.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Visible, ControlsAndDirectionMarksAreWrittenOut)
{
    struct Case {
        std::string text, shown;
    };
    const Case cases[] = {
        {"plain.rle", "plain.rle"},
        {"Größe ٣ 🦋.rle", "Größe ٣ 🦋.rle"},
        {"two\nlines\r\tend", "two\\nlines\\r\\tend"},
        {"\x1b]0;title\x07\x1b[31mred", "\\x1B]0;title\\x07\\x1B[31mred"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"del\x7f", "del\\x7F"},
        {"c1\u0085", "c1\\u0085"},
        {"report\u202Eelr.exe", "report\\u202Eelr.exe"},
        {"\u200E\u200F\u202A\u202B\u202C\u202D\u2066\u2067\u2068\u2069\u061C",
            "\\u200E\\u200F\\u202A\\u202B\\u202C\\u202D\\u2066\\u2067\\u2068\\u2069\\u061C"},
        // Bytes that start no character: a lone lead, a lone continuation,
        // an overlong form, a surrogate.
        {"gr\xfc\xdf", "gr\\xFC\\xDF"},
        {"\xc3", "\\xC3"},
        {"\xc0\xaf", "\\xC0\\xAF"},
        {"\xed\xa0\x80", "\\xED\\xA0\\x80"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(visible(c.text), c.shown) << c.text;
}

TEST(Visible, FirstCharacter)
{
    struct Case {
        std::string text;
        char32_t code;
        std::size_t length;
    };
    const Case cases[] = {
        {"o", 'o', 1}, {"ß!", 0xDF, 2}, {"٣", 0x663, 2}, {"€", 0x20AC, 3}, {"🦋", 0x1F98B, 4}, {"", 0, 0},
        {"\xff", 0, 0}, {"\xe2\x82", 0, 0}, {"\xf4\x90\x80\x80", 0, 0}, // beyond Unicode
    };
    for (const Case &c : cases) {
        const Character got = firstCharacter(c.text);
        EXPECT_EQ(got.code, c.code) << c.text;
        EXPECT_EQ(got.length, c.length) << c.text;
    }
}

} // namespace
