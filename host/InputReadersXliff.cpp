// The XLIFF reader: 1.2 (`trans-unit` with `source` and `target`) and 2.x (`unit` with `segment`s).
// Inline markup inside a source or target is handed on as XML text, as a QA host passes it.

#include "InputReaders.h"

#include "TextCodec.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <cstring>
#include <pugixml.hpp>
#include <regex>

namespace qa {
namespace {

std::string_view LocalName(const pugi::xml_node& node) {
  std::string_view name = node.name();
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_node Child(const pugi::xml_node& parent, std::string_view localName) {
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && LocalName(c) == localName) return c;
  return {};
}

void AppendEscaped(std::string& out, std::string_view text, bool attribute) {
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += attribute ? ">" : "&gt;"; break;
      case '"': out += attribute ? "&quot;" : "\""; break;
      default: out += c;
    }
  }
}

// The content of an element as XML text: character data escaped, inline elements with their
// attributes as written; comments and processing instructions are left out.
void AppendContent(std::string& out, const pugi::xml_node& parent) {
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
    switch (c.type()) {
      case pugi::node_pcdata:
      case pugi::node_cdata:
        AppendEscaped(out, c.value(), false);
        break;
      case pugi::node_element: {
        out += '<';
        out += c.name();
        for (const pugi::xml_attribute& a : c.attributes()) {
          out += ' ';
          out += a.name();
          out += "=\"";
          AppendEscaped(out, a.value(), true);
          out += '"';
        }
        if (!c.first_child()) {
          out += "/>";
        } else {
          out += '>';
          AppendContent(out, c);
          out += "</";
          out += c.name();
          out += '>';
        }
        break;
      }
      default:
        break;
    }
  }
}

std::u16string ContentOf(const pugi::xml_node& element) {
  std::string xml;
  AppendContent(xml, element);
  return FromUtf8(xml);
}

// 1-based line of a byte offset of the document.
class LineTable {
public:
  explicit LineTable(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i)
      if (bytes[i] == '\n') fBreaks.push_back(i);
  }
  int LineOf(std::ptrdiff_t offset) const {
    if (offset < 0) return 0;
    const auto it = std::lower_bound(fBreaks.begin(), fBreaks.end(), static_cast<std::size_t>(offset));
    return static_cast<int>(it - fBreaks.begin()) + 1;
  }

private:
  std::vector<std::size_t> fBreaks;
};

std::string_view Prefix(std::string_view bytes, std::size_t n) { return bytes.substr(0, n); }

// The document in UTF-8, so that parse offsets and lines refer to one text: UTF-16 by its byte-order
// mark or its first characters, another 8-bit encoding by the XML declaration.
std::string Utf8Document(std::string_view bytes, const std::string& file) {
  using namespace std::string_view_literals;
  if (Prefix(bytes, 3) == "\xEF\xBB\xBF"sv) return std::string(bytes.substr(3));
  if (Prefix(bytes, 2) == "\xFF\xFE"sv) return ToUtf8(platform::DecodeCodePage(bytes.substr(2), "UTF-16LE"));
  if (Prefix(bytes, 2) == "\xFE\xFF"sv) return ToUtf8(platform::DecodeCodePage(bytes.substr(2), "UTF-16BE"));
  if (Prefix(bytes, 4) == "<\0?\0"sv) return ToUtf8(platform::DecodeCodePage(bytes, "UTF-16LE"));
  if (Prefix(bytes, 4) == "\0<\0?"sv) return ToUtf8(platform::DecodeCodePage(bytes, "UTF-16BE"));
  static const std::regex declaration(R"(^<\?xml[^>]*\sencoding\s*=\s*["']([A-Za-z0-9._:-]+)["'])");
  const std::string head(Prefix(bytes, 256));
  std::smatch match;
  if (!std::regex_search(head, match, declaration)) return std::string(bytes);
  std::string encoding = match[1];
  std::string upper = encoding;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (upper == "UTF-8" || upper == "UTF8" || upper == "US-ASCII" || upper == "ASCII") return std::string(bytes);
  if (!platform::IsKnownCodePage(encoding)) throw InputError(file, 1, "unknown encoding '" + encoding + "'");
  return ToUtf8(platform::DecodeCodePage(bytes, encoding));
}

class XliffReader {
public:
  XliffReader(std::string_view bytes, const std::string& file, const TReadProgress& progress)
      : fFile(file), fProgress(progress), fLines(bytes) {}

  TSegments Read(std::string_view bytes) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size(),
                                                          pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_utf8);
    if (!parsed)
      throw InputError(fFile, fLines.LineOf(parsed.offset), std::string("broken XML: ") + parsed.description());
    const pugi::xml_node root = doc.document_element();
    if (LocalName(root) != "xliff") throw InputError(fFile, LineOf(root), "not an XLIFF document");
    const std::string version = root.attribute("version").value();
    const bool v2 = version.empty() ? HasElement(root, "unit") : version[0] >= '2';
    Walk(root, v2);
    return std::move(fSegments);
  }

private:
  static bool HasElement(const pugi::xml_node& node, std::string_view localName) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
      if (c.type() == pugi::node_element && (LocalName(c) == localName || HasElement(c, localName))) return true;
    return false;
  }

  int LineOf(const pugi::xml_node& node) const { return fLines.LineOf(node.offset_debug()); }

  void Walk(const pugi::xml_node& node, bool v2) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
      if (c.type() != pugi::node_element) continue;
      if (!v2 && LocalName(c) == "trans-unit") AddSegment(c, c.attribute("id").value());
      else if (v2 && LocalName(c) == "unit") AddUnit(c);
      else Walk(c, v2);
    }
  }

  void AddUnit(const pugi::xml_node& unit) {
    std::vector<pugi::xml_node> parts;
    for (pugi::xml_node c = unit.first_child(); c; c = c.next_sibling())
      if (c.type() == pugi::node_element && LocalName(c) == "segment") parts.push_back(c);
    const std::string id = unit.attribute("id").value();
    for (std::size_t i = 0; i < parts.size(); ++i) {
      std::string location = id;
      if (parts.size() > 1) {
        const std::string segId = parts[i].attribute("id").value();
        location += '/' + (segId.empty() ? std::to_string(i + 1) : segId);
      }
      AddSegment(parts[i], location);
    }
  }

  void AddSegment(const pugi::xml_node& holder, const std::string& location) {
    const pugi::xml_node target = Child(holder, "target");
    if (!target || !target.first_child()) return;
    TSegment segment{fFile, LineOf(target), location, ContentOf(Child(holder, "source")), ContentOf(target)};
    if (segment.Target.empty()) return;
    fSegments.push_back(std::move(segment));
    ReportProgress(fProgress, fSegments.size());
  }

  const std::string& fFile;
  const TReadProgress& fProgress;
  LineTable fLines;
  TSegments fSegments;
};

}  // namespace

TSegments ReadXliff(std::string_view bytes, const std::string& file, const TReadProgress& progress) {
  const std::string document = Utf8Document(bytes, file);
  return XliffReader(document, file, progress).Read(document);
}

}  // namespace qa
