#include "CheckRun.h"

#include "TextCodec.h"
#include "platform/CodePage.h"

#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <map>
#include <unordered_map>
#include <unordered_set>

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

TTextForms TextFormsOf(const TQAPluginDeclareInfo& info) { return {info.AllowsUnicode != 0, info.AllowsAnsi != 0}; }

void* SegIdOf(std::size_t index) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(index) + 1); }

std::optional<std::size_t> IndexOfSegId(const void* segId, std::size_t count) {
  const auto value = reinterpret_cast<std::uintptr_t>(segId);
  if (value == 0 || value > count) return std::nullopt;
  return static_cast<std::size_t>(value - 1);
}

TPluginRun::TPluginRun(const TPluginLibrary& plugin, std::int32_t function) : FPlugin(plugin), FFunction(function) {
  FPlugin.ProcessBegin(FFunction, nullptr);
}

TPluginRun::~TPluginRun() {
  if (!FEnded) FPlugin.ProcessEnd(FFunction);
}

TCheckOutcome TPluginRun::Check(const TSegments& segments, TTextForms forms, const TTextsOf& textsOf,
                                const std::function<void(std::size_t)>& onSent) {
  const TPluginLibrary& plugin = FPlugin;
  const std::int32_t function = FFunction;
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
    if (textsOf) {
      if (forms.Unicode) texts[i].WSource = std::move(handed.Source);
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
  FEnded = true;
  plugin.ProcessEnd(function);
  if (textsOf) {
    outcome.HandedTargets.reserve(texts.size());
    for (TSegmentTexts& t : texts) outcome.HandedTargets.push_back(std::move(t.WTarget));
  }
  return outcome;
}

namespace {

bool IsWordEdge(std::u16string_view text, std::size_t at) {
  return at >= text.size() || !IsLetterOrDigitUnit(text[at]);
}
bool IsDigitUnit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The next place of a mark at or after a position that only grows, each found once: a text full of
// '<' without a '>' is not searched to its end again from every '<'.
class TNextMark {
public:
  TNextMark(std::u16string_view text, std::u16string_view mark) : FText(text), FMark(mark) {}
  std::size_t From(std::size_t at) {
    if (!FKnown || (FAt != std::u16string_view::npos && FAt < at)) {
      FAt = FText.find(FMark, at);
      FKnown = true;
    }
    return FAt;
  }

private:
  std::u16string_view FText, FMark;
  std::size_t FAt = 0;
  bool FKnown = false;
};

std::u16string Lowered(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) c = LowerCaseUnit(c);
  return out;
}

// Calls `found(at)` for every place of `key` in `text` (overlapping ones too), in order, until it
// returns false; in time linear in both (Knuth-Morris-Pratt, on lower-cased units when `anyCase`).
template <typename Found>
void ForEachPlace(std::u16string_view text, std::u16string_view key, bool anyCase, Found found) {
  if (key.empty()) return;
  const auto unit = [&](char16_t c) { return anyCase ? LowerCaseUnit(c) : c; };
  std::vector<std::size_t> border(key.size(), 0);
  for (std::size_t i = 1, k = 0; i < key.size(); ++i) {
    while (k > 0 && unit(key[i]) != unit(key[k])) k = border[k - 1];
    if (unit(key[i]) == unit(key[k])) ++k;
    border[i] = k;
  }
  for (std::size_t i = 0, k = 0; i < text.size(); ++i) {
    while (k > 0 && unit(text[i]) != unit(key[k])) k = border[k - 1];
    if (unit(text[i]) == unit(key[k])) ++k;
    if (k == key.size()) {
      if (!found(i + 1 - k)) return;
      k = border[k - 1];
    }
  }
}

// The places of results' words in one handed-over text, outside markup, entities and "<ut>" runs;
// a key with lower case letters matches whatever the case, one without only as written. Whole words
// come first, then places inside longer words; within each, the places where the key stands as
// written come first, then the others, in text order ("AANTAl" is shown as written where it stands
// so, not at an earlier "AANTAL"). The text's words are indexed once, so that many distinct words
// of one long segment are each found without a scan of the whole text.
class TPlaces {
public:
  explicit TPlaces(std::u16string_view text) : FText(text), FSkipped(text.size(), false) {
    TNextMark utEnd(text, u"</ut>"), tagEnd(text, u">");
    for (std::size_t i = 0; i < text.size();) {
      std::size_t skipTo = i;
      if (text.substr(i, 4) == u"<ut>") {
        const std::size_t end = utEnd.From(i);
        skipTo = end == std::u16string_view::npos ? text.size() : end + 5;
      } else if (text[i] == u'<' && i + 1 < text.size() && (text[i + 1] == u'/' || IsLetterOrDigitUnit(text[i + 1]))) {
        const std::size_t end = tagEnd.From(i);
        if (end != std::u16string_view::npos) skipTo = end + 1;
      } else if (text[i] == u'&') {
        skipTo = EntityAt(text, i);  // its letters are never a word of the text
      }
      if (skipTo > i) {
        std::fill(FSkipped.begin() + std::ptrdiff_t(i), FSkipped.begin() + std::ptrdiff_t(skipTo), true);
        i = skipTo;
        continue;
      }
      if (IsLetterOrDigitUnit(text[i]) && (i == 0 || IsWordEdge(text, i - 1))) {
        std::size_t e = i;
        while (e < text.size() && IsLetterOrDigitUnit(text[e])) ++e;
        FWords[Lowered(text.substr(i, e - i))].push_back(i);
      }
      ++i;
    }
  }

  // The place for the `n`-th result of `key` (from 0): its n-th place, or the last one when there
  // are fewer; nothing when the key stands nowhere.
  std::optional<std::size_t> For(const std::u16string& key, std::size_t n) {
    if (key.empty()) return std::nullopt;
    TKeyPlaces& places = FKeys[key];
    if (!places.Whole) places.Whole = AsWrittenFirst(key, WholePlaces(key));
    if (n >= places.Whole->size() && !places.Inside) places.Inside = AsWrittenFirst(key, InsidePlaces(key));
    const std::vector<std::size_t>& whole = *places.Whole;
    if (n < whole.size()) return whole[n];
    const std::vector<std::size_t>& inside = *places.Inside;
    if (n - whole.size() < inside.size()) return inside[n - whole.size()];
    if (!inside.empty()) return inside.back();
    if (!whole.empty()) return whole.back();
    return std::nullopt;
  }

private:
  struct TKeyPlaces {
    std::optional<std::vector<std::size_t>> Whole, Inside;
  };

  static bool AnyCase(std::u16string_view key) {
    return std::any_of(key.begin(), key.end(), [](char16_t c) {
      return (c >= u'a' && c <= u'z') || (c >= 0xDF && c <= 0xFF && c != 0xF7) ||
             (c >= 0x100 && c <= 0x17F && c % 2 == 1);
    });
  }

  bool MatchesAt(std::u16string_view key, std::size_t i, bool anyCase) const {
    if (i + key.size() > FText.size() || FSkipped[i]) return false;
    for (std::size_t k = 0; k < key.size(); ++k)
      if (anyCase ? LowerCaseUnit(FText[i + k]) != LowerCaseUnit(key[k]) : FText[i + k] != key[k]) return false;
    return true;
  }
  // The places where the key stands as written before the others, each part in text order.
  std::vector<std::size_t> AsWrittenFirst(std::u16string_view key, std::vector<std::size_t> places) const {
    if (AnyCase(key))
      std::stable_partition(places.begin(), places.end(), [&](std::size_t i) { return MatchesAt(key, i, false); });
    return places;
  }
  bool WholeAt(std::size_t i, std::size_t length) const {
    return (i == 0 || IsWordEdge(FText, i - 1)) && IsWordEdge(FText, i + length);
  }

  // Every place of `key` outside markup and code, in order.
  std::vector<std::size_t> Occurrences(std::u16string_view key, bool anyCase) const {
    std::vector<std::size_t> out;
    ForEachPlace(FText, key, anyCase, [&](std::size_t at) {
      if (!FSkipped[at]) out.push_back(at);
      return true;
    });
    return out;
  }

  // A whole-word place begins a word of the text: the word that the key's first letters make. The
  // places of that word are tried one by one unless that costs more than a search of the text.
  std::vector<std::size_t> WholePlaces(std::u16string_view key) const {
    std::vector<std::size_t> out;
    const bool anyCase = AnyCase(key);
    const std::vector<std::size_t>* candidates = nullptr;
    if (IsLetterOrDigitUnit(key[0])) {
      const std::size_t head = static_cast<std::size_t>(
          std::find_if(key.begin(), key.end(), [](char16_t c) { return !IsLetterOrDigitUnit(c); }) - key.begin());
      const auto word = FWords.find(Lowered(key.substr(0, head)));
      if (word == FWords.end()) return out;
      candidates = &word->second;
    }
    if (candidates && (key.size() <= 1 || candidates->size() <= FText.size() / key.size())) {
      for (const std::size_t i : *candidates)
        if (MatchesAt(key, i, anyCase) && WholeAt(i, key.size())) out.push_back(i);
      return out;
    }
    for (const std::size_t i : Occurrences(key, anyCase))
      if (WholeAt(i, key.size())) out.push_back(i);
    return out;
  }

  std::vector<std::size_t> InsidePlaces(std::u16string_view key) const {
    std::vector<std::size_t> out;
    for (const std::size_t i : Occurrences(key, AnyCase(key)))
      if (!WholeAt(i, key.size())) out.push_back(i);
    return out;
  }

  std::u16string_view FText;
  std::vector<bool> FSkipped;
  std::unordered_map<std::u16string, std::vector<std::size_t>> FWords;  // lower-cased word -> places
  std::unordered_map<std::u16string, TKeyPlaces> FKeys;
};

}  // namespace

std::size_t CountWords(std::u16string_view text) {
  std::size_t words = 0;
  bool inWord = false;
  TNextMark utEnd(text, u"</ut>"), tagEnd(text, u">");
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'<') {
      const bool ut = text.substr(i, 4) == u"<ut>";
      const std::size_t end = ut ? utEnd.From(i) : tagEnd.From(i);
      if (end != std::u16string_view::npos) {
        i = ut ? end + 4 : end;
        inWord = false;
        continue;
      }
    }
    const bool letter = IsLetterOrDigitUnit(c) && !IsDigitUnit(c);
    if (letter && !inWord) ++words;
    inWord = letter;
  }
  return words;
}

void DropWordsInSource(std::vector<TCheckResult>& results) {
  // The lower-cased words of each source, made once per segment.
  std::unordered_map<const TSegment*, std::unordered_set<std::u16string>> sourceWords;
  std::erase_if(results, [&](const TCheckResult& r) {
    const std::u16string_view source = r.Segment->Source, word = r.Text;
    if (word.empty()) return false;
    if (std::all_of(word.begin(), word.end(), IsLetterOrDigitUnit)) {
      auto [words, fresh] = sourceWords.try_emplace(r.Segment);
      if (fresh)
        for (std::size_t i = 0; i < source.size();) {
          const std::size_t e = static_cast<std::size_t>(
              std::find_if_not(source.begin() + std::ptrdiff_t(i), source.end(), IsLetterOrDigitUnit) - source.begin());
          if (e > i) words->second.insert(Lowered(source.substr(i, e - i)));
          i = e + 1;
        }
      return words->second.count(Lowered(word)) > 0;
    }
    bool whole = false;
    ForEachPlace(source, word, true, [&](std::size_t at) {
      whole = (at == 0 || IsWordEdge(source, at - 1)) && IsWordEdge(source, at + word.size());
      return !whole;
    });
    return whole;
  });
}

void PlaceResults(std::vector<TCheckResult>& results, const std::function<THandedText(const TSegment&)>& handed) {
  // Results of one segment are placed together: its handed text is made once.
  std::map<const TSegment*, std::vector<TCheckResult*>> bySegment;
  for (TCheckResult& r : results) bySegment[r.Segment].push_back(&r);
  for (auto& [segment, list] : bySegment) {
    const THandedText text = handed(*segment);
    TPlaces places(text.Text);
    std::unordered_map<std::u16string, std::size_t> seen;  // results of each word placed so far
    for (TCheckResult* r : list) {
      const std::optional<std::size_t> at = places.For(r->Text, seen[r->Text]++);
      if (!at) continue;
      const std::size_t begin = text.Origin[*at];
      const std::size_t end = text.Origin[*at + r->Text.size() - 1] + 1;
      r->Offset = begin;
      r->Line = segment->LineAt(begin);
      r->Written = segment->Target.substr(begin, end - begin);
    }
  }
}

}  // namespace qa
