#pragma once
// One check run over the segments, in the host's calling order: ProcessBegin once, ProcessSegment
// per segment, GetFirstResult, GetNextResult until nil, ProcessEnd once.

#include "PluginLibrary.h"
#include "Segments.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qa {

// One result mapped back to the segment it belongs to.
struct TCheckResult {
  const TSegment* Segment = nullptr;
  std::u16string Text;
};

struct TCheckOutcome {
  std::vector<TCheckResult> Results;  // in the order the plug-in returned them
  std::optional<std::string> Error;   // a result the host cannot place, or a misbehaving plug-in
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

// Runs function `function` over `segments`. `onSent` (optional) is told how many segments have been
// handed over so far, for a progress line.
TCheckOutcome RunCheck(const TPluginLibrary& plugin, std::int32_t function, const TSegments& segments,
                       TTextForms forms, const std::function<void(std::size_t)>& onSent = {});

}  // namespace qa
