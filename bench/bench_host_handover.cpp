// Time of the host's hand-over against the length of one segment: each case makes one long target
// of a kind that once made some part of it quadratic (quotes, brackets, conversions, '<', very many
// words with a result each, very many flags, quoted spans and tags with a long source that lacks
// them), at 50 KB, 200 KB and 1 MB, and prints the time of what the host does with it: hand the
// target over with its origins and the source beside it, count its words, place the results and
// drop those whose word stands in the source. Every row must grow about linearly with its size.
//
//   bench_host_handover

#include "CheckRun.h"
#include "Handover.h"
#include "TextCodec.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

std::u16string Repeated(std::u16string_view unit, std::size_t units) {
  std::u16string out;
  out.reserve(units + unit.size());
  while (out.size() < units) out += unit;
  return out;
}

std::u16string Words(std::size_t units) {
  std::u16string out;
  for (std::size_t i = 0; out.size() < units; ++i) out += u"qqw" + qa::FromUtf8(std::to_string(i)) + u' ';
  return out;
}

struct TCase {
  const char* Name;
  qa::TSegmentKind Kind;
  // Fills the segment for about `units` units.
  std::function<void(qa::TSegment&, std::size_t)> Make;
};

const TCase kCases[] = {
    {"backticks (PO)", qa::TSegmentKind::Po, [](qa::TSegment& s, std::size_t n) { s.Target = Repeated(u"`a ", n); }},
    {"guillemets (PO)", qa::TSegmentKind::Po,
     [](qa::TSegment& s, std::size_t n) { s.Target = Repeated(u"\u00ABa ", n); }},
    {"repeated ) (PO)", qa::TSegmentKind::Po, [](qa::TSegment& s, std::size_t n) { s.Target = Repeated(u")", n); }},
    {"{a, python-brace-format", qa::TSegmentKind::Po,
     [](qa::TSegment& s, std::size_t n) { s.Target = Repeated(u"{a", n), s.Flags = {"python-brace-format"}; }},
    {"%(, python-format", qa::TSegmentKind::Po,
     [](qa::TSegment& s, std::size_t n) { s.Target = Repeated(u"%(", n), s.Flags = {"python-format"}; }},
    {"repeated < (TSV)", qa::TSegmentKind::Tsv, [](qa::TSegment& s, std::size_t n) { s.Target = Repeated(u"<", n); }},
    {"c-format flags, n/10", qa::TSegmentKind::Po,
     [](qa::TSegment& s, std::size_t n) {
       s.Target = Repeated(u"%d woord ", n / 10);
       s.Flags.assign(n / 10, "c-format");
     }},
    {"quotes, long source", qa::TSegmentKind::Po,
     [](qa::TSegment& s, std::size_t n) { s.Target = Repeated(u"'abc' ", n), s.Source = Repeated(u"ab ", n); }},
    {"tags, long source", qa::TSegmentKind::Po,
     [](qa::TSegment& s, std::size_t n) { s.Target = Repeated(u"<b>x ", n), s.Source = Repeated(u"<bb ", n); }},
    {"words with results", qa::TSegmentKind::Tsv,
     [](qa::TSegment& s, std::size_t n) { s.Target = s.Source = Words(n); }},
};

double Seconds(const TCase& c, std::size_t units) {
  qa::TSegment s;
  s.Kind = c.Kind;
  s.Source = u"a";
  c.Make(s, units);
  const bool protect = c.Kind == qa::TSegmentKind::Po;
  const auto started = std::chrono::steady_clock::now();
  qa::THandedText target = qa::HandOver(s, protect, true);
  const qa::TOriginRuns origins(target.Origin);
  const std::u16string source = qa::HandOverSource(s, protect);
  const std::size_t words = qa::CountWords(target.Text);
  // A result for every word that the recording plug-in of the tests would report ("qq" in it).
  std::vector<qa::TCheckResult> results;
  for (std::size_t at = target.Text.find(u"qq"); at != std::u16string::npos; at = target.Text.find(u"qq", at + 1)) {
    const std::size_t end = target.Text.find(u' ', at);
    const std::u16string key = target.Text.substr(at, end == std::u16string::npos ? std::u16string::npos : end - at);
    results.push_back({&s, key, key, 0, 1});
  }
  qa::PlaceResults(results, [&](const qa::TSegment&) { return qa::THandedText{target.Text, origins.Expanded()}; });
  qa::DropWordsInSource(results);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (words + source.size() + results.size() == 0) std::printf(" ");  // keeps the work observable
  return seconds;
}

}  // namespace

int main() {
  const std::size_t sizes[] = {50'000, 200'000, 1'000'000};
  std::printf("%-26s %10s %10s %10s   (seconds; units of the target)\n", "case", "50 K", "200 K", "1 M");
  for (const TCase& c : kCases) {
    std::printf("%-26s", c.Name);
    for (const std::size_t units : sizes) std::printf(" %10.4f", Seconds(c, units));
    std::printf("\n");
  }
  return 0;
}
