// The pattern reader under libFuzzer: any text, in any of the formats it
// reads, is either refused with a reason or read into a field whose
// remarks say what was lost, and what that field writes, in RLE and in
// plaintext, reads back as the same field with nothing to remark but,
// where it has none, that it has no live cell.
// Built where the compiler is clang, and run by scripts/fuzz.
#include "pattern.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fault(const char *what)
{
    std::fprintf(stderr, "fuzz_pattern: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const pattern::Reading reading
        = pattern::read(std::string_view(reinterpret_cast<const char *>(data), size));
    if (!reading.ok) {
        if (reading.error.empty())
            fault("refused without a reason");
        return 0;
    }
    if (!reading.error.empty())
        fault("read, and yet a reason to refuse");
    const bool plain = reading.dropped == 0 && reading.otherRule.empty()
        && reading.states == pattern::States::Two && !reading.unterminated && reading.live > 0;
    if (pattern::remarks(reading).empty() != plain)
        fault("the remarks do not match what was lost");
    long long live = 0;
    for (bool cell : reading.field.cells)
        live += cell;
    if (live != reading.live)
        fault("the count of live cells is not the field's");
    for (const std::string &written :
        {pattern::writeRle(reading.field), pattern::writeCells(reading.field)}) {
        const pattern::Reading back = pattern::read(written);
        if (!back.ok || std::memcmp(&back.field, &reading.field, sizeof reading.field) != 0)
            fault("the field written does not read back as itself");
        if (back.dropped || !back.otherRule.empty() || back.unterminated
            || back.states != pattern::States::Two || back.live != live)
            fault("the field written reads back with remarks");
    }
    return 0;
}
