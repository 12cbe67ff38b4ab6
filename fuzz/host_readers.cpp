// Fuzzes the QA host's input readers and what it makes of each target for the plug-in. The first
// byte picks the reader (XLIFF, PO, TSV) and whether code is protected; the rest is the file.
//
// A read either throws EInputError with a line inside the file and a message free of raw control
// characters, or yields segments whose texts are valid UTF-16, together at most six units per byte
// of the file (XLIFF text is handed on escaped: a '"' in a single-quoted attribute becomes "&quot;"),
// with lines inside the file and in order. The text handed over for each target and source is valid
// UTF-16, its "<ut>" runs (when the file brings none of its own) are balanced and never nested, it
// is at most 14 units per target unit, and every unit traces back to a place in the target in
// order. Results placed on words of the handed text land inside the target, on a line of the file,
// and dropping those whose word stands in the source keeps the others in order.
// An XLIFF document in plain UTF-8 reads the same once written as UTF-16 with a byte-order mark.
//
// Long inputs: with both bits of 0x30 in the first byte (a quarter of the inputs, so that the
// short ones keep their pace), the next three bytes pick a piece of up to 16 bytes of the file (its
// length, and its place), and the piece is repeated there to about 64 KB: one long target full of
// quotes, brackets, conversions, '<' or words, or an entry with very many flags. Every part of the
// hand-over must stay linear in such a segment (libFuzzer's -timeout shows one that does not).

#include "CheckRun.h"
#include "Handover.h"
#include "InputReaders.h"
#include "TextCodec.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void Fail(const char* what, const std::u16string& text = {}) {
  std::fprintf(stderr, "invariant broken: %s\ntext: %s\n", what, qa::Visible(qa::ToUtf8(text)).c_str());
  std::abort();
}

bool IsValidUtf16(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (u >= 0xDC00 && u <= 0xDFFF) return false;
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
      ++i;
    }
  }
  return true;
}

bool HasUtRun(std::u16string_view text) {
  return text.find(u"<ut>") != std::u16string_view::npos || text.find(u"</ut>") != std::u16string_view::npos;
}

// "<ut>" and "</ut>" alternate, starting with "<ut>" and ending closed.
bool UtRunsBalanced(std::u16string_view text) {
  bool open = false;
  for (std::size_t i = text.find(u'<'); i != std::u16string_view::npos; i = text.find(u'<', i + 1)) {
    if (text.substr(i, 4) == u"<ut>") {
      if (open) return false;
      open = true;
    } else if (text.substr(i, 5) == u"</ut>") {
      if (!open) return false;
      open = false;
    }
  }
  return !open;
}

// The checks every handed-over text passes; `from` is the text it was made of.
void CheckHanded(std::u16string_view handed, std::u16string_view from) {
  if (!IsValidUtf16(handed)) Fail("handed-over text is not valid UTF-16", std::u16string(handed));
  if (handed.size() > 14 * from.size()) Fail("handed-over text grew beyond 14 units per unit", std::u16string(from));
  if (!HasUtRun(from) && !UtRunsBalanced(handed)) Fail("unbalanced <ut> runs", std::u16string(handed));
}

void CheckError(const qa::EInputError& e, int lineCount) {
  if (e.Line() < 0 || e.Line() > lineCount) Fail("error line outside the file");
  const std::string text = e.Describe();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) Fail("raw control character in an error message");
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(text[i + 1]) <= 0x9F)
      Fail("raw C1 control in an error message");
  }
}

void CheckSegment(const qa::TSegment& s, int lineCount) {
  if (s.Target.empty()) Fail("segment without a target");
  if (!IsValidUtf16(s.Target) || !IsValidUtf16(s.Source)) Fail("segment text is not valid UTF-16", s.Target);
  if (s.Line < 1 || s.Line > lineCount) Fail("segment line outside the file", s.Target);
  std::size_t offset = 0;
  int line = s.Line;
  for (const qa::TLineStart& start : s.TargetLines) {
    if (start.Offset < offset || start.Offset > s.Target.size()) Fail("target line offsets out of order", s.Target);
    if (start.Line <= line || start.Line > lineCount) Fail("target lines out of order or outside the file", s.Target);
    offset = start.Offset;
    line = start.Line;
  }
}

void CheckHandOver(const qa::TSegment& s, bool protect) {
  const qa::THandedText handed = qa::HandOver(s, protect, true);
  CheckHanded(handed.Text, s.Target);
  CheckHanded(qa::HandOverSource(s, protect), s.Source);
  if (handed.Text != qa::HandOver(s, protect, false).Text) Fail("origins change the handed-over text", s.Target);
  if (handed.Origin.size() != handed.Text.size() + 1 || handed.Origin.back() != s.Target.size())
    Fail("origins do not cover the handed-over text", s.Target);
  if (qa::TOriginRuns(handed.Origin).Expanded() != handed.Origin) Fail("origin runs give back other origins", s.Target);
  for (std::size_t i = 0; i + 1 < handed.Origin.size(); ++i)
    if (handed.Origin[i] > handed.Origin[i + 1] || handed.Origin[i] >= s.Target.size())
      Fail("origins out of order or beyond the target", s.Target);
}

// Results for the first and the last word of letters in each handed text, as a plug-in would
// report them (lower case), placed back on the targets.
void CheckPlacing(const qa::TSegments& segments, bool protect, int lineCount) {
  std::vector<qa::TCheckResult> results;
  for (const qa::TSegment& s : segments) {
    const std::u16string text = qa::HandOver(s, protect).Text;
    const auto word = [&](std::size_t at) {
      const std::size_t b = std::find_if(text.begin() + at, text.end(), qa::IsLetterOrDigitUnit) - text.begin();
      const std::size_t e = std::find_if_not(text.begin() + b, text.end(), qa::IsLetterOrDigitUnit) - text.begin();
      std::u16string w = text.substr(b, e - b);
      for (char16_t& c : w) c = qa::LowerCaseUnit(c);
      return w;
    };
    for (const std::u16string& key : {word(0), word(text.size() / 2)}) {
      if (key.empty()) continue;
      qa::TCheckResult r;
      r.Segment = &s;
      r.Text = key;
      r.Written = key;
      r.Line = s.Line;
      results.push_back(std::move(r));
    }
  }
  qa::PlaceResults(results, [&](const qa::TSegment& s) { return qa::HandOver(s, protect, true); });
  for (const qa::TCheckResult& r : results) {
    if (r.Offset > r.Segment->Target.size() || r.Written.size() > r.Segment->Target.size() - r.Offset)
      Fail("result placed outside its target", r.Segment->Target);
    if (r.Line < 1 || r.Line > lineCount) Fail("result line outside the file", r.Segment->Target);
  }
  // Dropping the words that stand in the source keeps the others, in order.
  std::vector<qa::TCheckResult> kept = results;
  qa::DropWordsInSource(kept);
  for (std::size_t i = 0, k = 0; i < kept.size(); ++i, ++k) {
    while (k < results.size() && (results[k].Segment != kept[i].Segment || results[k].Text != kept[i].Text ||
                                  results[k].Offset != kept[i].Offset))
      ++k;
    if (k == results.size()) Fail("dropping words in the source changed the results");
  }
}

// The outcome of a read, for comparing two reads.
struct TRead {
  qa::TSegments Segments;
  std::optional<qa::EInputError> Error;
};

TRead ReadAs(int format, const std::string& bytes) {
  TRead read;
  try {
    switch (format) {
      case 0: read.Segments = qa::ReadXliff(bytes, "f.xlf"); break;
      case 1: read.Segments = qa::ReadPo(bytes, "f.po"); break;
      default: read.Segments = qa::ReadTsv(bytes, "f.tsv"); break;
    }
  } catch (const qa::EInputError& e) {
    read.Error = e;
  }
  return read;
}

bool SameSegment(const qa::TSegment& a, const qa::TSegment& b) {
  if (a.Line != b.Line || a.Unit != b.Unit || a.Source != b.Source || a.Target != b.Target ||
      a.TargetLines.size() != b.TargetLines.size())
    return false;
  for (std::size_t i = 0; i < a.TargetLines.size(); ++i)
    if (a.TargetLines[i].Offset != b.TargetLines[i].Offset || a.TargetLines[i].Line != b.TargetLines[i].Line)
      return false;
  return true;
}

// A document in valid UTF-8 that names no encoding, written as UTF-16 with its byte-order mark.
std::optional<std::string> AsUtf16(const std::string& bytes, bool bigEndian) {
  if (bytes.find('\0') != std::string::npos || bytes.starts_with("\xEF\xBB\xBF") ||
      bytes.substr(0, 256).find("encoding") != std::string::npos)
    return std::nullopt;
  const std::u16string text = qa::FromUtf8(bytes);
  if (qa::ToUtf8(text) != bytes) return std::nullopt;
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t u : text) {
    const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
  }
  return out;
}

void CompareWithUtf16(const TRead& utf8, const std::string& bytes, bool bigEndian) {
  const std::optional<std::string> utf16 = AsUtf16(bytes, bigEndian);
  if (!utf16) return;
  const TRead other = ReadAs(0, *utf16);
  if (utf8.Error.has_value() != other.Error.has_value() ||
      (utf8.Error && (utf8.Error->Line() != other.Error->Line() || utf8.Error->Describe() != other.Error->Describe())))
    Fail("the UTF-16 document fails otherwise");
  if (utf8.Segments.size() != other.Segments.size()) Fail("the UTF-16 document has other segments");
  for (std::size_t i = 0; i < utf8.Segments.size(); ++i)
    if (!SameSegment(utf8.Segments[i], other.Segments[i]))
      Fail("the UTF-16 document reads otherwise", other.Segments[i].Target);
}

// The file with its piece repeated to about kLongBytes (see above).
constexpr std::size_t kLongBytes = 64 << 10;
std::string Lengthened(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return {};
  const std::string body(reinterpret_cast<const char*>(data + 4), size - 4);
  const std::size_t length = 1 + data[1] % 16;
  const std::size_t at = (std::size_t(data[2]) << 8 | data[3]) % (body.size() + 1);
  const std::string piece = body.substr(at, length);
  if (piece.empty()) return body;
  std::string out = body.substr(0, at);
  out.reserve(kLongBytes + body.size());
  while (out.size() < kLongBytes) out += piece;
  return out + body.substr(at);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  const std::string bytes =
      (mode & 0x30) == 0x30 ? Lengthened(data, size) : std::string(reinterpret_cast<const char*>(data + 1), size - 1);
  const bool protect = (mode & 0x04) != 0;
  const int lineCount = static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;

  const int format = mode % 3;
  const TRead read = ReadAs(format, bytes);
  if (format == 0) CompareWithUtf16(read, bytes, (mode & 0x08) != 0);
  if (read.Error) {
    CheckError(*read.Error, lineCount);
    return 0;
  }
  const qa::TSegments& segments = read.Segments;

  std::size_t units = 0;
  int previous = 0;
  for (const qa::TSegment& s : segments) {
    CheckSegment(s, lineCount);
    if (s.Kind != qa::TSegmentKind::Po && s.Line < previous) Fail("segments out of file order", s.Target);
    previous = s.Line;
    units += s.Target.size();
    CheckHandOver(s, protect);
  }
  if (units > 6 * bytes.size()) Fail("the targets hold more than six units per byte of the file");
  CheckPlacing(segments, protect, lineCount);
  return 0;
}
