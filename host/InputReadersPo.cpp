// The gettext PO reader: `msgid`/`msgstr`, plural forms (one segment per `msgstr[N]`), C escapes and
// strings continued over several lines. The header entry and obsolete (`#~`) entries are skipped,
// untranslated entries are not kept. Texts are decoded by the charset of the header (UTF-8 without).

#include "InputReaders.h"

#include "TextCodec.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <map>

namespace qa {
namespace {

// One keyword's text, gathered over its continued strings. The first piece is the string on the
// keyword's own line, at offset 0.
struct TField {
  std::string Text;  // raw bytes, escapes resolved
  int Line = 0;
  bool Present = false;
  std::vector<std::pair<std::size_t, int>> Pieces;  // where each continued string begins in Text, and its line
};

// The entry being gathered. Str and Plurals are never both filled: FieldFor refuses msgstr after
// msgid_plural, and msgstr[N] without it.
struct TEntry {
  TField Context, Id, IdPlural, Str;  // Str: a plain msgstr
  std::map<int, TField> Plurals;      // msgstr[N]
  int Line = 0;                       // the first keyword's line
  std::vector<std::string> Flags;     // from "#," comments
  bool HasStr() const { return Str.Present || !Plurals.empty(); }
  // Flags do not count, so flags followed by a blank line are dropped with the empty entry.
  bool Empty() const { return !Context.Present && !Id.Present && !IdPlural.Present && !HasStr(); }
};

bool IsOctal(char c) { return c >= '0' && c <= '7'; }
bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Gathers one entry at a time, line by line, and turns it into segments in Finish. An entry ends
// at a blank line, at a comment or a new msgctxt or msgid after its translation, or at the end of
// the text. One reader serves one file, as the charset and the segments stay in it.
class TPoReader {
public:
  TPoReader(const std::string& file, const TReadProgress& progress)
      : FFile(file), FName(std::make_shared<const std::string>(file)), FProgress(progress) {}

  TSegments Read(std::string_view bytes) {
    TLineReader lines(bytes);
    // An upper estimate: the word is counted in comments and texts too.
    FSegments.reserve(CountOf(lines.Rest(), "msgstr"));
    while (const std::optional<std::string_view> text = lines.Next()) {
      FLine = lines.Line();
      ReadLine(*text);
    }
    // The last entry may have no blank line after it.
    Finish();
    return std::move(FSegments);
  }

private:
  // Reports the line read last. Faults found only when an entry ends use the entry's own line
  // instead, as reading has moved past it by then.
  [[noreturn]] void Fail(const std::string& message) const { throw EInputError(FFile, FLine, message); }

  static std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
  }

  void ReadLine(std::string_view text) {
    text = Trim(text);
    if (text.empty()) {
      Finish();
      return;
    }
    if (text.front() == '#') {
      // A comment after a translation starts the next entry; obsolete entries (#~) are comments
      // too, so they are never sent.
      if (FEntry.HasStr()) Finish();
      // A comment also breaks a continued string: a quoted line after it has no field to join and
      // is refused.
      FLast = nullptr;
      if (text.substr(0, 2) == "#,") ReadFlags(text.substr(2));
      return;
    }
    if (text.front() == '"') {
      if (!FLast) Fail("string without a keyword before it");
      // Recorded before the text is appended, so that the size is the offset at which this piece
      // begins.
      FLast->Pieces.emplace_back(FLast->Text.size(), FLine);
      FLast->Text += ParseString(text);
      return;
    }
    // The quote ends a keyword too, so msgid"text" needs no space.
    const std::size_t space = text.find_first_of(" \t\"");
    const std::string_view keyword = text.substr(0, space);
    const std::string_view rest = space == std::string_view::npos ? std::string_view() : Trim(text.substr(space));
    if (rest.empty() || rest.front() != '"') {
      if (keyword.substr(0, 3) == "msg") Fail("keyword '" + std::string(keyword) + "' without a string");
      Fail("unexpected text '" + std::string(text.substr(0, 40)) + "'");
    }
    TField& field = FieldFor(keyword);
    field.Present = true;
    field.Line = FLine;
    field.Text = ParseString(rest);
    field.Pieces.emplace_back(0, FLine);
    // Points into FEntry, so that quoted lines after this one extend the same field. It holds when
    // further plurals are added, because map elements do not move.
    FLast = &field;
  }

  void ReadFlags(std::string_view list) {
    while (!list.empty()) {
      const std::size_t comma = list.find(',');
      const std::string_view flag = Trim(list.substr(0, comma));
      if (!flag.empty()) FEntry.Flags.emplace_back(flag);
      if (comma == std::string_view::npos) break;
      list.remove_prefix(comma + 1);
    }
  }

  // Picks the field for a keyword and enforces the order within an entry: msgctxt, msgid,
  // msgid_plural, then the translations. A msgctxt or msgid after a translation first finishes the
  // old entry, so entries need no blank line between them.
  TField& FieldFor(std::string_view keyword) {
    if (keyword == "msgctxt" || keyword == "msgid") {
      if (FEntry.HasStr()) Finish();
      if (FEntry.Id.Present) Fail(std::string(keyword) + " follows a msgid that has no msgstr");
      if (FEntry.Empty()) FEntry.Line = FLine;
      if (keyword == "msgctxt") {
        if (FEntry.Context.Present) Fail("a second msgctxt in one entry");
        return FEntry.Context;
      }
      return FEntry.Id;
    }
    if (!FEntry.Id.Present) Fail(std::string(keyword) + " without a msgid before it");
    if (keyword == "msgid_plural") {
      if (FEntry.IdPlural.Present || FEntry.HasStr()) Fail("msgid_plural out of place");
      return FEntry.IdPlural;
    }
    if (keyword == "msgstr") {
      if (FEntry.IdPlural.Present) Fail("msgstr without an index in a plural entry (use msgstr[N])");
      if (FEntry.Str.Present) Fail("a second msgstr in one entry");
      return FEntry.Str;
    }
    // "msgstr[" and "]" take 8 characters, so a longer keyword has something between them:
    // "msgstr[12]" has 10, which leaves the 2 digits.
    if (keyword.substr(0, 7) == "msgstr[" && keyword.size() > 8 && keyword.back() == ']') {
      const std::string_view digits = keyword.substr(7, keyword.size() - 8);
      // At most three digits, so stoi below can neither fail nor overflow. The number is the key:
      // [0] and [00] are the same form.
      if (digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string_view::npos)
        Fail("bad plural index in '" + std::string(keyword) + "'");
      if (!FEntry.IdPlural.Present) Fail(std::string(keyword) + " without a msgid_plural");
      const int index = std::stoi(std::string(digits));
      if (FEntry.Plurals.count(index)) Fail("a second " + std::string(keyword) + " in one entry");
      return FEntry.Plurals[index];
    }
    Fail("unknown keyword '" + std::string(keyword) + "'");
  }

  // A quoted C string with its escapes; nothing but white space may follow the closing quote.
  std::string ParseString(std::string_view text) const {
    std::string out;
    // Starts past the opening quote, which both callers have checked.
    std::size_t i = 1;
    for (;;) {
      if (i >= text.size()) Fail("unterminated string");
      const char c = text[i++];
      if (c == '"') break;
      if (c == '\0') Fail("NUL character in a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (i >= text.size()) Fail("unterminated string");
      const char e = text[i++];
      switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'a': out += '\a'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'v': out += '\v'; break;
        case '\\':
        case '"':
        case '\'':
        case '?': out += e; break;
        // Takes two hex digits at most, so \x41B gives the byte 0x41 and then the letter B, and
        // the value always fits a byte.
        case 'x': {
          unsigned value = 0;
          std::size_t digits = 0;
          while (i < text.size() && IsHex(text[i]) && digits < 2) {
            value = value * 16 + static_cast<unsigned>(std::stoi(std::string(1, text[i++]), nullptr, 16));
            ++digits;
          }
          if (digits == 0) Fail("\\x without hex digits");
          out += static_cast<char>(value);
          break;
        }
        default:
          if (!IsOctal(e)) Fail(std::string("unknown escape sequence \\") + e);
          // Up to three octal digits, the first already read: \101 is 65, while \777 would be 511
          // and is refused.
          unsigned value = static_cast<unsigned>(e - '0');
          for (int n = 1; n < 3 && i < text.size() && IsOctal(text[i]); ++n)
            value = value * 8 + static_cast<unsigned>(text[i++] - '0');
          if (value > 0xFF) Fail("octal escape out of range");
          out += static_cast<char>(value);
      }
      // Catches a NUL written as an escape, such as \0 or \x00; a raw one is refused above.
      if (!out.empty() && out.back() == '\0') Fail("NUL character in a string");
    }
    if (!Trim(text.substr(i)).empty()) Fail("text after the closing quote");
    return out;
  }

  // Ends the current entry and may be called when there is none. The entry is moved out and FEntry
  // replaced by a fresh one, as a move leaves the Present marks set.
  void Finish() {
    FLast = nullptr;
    TEntry entry = std::move(FEntry);
    FEntry = TEntry();
    if (entry.Empty()) return;
    if (!entry.HasStr()) throw EInputError(FFile, entry.Line, "entry without msgstr");
    // An empty msgid marks the header only without a msgctxt; with one it is an ordinary entry.
    if (!entry.Context.Present && entry.Id.Text.empty()) {
      ReadHeader(entry);
      return;
    }
    if (entry.Str.Present) {
      Add(entry, entry.Id.Text, entry.Str);
      return;
    }
    // Form 0 is set against the msgid, and the other forms against the msgid_plural.
    for (const auto& [index, str] : entry.Plurals) Add(entry, index == 0 ? entry.Id.Text : entry.IdPlural.Text, str);
  }

  // Uses the charset known so far, so a header governs the entries after it and not those before.
  std::u16string Decode(std::string_view bytes) const {
    return FUtf8 ? FromUtf8(bytes) : platform::DecodeCodePage(bytes, FCharset);
  }

  // Decoded as soon as the entry ends, so that the raw bytes of only one entry are held.
  void Add(const TEntry& entry, const std::string& source, const TField& target) {
    // An untranslated form is left out by itself; other forms of the same entry are still added.
    if (target.Text.empty()) return;
    TSegment segment;
    segment.File = FName;
    segment.Line = target.Line;
    segment.Kind = TSegmentKind::Po;
    segment.Source = Decode(source);
    segment.Target = Decode(target.Text);
    if (entry.Context.Present) segment.Context = ToUtf8(Decode(entry.Context.Text));
    segment.Flags = entry.Flags;
    // Where each continued string begins in the decoded text: counted in one pass over UTF-8 (a
    // character may be split over two strings), the pieces decoded one by one in a code page.
    std::size_t offset = 0;
    TUtf16Counter units(target.Text);
    for (std::size_t i = 0; i + 1 < target.Pieces.size(); ++i) {
      const auto [from, line] = target.Pieces[i];
      const std::size_t to = target.Pieces[i + 1].first;
      // In a code page, a character split over two pieces may decode to more units in parts than
      // as a whole, so the offset is held within the target.
      offset = FUtf8 ? units.UnitsBefore(to)
                     : std::min(offset + Decode(std::string_view(target.Text).substr(from, to - from)).size(),
                                segment.Target.size());
      if (target.Pieces[i + 1].second != line) segment.TargetLines.push_back({offset, target.Pieces[i + 1].second});
    }
    // A target that begins with an empty string ("msgstr \"\"") begins on the line of its text.
    while (!segment.TargetLines.empty() && segment.TargetLines.front().Offset == 0) {
      // With several empty strings in front, the last start at offset 0 wins, which is the line
      // where text begins.
      segment.Line = segment.TargetLines.front().Line;
      segment.TargetLines.erase(segment.TargetLines.begin());
    }
    FSegments.push_back(std::move(segment));
    ReportProgress(FProgress, FSegments.size());
  }

  void ReadHeader(const TEntry& header) {
    // Finish has made sure of a translation, so without a plain msgstr there is at least one
    // plural form.
    const std::string& text = header.Str.Present ? header.Str.Text : header.Plurals.begin()->second.Text;
    const std::size_t at = text.find("charset=");
    if (at == std::string::npos) return;
    // Past the 8 characters of "charset=". The name runs to white space, a semicolon or the end of
    // the text.
    const std::size_t from = at + 8;
    const std::size_t to = text.find_first_of(" \t\r\n;", from);
    std::string charset = text.substr(from, to == std::string::npos ? std::string::npos : to - from);
    if (charset.empty() || charset == "CHARSET") return;  // the template's placeholder
    // Refused here, before FCharset changes, so Decode is only given a code page that is known.
    if (!platform::IsKnownCodePage(charset))
      throw EInputError(FFile, header.Str.Line, "unknown charset '" + charset + "'");
    FCharset = charset;
    std::string upper = charset;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // UTF-8 in either spelling and any letter case takes the direct path in Decode and the
    // one-pass count in Add.
    FUtf8 = upper == "UTF-8" || upper == "UTF8";
  }

  // This and FProgress are references, so the caller's objects must outlive the reader, as they do
  // in ReadPo.
  const std::string& FFile;
  const TFileName FName;
  const TReadProgress& FProgress;
  int FLine = 0;
  TEntry FEntry;
  // The field that a continued string extends, or null when none may follow. Finish clears it
  // before FEntry is replaced.
  TField* FLast = nullptr;
  TSegments FSegments;
  std::string FCharset = "UTF-8";
  bool FUtf8 = true;
};

}  // namespace

TSegments ReadPo(std::string_view bytes, const std::string& file, const TReadProgress& progress) {
  return TPoReader(file, progress).Read(bytes);
}

}  // namespace qa
