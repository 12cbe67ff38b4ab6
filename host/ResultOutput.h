#pragma once
// The output forms of the check's results, in UTF-8, one result per line (json: one document):
//   text   FILE:LINE: WORD  [CONTEXT]   with (written "W") after WORD when the target writes it
//          otherwise; CONTEXT is unit ID, msgctxt "TEXT" or msgid "TEXT" (its first 40 characters)
//   tsv    a header row "file line unit context source word written target", then one row per
//          result (tabs, newlines, backslashes and control characters written as \t, \n, \\, \xNN)
//   json   one JSON array of objects {"file","line","unit","context","source","word","written","target"}
//   jsonl  one such object per line
// Control characters from the input are written visibly in text and TSV, escaped in JSON; bytes
// that are not valid UTF-8 are written as U+FFFD in JSON.

#include "CheckRun.h"

#include <optional>
#include <ostream>
#include <string_view>

namespace qa {

enum class TOutputFormat { Text, Tsv, Json, Jsonl };

std::optional<TOutputFormat> ParseOutputFormat(std::string_view name);

void WriteResults(std::ostream& out, TOutputFormat format, const std::vector<TCheckResult>& results);

}  // namespace qa
