/*
 * Turns check results into output text on a stream, in one of four forms that ParseOutputFormat
 * picks by name. WriteResults walks the results once, in the order given, and puts out whatever
 * frames them: the TSV header or the JSON brackets. Each row takes its word, line and written form
 * from the result, and the rest from the segment the result points to, which must still be alive.
 * Text and TSV fields pass through Visible, JSON strings through JsonString.
 */
#include "ResultOutput.h"

#include "TextCodec.h"

#include <cstdio>

namespace qa {
namespace {

// Backslashes are doubled before Visible adds its own escapes, so the two stay apart: a newline
// becomes \n, while a backslash followed by n in the input becomes \\n. In the other order
// Visible's escapes would be doubled too.
std::string TsvField(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\') out += "\\\\";
    else out += c;
  }
  return Visible(out);
}

// A JSON string of `text`; a byte that is not valid UTF-8 (a file name or an XLIFF id may hold one)
// becomes U+FFFD, since a JSON reader refuses the whole document for one.
std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : ToUtf8(FromUtf8(text))) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(c));
          out += buffer;
        } else {
          out += c;
        }
    }
  }
  return out + '"';
}

// Empty text becomes a bare null without quotes. WriteObject uses this for unit and context; an
// empty source or target stays "".
std::string JsonOrNull(const std::string& text) { return text.empty() ? "null" : JsonString(text); }

// The first `n` characters (code points) of UTF-8 text, with "..." when it goes on.
std::string Head(const std::string& utf8, std::size_t n) {
  // Steps over a lead byte and its continuation bytes (10xxxxxx) together, so the cut never falls
  // inside a character. A text of exactly `n` characters gets no dots.
  std::size_t i = 0, count = 0;
  while (i < utf8.size() && count < n) {
    ++i;
    while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
    ++count;
  }
  return i < utf8.size() ? utf8.substr(0, i) + "..." : utf8;
}

// What identifies the entry: the XLIFF unit, else the PO context, else the start of the msgid.
std::string ContextLabel(const TSegment& s) {
  if (!s.Unit.empty()) return "unit " + s.Unit;
  if (!s.Context.empty()) return "msgctxt \"" + s.Context + '"';
  if (s.Kind == TSegmentKind::Po) return "msgid \"" + Head(ToUtf8(s.Source), 40) + '"';
  // An empty label makes WriteResults leave out the brackets.
  return {};
}

void WriteObject(std::ostream& out, const TCheckResult& r) {
  const TSegment& s = *r.Segment;
  out << "{\"file\":" << JsonString(*s.File) << ",\"line\":" << r.Line << ",\"unit\":" << JsonOrNull(s.Unit)
      << ",\"context\":" << JsonOrNull(s.Context) << ",\"source\":" << JsonString(ToUtf8(s.Source))
      << ",\"word\":" << JsonString(ToUtf8(r.Text)) << ",\"written\":" << JsonString(ToUtf8(r.Written))
      << ",\"target\":" << JsonString(ToUtf8(s.Target)) << '}';
}

}  // namespace

std::optional<TOutputFormat> ParseOutputFormat(std::string_view name) {
  if (name == "text") return TOutputFormat::Text;
  if (name == "tsv") return TOutputFormat::Tsv;
  if (name == "json") return TOutputFormat::Json;
  if (name == "jsonl") return TOutputFormat::Jsonl;
  return std::nullopt;
}

void WriteResults(std::ostream& out, TOutputFormat format, const std::vector<TCheckResult>& results) {
  if (format == TOutputFormat::Tsv) out << "file\tline\tunit\tcontext\tsource\tword\twritten\ttarget\n";
  if (format == TOutputFormat::Json) out << '[';
  bool first = true;
  for (const TCheckResult& r : results) {
    const TSegment& s = *r.Segment;
    const std::string word = ToUtf8(r.Text);
    switch (format) {
      case TOutputFormat::Text: {
        out << Visible(*s.File) << ':' << r.Line << ": " << Visible(word);
        if (r.Written != r.Text) out << " (written \"" << Visible(ToUtf8(r.Written)) << "\")";
        const std::string context = ContextLabel(s);
        if (!context.empty()) out << "  [" << Visible(context) << ']';
        out << '\n';
        break;
      }
      case TOutputFormat::Tsv:
        out << TsvField(*s.File) << '\t' << r.Line << '\t' << TsvField(s.Unit) << '\t' << TsvField(s.Context) << '\t'
            << TsvField(ToUtf8(s.Source)) << '\t' << TsvField(word) << '\t' << TsvField(ToUtf8(r.Written)) << '\t'
            << TsvField(ToUtf8(s.Target)) << '\n';
        break;
      case TOutputFormat::Json:
        // The separator goes before each object, so no comma trails: two results give "[", an
        // object, ",", an object and "]", each object on its own line. Without results the output
        // is "[]".
        out << (first ? "\n" : ",\n");
        WriteObject(out, r);
        break;
      case TOutputFormat::Jsonl:
        WriteObject(out, r);
        out << '\n';
        break;
    }
    first = false;
  }
  if (format == TOutputFormat::Json) out << (first ? "]\n" : "\n]\n");
}

}  // namespace qa
