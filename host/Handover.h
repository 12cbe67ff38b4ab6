#pragma once
// The target text the host hands to the plug-in, made from a segment's target. The host knows the
// file format and the plug-in does not, so the host marks what is code as code:
//   - the conversions of a PO entry's format flags (c-format, python-format, qt-format, ...) become
//     untranslatable runs "<ut>...</ut>", which the plug-in never checks;
//   - with code protection, spans that are plainly code (options and option lists, shell variables
//     and paths under them, POSIX classes, identifiers, file names; option letters, dotted names,
//     paths, calls, assignments, letter sets, entities and quoted spans that stand identically in
//     the source) become such runs;
//   - a PO entry's accelerator mark ('_' or '&' before a letter, in a one-line msgid that uses it
//     so) is removed, so that the word is checked whole;
//   - a literal '<', '>' or '&' of a PO target goes escaped inside such a run, so that it is taken
//     neither for markup nor for a word; markup that the msgid holds (a tag of the same name) stays.
// Only the text handed over changes; the files are never written.

#include "Segments.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qa {

struct THandedText {
  std::u16string Text;
  // With origins asked for: for every unit of Text, the offset in the target it comes from.
  std::vector<std::uint32_t> Origin;
};

THandedText HandOver(const TSegment& segment, bool protectCode, bool withOrigin = false);

// A handed text's origins in little room, to keep for every segment of a run until its results
// are placed: runs of units that come from one place of the target (an inserted "<ut>", an escape)
// or from consecutive places (copied text). Most texts are one or a few runs.
class TOriginRuns {
public:
  TOriginRuns() = default;
  explicit TOriginRuns(const std::vector<std::uint32_t>& origin);
  // The origins as THandedText holds them (one more than the text's units).
  std::vector<std::uint32_t> Expanded() const;

private:
  struct TRun {
    std::uint32_t Begin;   // the first unit of the run in the handed text
    std::uint32_t Origin;  // its origin
    bool Step;             // whether the origin grows by one with each unit
  };
  std::vector<TRun> FRuns;
  std::uint32_t FSize = 0;  // units of origin
};
// The source handed over beside it, made the same way, so that the plug-in compares like with like
// (a target equal to its source stays equal).
std::u16string HandOverSource(const TSegment& segment, bool protectCode);

// A span [Begin, End) of a target.
struct TSpan {
  std::size_t Begin, End;
};

// The end of a character reference at `at` (&amp;, &#39;, &#x27;), or `at` when none begins there.
std::size_t EntityAt(std::u16string_view text, std::size_t at);
// The conversions of a format flag's syntax in `text`; nothing for a flag whose syntax is unknown.
std::vector<TSpan> FormatDirectives(std::u16string_view text, const std::string& formatFlag);
// The spans of `text` that are plainly code; `source` decides the quoted spans.
std::vector<TSpan> CodeSpans(std::u16string_view text, std::u16string_view source);
// The offset of the accelerator mark to remove from `text` (the msgid or the msgstr of an entry
// whose msgid is `msgid`; `other` is the entry's other text), or nothing.
std::optional<std::size_t> AcceleratorMark(std::u16string_view msgid, std::u16string_view text,
                                           std::u16string_view other);

}  // namespace qa
