#pragma once
// One check run over the segments, in the host's calling order: ProcessBegin once, ProcessSegment
// per segment, GetFirstResult, GetNextResult until nil, ProcessEnd once.

#include "Handover.h"
#include "PluginLibrary.h"
#include "Segments.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qa {

// One result mapped back to the segment it belongs to and to the place of its word there.
struct TCheckResult {
  const TSegment* Segment = nullptr;
  std::u16string Text;     // the plug-in's result text (the word's key)
  std::u16string Written;  // the word as written in the target at that place (Text when not found)
  std::size_t Offset = 0;  // of the word in the target
  int Line = 0;            // the file line where the word stands
};

struct TCheckOutcome {
  std::vector<TCheckResult> Results;  // in the order the plug-in returned them
  // With texts handed over by `textsOf`: the targets as handed over, one per segment, for placing
  // the results without handing them over again.
  std::vector<std::u16string> HandedTargets;
  std::optional<std::string> Error;  // a result the host cannot place, or a misbehaving plug-in
};

// Which texts a segment carries, as the declaration asks.
struct TTextForms {
  bool Unicode = false;
  bool Ansi = false;
};
TTextForms TextFormsOf(const TQAPluginDeclareInfo& info);

// The SegId the host hands out for segment `index` of the run, and back (nothing for an id it never
// handed out among `count` segments).
void* SegIdOf(std::size_t index);
std::optional<std::size_t> IndexOfSegId(const void* segId, std::size_t count);

// The texts handed over for a segment (by default its source and target themselves).
struct TSegmentTextsOut {
  std::u16string Source, Target;
};
using TTextsOf = std::function<TSegmentTextsOut(const TSegment&)>;

// One run of function `function`, begun (ProcessBegin) when it is made, so that the plug-in can
// prepare while the host reads its inputs, and ended (ProcessEnd) exactly once: by Check, or when
// it is destroyed unchecked (an input that cannot be read; nothing has been handed over then).
class TPluginRun {
public:
  TPluginRun(const TPluginLibrary& plugin, std::int32_t function);
  ~TPluginRun();
  TPluginRun(const TPluginRun&) = delete;
  TPluginRun& operator=(const TPluginRun&) = delete;

  // Hands `segments` over and takes the results; ends the run. `onSent` (optional) is told how
  // many segments have been handed over so far, for a progress line.
  TCheckOutcome Check(const TSegments& segments, TTextForms forms, const TTextsOf& textsOf = {},
                      const std::function<void(std::size_t)>& onSent = {});

private:
  const TPluginLibrary& FPlugin;
  const std::int32_t FFunction;
  bool FEnded = false;
};

// Finds the place of each result's word: the n-th result of a word in a segment is the n-th place
// of that word in the handed-over text `handed(segment, origins)`, mapped back to the target.
void PlaceResults(std::vector<TCheckResult>& results, const std::function<THandedText(const TSegment&)>& handed);

// Drops the results whose word stands as a whole word in their segment's source, whatever the case.
void DropWordsInSource(std::vector<TCheckResult>& results);

// The words of a handed-over text as the host counts them for its summary: runs of letters outside
// markup and "<ut>" runs.
std::size_t CountWords(std::u16string_view text);

}  // namespace qa
