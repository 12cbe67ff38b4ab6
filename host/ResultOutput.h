#pragma once
// The three output forms of the check's results, one line per result in UTF-8:
//   text  FILE:LINE: WORD            (XLIFF adds "  [unit ID]")
//   tsv   a header row "file line unit word", then one row per result (tabs, newlines and
//         backslashes in a field written as \t, \n, \r, \\)
//   json  one object per line: {"file":..,"line":..,"unit":..,"word":..} (unit null outside XLIFF)

#include "CheckRun.h"

#include <optional>
#include <ostream>
#include <string_view>

namespace qa {

enum class TOutputFormat { Text, Tsv, Json };

std::optional<TOutputFormat> ParseOutputFormat(std::string_view name);

void WriteResults(std::ostream& out, TOutputFormat format, const std::vector<TCheckResult>& results);

}  // namespace qa
