#include "ResultOutput.h"

#include "TextCodec.h"

#include <cstdio>

namespace qa {
namespace {

std::string TsvField(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out;
}

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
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

}  // namespace

std::optional<TOutputFormat> ParseOutputFormat(std::string_view name) {
  if (name == "text") return TOutputFormat::Text;
  if (name == "tsv") return TOutputFormat::Tsv;
  if (name == "json") return TOutputFormat::Json;
  return std::nullopt;
}

void WriteResults(std::ostream& out, TOutputFormat format, const std::vector<TCheckResult>& results) {
  if (format == TOutputFormat::Tsv) out << "file\tline\tunit\tword\n";
  for (const TCheckResult& r : results) {
    const TSegment& s = *r.Segment;
    const std::string word = ToUtf8(r.Text);
    switch (format) {
      case TOutputFormat::Text:
        out << s.File << ':' << s.Line << ": " << word;
        if (!s.Unit.empty()) out << "  [unit " << s.Unit << ']';
        out << '\n';
        break;
      case TOutputFormat::Tsv:
        out << TsvField(s.File) << '\t' << s.Line << '\t' << TsvField(s.Unit) << '\t' << TsvField(word) << '\n';
        break;
      case TOutputFormat::Json:
        out << "{\"file\":" << JsonString(s.File) << ",\"line\":" << s.Line
            << ",\"unit\":" << (s.Unit.empty() ? std::string("null") : JsonString(s.Unit))
            << ",\"word\":" << JsonString(word) << "}\n";
        break;
    }
  }
}

}  // namespace qa
