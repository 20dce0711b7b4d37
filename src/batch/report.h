// A batch's tables as text: the row of each field, the summary of each
// density (CSV or JSON) and the course of each density's generations (CSV).
// Whole numbers plain, means and sds with four decimals, "\n" line ends; a
// figure that the fields do not give (a mean of none, an sd of one) is an
// empty CSV cell, or null in JSON. Without Qt.
#pragma once

#include "batch.h"
#include "summary.h"

#include <string>
#include <vector>

namespace batch {

inline constexpr char fieldsHeader[]
    = "p_permille,index,seed,init_crc32,live0,boundary0,end,period,T,live_T,boundary_T,live_T1,boundary_T1,"
      "blinking_cells,flipped_cells,live_clusters,largest_live_cluster,dead_clusters,largest_dead_cluster\n";
inline constexpr char summaryHeader[]
    = "p_permille,fields,still,period2,other,T_mean,T_se,T_median,T_p90,T_p99,T_max,T_sd,live_share_mean,"
      "live_share_sd,all_dead,all_alive,boundary_mean,boundary_sd\n";
inline constexpr char courseHeader[]
    = "p_permille,t,fields,mean_live,sd_live,mean_boundary,sd_boundary,ended_by_t\n";

// still, period2, periodK (period3, ...) or none.
std::string endName(const FieldRow &row);

// The row of a field, with its line end.
void appendFieldRow(std::string &out, const FieldRow &row);
// The header and the rows of every field, in order.
std::string fieldsCsv(const std::vector<DensityResult> &results);

std::string summaryCsv(const std::vector<Summary> &summaries);

// What the JSON summary says of where its figures come from.
struct Provenance {
    std::string version;
    std::int64_t maxGenerations = 0;
};
std::string summaryJson(const std::vector<Summary> &summaries, const Provenance &provenance);

std::string courseCsv(const std::vector<DensityResult> &results);

} // namespace batch
