#include "CheckRun.h"

#include "TextCodec.h"
#include "platform/CodePage.h"

#include <cstdint>
#include <cstdio>

namespace qa {

namespace {

// Generous, but a plug-in that hands out results forever must not hang the host.
constexpr std::size_t kMaxResults = 50'000'000;

std::string Hex(const void* p) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%p", p);
  return buffer;
}

// The texts of one segment in the forms handed over; they live until the run ends.
struct TSegmentTexts {
  std::string Source, Target;
};

}  // namespace

TTextForms TextFormsOf(const TQAPluginDeclareInfo& info) {
  return {info.AllowsUnicode != 0, info.AllowsAnsi != 0};
}

void* SegIdOf(std::size_t index) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(index) + 1); }

std::optional<std::size_t> IndexOfSegId(const void* segId, std::size_t count) {
  const auto value = reinterpret_cast<std::uintptr_t>(segId);
  if (value == 0 || value > count) return std::nullopt;
  return static_cast<std::size_t>(value - 1);
}

TCheckOutcome RunCheck(const TPluginLibrary& plugin, std::int32_t function, const TSegments& segments,
                       TTextForms forms, const std::function<void(std::size_t)>& onSent) {
  std::vector<TSegmentTexts> ansi;
  if (forms.Ansi) {
    ansi.reserve(segments.size());
    const std::string& codePage = platform::SystemCodePage();
    for (const TSegment& s : segments)
      ansi.push_back({platform::EncodeCodePage(s.Source, codePage), platform::EncodeCodePage(s.Target, codePage)});
  }

  TCheckOutcome outcome;
  plugin.ProcessBegin(function, nullptr);
  for (std::size_t i = 0; i < segments.size(); ++i) {
    TQASegmentInfo info{};
    if (forms.Ansi) {
      info.Source = ansi[i].Source.c_str();
      info.Target = ansi[i].Target.c_str();
    }
    if (forms.Unicode) {
      info.WSource = segments[i].Source.c_str();
      info.WTarget = segments[i].Target.c_str();
    }
    info.SegId = SegIdOf(i);
    plugin.ProcessSegment(function, info);
    if (onSent && ((i + 1) % 1000 == 0 || i + 1 == segments.size())) onSent(i + 1);
  }

  for (const TQAPluginResult* r = plugin.GetFirstResult(function); r; r = plugin.GetNextResult(function)) {
    if (outcome.Results.size() >= kMaxResults) {
      outcome.Error = "the plug-in returned more than " + std::to_string(kMaxResults) + " results; the rest is ignored";
      break;
    }
    const std::optional<std::size_t> index = IndexOfSegId(r->SegId, segments.size());
    if (!index) {
      outcome.Error = "the plug-in returned a result for a segment it was never given (SegId " + Hex(r->SegId) + ")";
      break;
    }
    if (!r->Text) {
      outcome.Error = "the plug-in returned a result without a text";
      break;
    }
    outcome.Results.push_back({&segments[*index], ReadText16(r->Text)});
  }
  plugin.ProcessEnd(function);
  return outcome;
}

}  // namespace qa
