/*
 * Turns rows, summaries and courses into CSV or JSON text and hands it back as strings. The CSV
 * tables start from a header constant in report.h and add cells in that header's order, so a
 * change of columns has to be made in both places. Missing figures arrive as empty optionals, for
 * which the helpers put in the text the caller chose. Summaries come in ready made, while the
 * course is computed here from each density's result.
 */
#include "report.h"

#include <cstdio>

namespace batch {

namespace {

std::string decimals(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", v);
    return text;
}

// The CSV passes an empty string for a missing figure, the JSON the bare word null, which goes in
// unquoted as the numbers do.
std::string decimals(const std::optional<double> &v, const char *none) { return v ? decimals(*v) : none; }

std::string whole(const std::optional<std::int64_t> &v, const char *none)
{
    return v ? std::to_string(*v) : none;
}

// Half of a whole number: "12" or "12.5".
std::string half(const std::optional<std::int64_t> &twice, const char *none)
{
    if (!twice)
        return none;
    // Twice the median 13 gives 6 with remainder 1, so 6.5; 12 gives plain 6.
    return std::to_string(*twice / 2) + (*twice % 2 ? ".5" : "");
}

} // namespace

std::string endName(const FieldRow &row)
{
    switch (row.end) {
    case EndKind::Still:
        return "still";
    case EndKind::Period2:
        return "period2";
    case EndKind::PeriodK:
        return "period" + std::to_string(row.period);
    case EndKind::None:
        break;
    }
    return "none";
}

void appendFieldRow(std::string &out, const FieldRow &row)
{
    // Eight hex digits and the closing zero; the padding keeps the width, so 0x1a2b becomes
    // 00001a2b.
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(row.initCrc32));
    // Takes the row's different integer types, each through its own to_string overload, and puts a
    // comma after the value; the last column is therefore written without it.
    const auto field = [&out](const auto &value) {
        out += std::to_string(value);
        out += ',';
    };
    field(row.permille);
    field(row.index);
    field(row.seed);
    out += crc;
    out += ',';
    field(row.live0);
    field(row.boundary0);
    out += endName(row);
    out += ',';
    field(row.period);
    field(row.T);
    field(row.liveT);
    field(row.boundaryT);
    field(row.liveT1);
    field(row.boundaryT1);
    field(row.blinking);
    field(row.flipped);
    field(row.clusters.live);
    field(row.clusters.largestLive);
    field(row.clusters.dead);
    out += std::to_string(row.clusters.largestDead);
    out += '\n';
}

std::string fieldsCsv(const std::vector<DensityResult> &results)
{
    std::string out = fieldsHeader;
    for (const DensityResult &result : results)
        for (const FieldRow &row : result.rows)
            appendFieldRow(out, row);
    return out;
}

std::string summaryCsv(const std::vector<Summary> &summaries)
{
    std::string out = summaryHeader;
    for (const Summary &s : summaries) {
        // The order is that of summaryHeader. Nothing ties the two lists together, so a swap here
        // would put figures under the wrong names.
        const std::string cells[] = {std::to_string(s.permille), std::to_string(s.fields),
            std::to_string(s.still), std::to_string(s.period2), std::to_string(s.other),
            decimals(s.tMean, ""), decimals(s.tSe, ""), half(s.tMedianTwice, ""), whole(s.tP90, ""),
            whole(s.tP99, ""), whole(s.tMax, ""), decimals(s.tSd, ""), decimals(s.liveShareMean, ""),
            decimals(s.liveShareSd, ""), std::to_string(s.allDead), std::to_string(s.allAlive),
            decimals(s.boundaryMean, ""), decimals(s.boundarySd, "")};
        for (const std::string &cell : cells) {
            out += cell;
            out += ',';
        }
        // The comma after the last cell becomes the line end, so a row has no empty column at its
        // end.
        out.back() = '\n';
    }
    return out;
}

std::string summaryJson(const std::vector<Summary> &summaries, const Provenance &provenance)
{
    // The rule, the field's size and the drawing are described in fixed text, so a change to
    // threshold, seedOf or the field's size has to be made here as well.
    std::string out = "{\n"
                      "  \"program\": \"tavik\",\n"
                      "  \"version\": \""
        + provenance.version
        + "\",\n"
          "  \"rule\": \"B5678/S45678\",\n"
          "  \"field\": {\"columns\": 80, \"rows\": 24, \"wrap\": \"torus\"},\n"
          "  \"generator\": \"std::mt19937, one 32-bit output per cell in row-major order (rows 0 to 23, in "
          "each columns 0 to 79), a cell alive when its output is less than floor(P * 2^32 / 1000)\",\n"
          "  \"seed\": \"P * 100000 + i\",\n"
          "  \"max_generations\": "
        + std::to_string(provenance.maxGenerations) + ",\n  \"densities\": [";
    // The separator goes before each entry, first a bare line break and then a comma with one, so
    // no comma follows the last entry, which JSON would not allow.
    const char *separator = "\n";
    for (const Summary &s : summaries) {
        out += separator;
        separator = ",\n";
        out += "    {\"p_permille\": " + std::to_string(s.permille)
            + ", \"fields\": " + std::to_string(s.fields) + ", \"still\": " + std::to_string(s.still)
            + ", \"period2\": " + std::to_string(s.period2) + ", \"other\": " + std::to_string(s.other)
            + ", \"T_mean\": " + decimals(s.tMean, "null") + ", \"T_se\": " + decimals(s.tSe, "null")
            + ", \"T_median\": " + half(s.tMedianTwice, "null") + ", \"T_p90\": " + whole(s.tP90, "null")
            + ", \"T_p99\": " + whole(s.tP99, "null") + ", \"T_max\": " + whole(s.tMax, "null")
            + ", \"T_sd\": " + decimals(s.tSd, "null") + ", \"live_share_mean\": "
            + decimals(s.liveShareMean, "null") + ", \"live_share_sd\": " + decimals(s.liveShareSd, "null")
            + ", \"all_dead\": " + std::to_string(s.allDead) + ", \"all_alive\": "
            + std::to_string(s.allAlive) + ", \"boundary_mean\": " + decimals(s.boundaryMean, "null")
            + ", \"boundary_sd\": " + decimals(s.boundarySd, "null") + "}";
    }
    // Without summaries the bracket closes on the line that opened it, giving an empty array.
    out += summaries.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

std::string courseCsv(const std::vector<DensityResult> &results)
{
    std::string out = courseHeader;
    for (const DensityResult &result : results) {
        // A result without a recorded course gives no points and so no lines.
        const std::vector<CoursePoint> points = course(result);
        for (std::size_t t = 0; t < points.size(); ++t) {
            const CoursePoint &p = points[t];
            out += std::to_string(result.permille) + ',' + std::to_string(t) + ',' + std::to_string(p.fields)
                + ',' + decimals(p.liveMean, "") + ',' + decimals(p.liveSd, "") + ','
                + decimals(p.boundaryMean, "") + ',' + decimals(p.boundarySd, "") + ','
                + std::to_string(p.endedBy) + '\n';
        }
    }
    return out;
}

} // namespace batch
