#include "CheckRun.h"

#include "TextCodec.h"
#include "platform/CodePage.h"

#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <map>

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
  std::string Source, Target;       // ANSI
  std::u16string WSource, WTarget;  // Unicode, when they differ from the segment's texts
};

// The system code page; UTF-8 (the usual one) without iconv's generous buffers.
std::string Encode(std::u16string_view text, const std::string& codePage) {
  return codePage == "UTF-8" ? ToUtf8(text) : platform::EncodeCodePage(text, codePage);
}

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

TPluginRun::TPluginRun(const TPluginLibrary& plugin, std::int32_t function) : fPlugin(plugin), fFunction(function) {
  fPlugin.ProcessBegin(fFunction, nullptr);
}

TPluginRun::~TPluginRun() {
  if (!fEnded) fPlugin.ProcessEnd(fFunction);
}

TCheckOutcome TPluginRun::Check(const TSegments& segments, TTextForms forms, const TTextsOf& textsOf,
                                const std::function<void(std::size_t)>& onSent) {
  const TPluginLibrary& plugin = fPlugin;
  const std::int32_t function = fFunction;
  // The texts are all made before the first is handed over, so that a fault (memory) stops the
  // run before the plug-in has any segment.
  std::vector<TSegmentTexts> texts(segments.size());
  const std::string& codePage = platform::SystemCodePage();
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const TSegment& s = segments[i];
    TSegmentTextsOut handed = textsOf ? textsOf(s) : TSegmentTextsOut();
    if (forms.Ansi) {
      texts[i].Source = Encode(textsOf ? handed.Source : s.Source, codePage);
      texts[i].Target = Encode(textsOf ? handed.Target : s.Target, codePage);
    }
    if (forms.Unicode && textsOf) {
      texts[i].WSource = std::move(handed.Source);
      texts[i].WTarget = std::move(handed.Target);
    }
  }

  TCheckOutcome outcome;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    TQASegmentInfo info{};
    if (forms.Ansi) {
      info.Source = texts[i].Source.c_str();
      info.Target = texts[i].Target.c_str();
    }
    if (forms.Unicode) {
      info.WSource = textsOf ? texts[i].WSource.c_str() : segments[i].Source.c_str();
      info.WTarget = textsOf ? texts[i].WTarget.c_str() : segments[i].Target.c_str();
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
    TCheckResult result;
    result.Segment = &segments[*index];
    result.Text = ReadText16(r->Text);
    result.Written = result.Text;
    result.Line = result.Segment->Line;
    outcome.Results.push_back(std::move(result));
  }
  fEnded = true;
  plugin.ProcessEnd(function);
  return outcome;
}

namespace {

bool IsWordEdge(std::u16string_view text, std::size_t at) { return at >= text.size() || !IsLetterOrDigitUnit(text[at]); }

// The places of `key` in `text` outside markup and "<ut>" runs, in text order; a key with lower
// case letters matches whatever the case, one without only as written. Whole words come first.
std::vector<std::size_t> PlacesOf(std::u16string_view text, std::u16string_view key) {
  std::vector<std::size_t> whole, inside;
  if (key.empty()) return whole;
  const bool anyCase = std::any_of(key.begin(), key.end(), [](char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= 0xDF && c <= 0xFF && c != 0xF7) || (c >= 0x100 && c <= 0x17F && c % 2 == 1);
  });
  std::size_t i = 0;
  while (i + key.size() <= text.size()) {
    if (text.substr(i, 4) == u"<ut>") {
      const std::size_t end = text.find(u"</ut>", i);
      i = end == std::u16string_view::npos ? text.size() : end + 5;
      continue;
    }
    if (text[i] == u'<' && i + 1 < text.size() && (text[i + 1] == u'/' || IsLetterOrDigitUnit(text[i + 1]))) {
      const std::size_t end = text.find(u'>', i);
      if (end != std::u16string_view::npos) {
        i = end + 1;
        continue;
      }
    }
    bool match = true;
    for (std::size_t k = 0; k < key.size() && match; ++k)
      match = anyCase ? LowerCaseUnit(text[i + k]) == LowerCaseUnit(key[k]) : text[i + k] == key[k];
    if (match) {
      const bool edges = (i == 0 || IsWordEdge(text, i - 1)) && IsWordEdge(text, i + key.size());
      (edges ? whole : inside).push_back(i);
    }
    ++i;
  }
  whole.insert(whole.end(), inside.begin(), inside.end());
  return whole;
}

}  // namespace

void PlaceResults(std::vector<TCheckResult>& results, const std::function<THandedText(const TSegment&)>& handed) {
  // Results of one segment are placed together: its handed text is made once.
  std::map<const TSegment*, std::vector<TCheckResult*>> bySegment;
  for (TCheckResult& r : results) bySegment[r.Segment].push_back(&r);
  for (auto& [segment, list] : bySegment) {
    const THandedText text = handed(*segment);
    std::map<std::u16string, std::size_t> seen;  // results of each word placed so far
    for (TCheckResult* r : list) {
      const std::vector<std::size_t> places = PlacesOf(text.Text, r->Text);
      const std::size_t n = seen[r->Text]++;
      if (places.empty()) continue;
      const std::size_t at = places[std::min(n, places.size() - 1)];
      const std::size_t begin = text.Origin[at];
      const std::size_t end = text.Origin[at + r->Text.size() - 1] + 1;
      r->Offset = begin;
      r->Line = segment->LineAt(begin);
      r->Written = segment->Target.substr(begin, end - begin);
    }
  }
}

}  // namespace qa
