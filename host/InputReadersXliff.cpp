// The XLIFF reader: 1.2 (`trans-unit` with `source` and `target`) and 2.x (`unit` with `segment`s).
// Inline markup inside a source or target is handed on as XML text, as a QA host passes it; the
// native code that inline code elements carry is left out, since it is never text to check.
//
// Every walk over the tree is iterative (pugixml keeps parent links), so that no nesting depth can
// exhaust the stack; a depth beyond any real file is refused with its line.

#include "InputReaders.h"

#include "TextCodec.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <cstring>
#include <pugixml.hpp>
#include <regex>

namespace qa {
namespace {

constexpr int kMaxDepth = 1000;

std::string_view LocalName(const pugi::xml_node& node) {
  std::string_view name = node.name();
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool IsElement(const pugi::xml_node& node, std::string_view localName) {
  return node.type() == pugi::node_element && LocalName(node) == localName;
}

pugi::xml_node Child(const pugi::xml_node& parent, std::string_view localName) {
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
    if (IsElement(c, localName)) return c;
  return {};
}

// Visits the nodes below `top` in document order: `enter` is called for each node and returns
// whether to go into its children; `leave` is called after the children of an entered element.
template <typename Enter, typename Leave>
void WalkBelow(const pugi::xml_node& top, Enter enter, Leave leave) {
  pugi::xml_node node = top.first_child();
  int depth = 1;
  while (node) {
    if (enter(node, depth) && node.first_child()) {
      node = node.first_child();
      ++depth;
      continue;
    }
    while (node && node != top && !node.next_sibling()) {
      node = node.parent();
      --depth;
      if (node != top) leave(node);
    }
    if (!node || node == top) break;
    node = node.next_sibling();
  }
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

// Inline elements that stand for native code: in 1.2 their content is the code (but for the text of
// its <sub> elements), in 2.x their attributes carry it. Only the element itself (with its id) is
// handed on.
bool IsNativeCode(std::string_view localName, bool v2) {
  if (v2) return localName == "ph" || localName == "pc" || localName == "sc" || localName == "ec";
  return localName == "ph" || localName == "bpt" || localName == "ept" || localName == "it";
}

// Line character references (&#10;, &#xA;) parse as a line break inside character data, though the
// file's line goes on; decimal or lower-case 'x' hex digits and ';', the value wrapping at 32 bits
// as the parser computes it.
bool IsLineReference(std::string_view bytes, std::size_t at) {
  std::size_t i = at + 2;
  const bool hex = i < bytes.size() && bytes[i] == 'x';
  if (hex) ++i;
  std::uint32_t value = 0;
  const std::size_t first = i;
  for (; i < bytes.size() && bytes[i] != ';'; ++i) {
    const char c = bytes[i];
    const unsigned lower = static_cast<unsigned char>(c | ' ');
    if (c >= '0' && c <= '9') value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(c - '0');
    else if (hex && lower >= 'a' && lower <= 'f') value = value * 16 + (lower - 'a' + 10);
    else return false;
  }
  return i < bytes.size() && i > first && value == '\n';
}

// 1-based line of a byte offset of the document, and the line of each line break in character
// data that the parser makes of the document's text.
class TLineTable {
public:
  explicit TLineTable(std::string_view bytes) {
    for (std::size_t i = bytes.find_first_of("\n\r&"); i != std::string_view::npos;
         i = bytes.find_first_of("\n\r&", i + 1)) {
      if (bytes[i] == '\n') FBreaks.push_back(static_cast<std::uint32_t>(i));
      else if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))
        FLoneReturns.push_back(static_cast<std::uint32_t>(i));
      else if (bytes.substr(i, 2) == "&#" && IsLineReference(bytes, i))
        FReferences.push_back(static_cast<std::uint32_t>(i));
    }
  }
  int LineOf(std::ptrdiff_t offset) const {
    if (offset < 0) return 0;
    const auto it = std::lower_bound(FBreaks.begin(), FBreaks.end(), static_cast<std::uint32_t>(offset));
    return static_cast<int>(it - FBreaks.begin()) + 1;
  }

  // Follows the line breaks of one text value from its offset in the document: a break, a lone
  // carriage return (the parser turns it into a break) or a line reference (not in CDATA) each
  // became one '\n' of the value, in document order; only a break starts a new line of the file.
  class TCursor {
  public:
    TCursor(const TLineTable& table, std::size_t offset, bool cdata)
        : FTable(table),
          FLine(table.LineOf(static_cast<std::ptrdiff_t>(offset))),
          FBreak(From(table.FBreaks, offset)),
          FReturn(From(table.FLoneReturns, offset)),
          FReference(cdata ? table.FReferences.size() : From(table.FReferences, offset)) {}
    int Line() const { return FLine; }
    // Past the value's next '\n'; whether it began a new line of the file.
    bool Next() {
      const std::uint32_t breakAt = At(FTable.FBreaks, FBreak), returnAt = At(FTable.FLoneReturns, FReturn);
      const std::uint32_t referenceAt = At(FTable.FReferences, FReference);
      if (breakAt < returnAt && breakAt < referenceAt) {
        ++FBreak;
        ++FLine;
        return true;
      }
      if (returnAt < referenceAt) ++FReturn;
      else if (referenceAt != kNone) ++FReference;
      return false;
    }

  private:
    static constexpr std::uint32_t kNone = UINT32_MAX;
    static std::size_t From(const std::vector<std::uint32_t>& v, std::size_t offset) {
      return static_cast<std::size_t>(std::lower_bound(v.begin(), v.end(), static_cast<std::uint32_t>(offset)) -
                                      v.begin());
    }
    static std::uint32_t At(const std::vector<std::uint32_t>& v, std::size_t i) { return i < v.size() ? v[i] : kNone; }
    const TLineTable& FTable;
    int FLine;
    std::size_t FBreak, FReturn, FReference;
  };

private:
  std::vector<std::uint32_t> FBreaks;       // files are at most 1 GiB
  std::vector<std::uint32_t> FLoneReturns;  // '\r' without '\n' after it
  std::vector<std::uint32_t> FReferences;   // &#10; and its other spellings
};

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// An 8-bit document by its XML declaration; UTF-8 (and ASCII) as it is.
std::string DecodeByDeclaration(std::string& bytes, const std::string& file) {
  static const std::regex declaration(R"(^<\?xml[^>]*\sencoding\s*=\s*["']([A-Za-z0-9._:-]+)["'])");
  const std::string head = bytes.substr(0, 256);
  std::smatch match;
  if (!std::regex_search(head, match, declaration)) return std::move(bytes);
  const std::string encoding = match[1];
  const std::string upper = Upper(encoding);
  if (upper == "UTF-8" || upper == "UTF8" || upper == "US-ASCII" || upper == "ASCII") return std::move(bytes);
  if (upper.rfind("UTF-16", 0) == 0) return Utf16BytesToUtf8(bytes, upper == "UTF-16BE");
  if (!platform::IsKnownCodePage(encoding)) throw EInputError(file, 1, "unknown encoding '" + encoding + "'");
  return ToUtf8(platform::DecodeCodePage(bytes, encoding));
}

// The document in UTF-8, in place, so that parse offsets and lines refer to one text: UTF-16 by its
// byte-order mark or its first characters, another 8-bit encoding by the XML declaration.
void MakeUtf8Document(std::string& bytes, const std::string& file) {
  using namespace std::string_view_literals;
  const std::string_view view(bytes);
  const platform::TByteOrderMark mark = platform::SniffByteOrderMark(view);
  switch (mark.Encoding) {
    case platform::TMarkedEncoding::Utf8: bytes.erase(0, mark.Length); return;
    case platform::TMarkedEncoding::Utf16LE: bytes = Utf16BytesToUtf8(view.substr(mark.Length), false); return;
    case platform::TMarkedEncoding::Utf16BE: bytes = Utf16BytesToUtf8(view.substr(mark.Length), true); return;
    case platform::TMarkedEncoding::None: break;
  }
  if (view.starts_with("<\0?\0"sv)) bytes = Utf16BytesToUtf8(view, false);
  else if (view.starts_with("\0<\0?"sv)) bytes = Utf16BytesToUtf8(view, true);
  else bytes = DecodeByDeclaration(bytes, file);
}

// "1.2", "2.0", "2.1": digits, a dot, digits.
bool IsWellFormedVersion(std::string_view version) {
  const std::size_t dot = version.find('.');
  const auto digits = [](std::string_view d) {
    return !d.empty() && d.size() <= 4 && d.find_first_not_of("0123456789") == std::string_view::npos;
  };
  return dot != std::string_view::npos && digits(version.substr(0, dot)) && digits(version.substr(dot + 1));
}

class TXliffReader {
public:
  TXliffReader(std::string_view bytes, const std::string& file, const TReadProgress& progress)
      : FFile(file), FName(std::make_shared<const std::string>(file)), FProgress(progress), FLines(bytes) {}

  TSegments Read(char* bytes, std::size_t size) {
    FBuffer = std::string_view(bytes, size);
    FSegments.reserve(CountOf(std::string_view(bytes, size), "<target"));
    pugi::xml_document doc;
    // In place: the tree points into the document's own buffer rather than into a copy.
    const pugi::xml_parse_result parsed = doc.load_buffer_inplace(
        bytes, size, pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_embed_pcdata, pugi::encoding_utf8);
    if (!parsed)
      throw EInputError(FFile, FLines.LineOf(parsed.offset), std::string("broken XML: ") + parsed.description());
    const pugi::xml_node root = doc.document_element();
    if (LocalName(root) != "xliff") throw EInputError(FFile, LineOf(root), "not an XLIFF document");
    FV2 = IsVersion2(root);
    Walk(root);
    return std::move(FSegments);
  }

private:
  [[noreturn]] void TooDeep(const pugi::xml_node& node) const {
    throw EInputError(FFile, LineOf(node), "elements nested deeper than " + std::to_string(kMaxDepth) + " levels");
  }

  // The namespace decides; the version attribute only when there is none and it is well formed;
  // otherwise whether 2.x units are there.
  static bool IsVersion2(const pugi::xml_node& root) {
    const std::string_view name = root.name();
    const std::size_t colon = name.find(':');
    const std::string xmlns = colon == std::string_view::npos ? "xmlns" : "xmlns:" + std::string(name.substr(0, colon));
    const std::string_view ns = root.attribute(xmlns.c_str()).value();
    constexpr std::string_view kNamespace = "urn:oasis:names:tc:xliff:document:";
    if (ns.substr(0, kNamespace.size()) == kNamespace) return ns.substr(kNamespace.size(), 1) >= "2";
    const std::string_view version = root.attribute("version").value();
    if (IsWellFormedVersion(version)) return version[0] >= '2' || version.find('.') > 1;
    bool hasUnit = false;
    WalkBelow(
        root,
        [&](const pugi::xml_node& n, int depth) {
          if (IsElement(n, "unit")) hasUnit = true;
          return !hasUnit && depth < kMaxDepth;
        },
        [](const pugi::xml_node&) {});
    return hasUnit;
  }

  int LineOf(const pugi::xml_node& node) const { return FLines.LineOf(node.offset_debug()); }

  void Walk(const pugi::xml_node& root) {
    WalkBelow(
        root,
        [&](const pugi::xml_node& c, int depth) {
          if (c.type() != pugi::node_element) return false;
          if (depth > kMaxDepth) TooDeep(c);
          if (!FV2 && LocalName(c) == "trans-unit") {
            AddSegment(c, c.attribute("id").value());
            return false;
          }
          if (FV2 && LocalName(c) == "unit") {
            AddUnit(c);
            return false;
          }
          return true;
        },
        [](const pugi::xml_node&) {});
  }

  void AddUnit(const pugi::xml_node& unit) {
    std::vector<pugi::xml_node> parts;
    for (pugi::xml_node c = unit.first_child(); c; c = c.next_sibling())
      if (IsElement(c, "segment")) parts.push_back(c);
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

  static void AppendStartTag(std::string& out, const pugi::xml_node& element, bool idOnly) {
    out += '<';
    out += element.name();
    for (const pugi::xml_attribute& a : element.attributes()) {
      if (idOnly && std::strcmp(a.name(), "id") != 0) continue;
      out += ' ';
      out += a.name();
      out += "=\"";
      AppendEscaped(out, a.value(), true);
      out += '"';
    }
  }

  // The content of an element as XML text: character data escaped, inline elements with their
  // attributes as written, native code left out; comments and processing instructions too.
  // `lines` (optional) gets the byte offsets in the text where later lines of the file begin.
  std::string ContentOf(const pugi::xml_node& element, std::vector<std::pair<std::size_t, int>>* lines) const {
    std::string out;
    AppendText(out, element.value(), false, lines);
    WalkBelow(
        element,
        [&](const pugi::xml_node& c, int depth) {
          if (depth > kMaxDepth) TooDeep(c);
          switch (c.type()) {
            case pugi::node_pcdata:
            case pugi::node_cdata: {
              if (!FV2 && IsNativeCode(LocalName(c.parent()), false)) return false;  // the native code itself
              AppendText(out, c.value(), c.type() == pugi::node_cdata, lines);
              return false;
            }
            case pugi::node_element: {
              const bool code = IsNativeCode(LocalName(c), FV2);
              AppendStartTag(out, c, code && FV2);
              if (code && !FV2) {
                // 1.2 native code: only the <sub> elements inside it hold text (translatable text
                // inside the code, such as an alt text), handed on as such.
                const bool sub = std::any_of(c.children().begin(), c.children().end(),
                                             [](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
                out += sub ? ">" : "/>";
                return sub;
              }
              const bool keepContent = (c.first_child() || *c.value()) && !(code && !FV2);
              out += keepContent ? ">" : "/>";
              // Character data that the parser keeps in the element itself comes first.
              if (keepContent) AppendText(out, c.value(), false, lines);
              if (keepContent && !c.first_child()) {
                out += "</";
                out += c.name();
                out += '>';
              }
              return keepContent && c.first_child();
            }
            default: return false;
          }
        },
        [&](const pugi::xml_node& c) {
          out += "</";
          out += c.name();
          out += '>';
        });
    return out;
  }

  // Character data escaped; `lines` (optional) gets where later lines of the file begin. The
  // document is parsed in place, so a value begins where its text stands in the document.
  void AppendText(std::string& out, std::string_view value, bool cdata,
                  std::vector<std::pair<std::size_t, int>>* lines) const {
    if (value.empty()) return;
    if (!lines) {
      AppendEscaped(out, value, false);
      return;
    }
    const auto offset = static_cast<std::size_t>(value.data() - FBuffer.data());
    TLineTable::TCursor cursor(FLines, std::min(offset, FBuffer.size()), cdata);
    if (lines->empty() || lines->back().second != cursor.Line()) lines->emplace_back(out.size(), cursor.Line());
    for (std::size_t from = 0; from < value.size();) {
      const std::size_t to = std::min(value.find('\n', from), value.size() - 1) + 1;
      AppendEscaped(out, value.substr(from, to - from), false);
      if (value[to - 1] == '\n' && cursor.Next()) lines->emplace_back(out.size(), cursor.Line());
      from = to;
    }
  }

  void AddSegment(const pugi::xml_node& holder, const std::string& location) {
    const pugi::xml_node target = Child(holder, "target");
    if (!target || (!target.first_child() && !*target.value())) return;
    std::vector<std::pair<std::size_t, int>> lines;
    const std::string text = ContentOf(target, &lines);
    if (text.empty()) return;
    TSegment segment;
    segment.File = FName;
    segment.Line = LineOf(target);
    segment.Unit = location;
    segment.Kind = TSegmentKind::Xliff;
    segment.Source = FromUtf8(ContentOf(Child(holder, "source"), nullptr));
    segment.Target = FromUtf8(text);
    TUtf16Counter units(text);  // the lines come in text order: one pass counts the units
    for (const auto& [at, line] : lines) {
      const std::size_t unit = units.UnitsBefore(at);
      if (line == segment.Line && segment.TargetLines.empty()) continue;
      segment.TargetLines.push_back({unit, line});
    }
    FSegments.push_back(std::move(segment));
    ReportProgress(FProgress, FSegments.size());
  }

  const std::string& FFile;
  const TFileName FName;
  const TReadProgress& FProgress;
  TLineTable FLines;
  std::string_view FBuffer;  // the document as parsed in place
  bool FV2 = false;
  TSegments FSegments;
};

}  // namespace

TSegments ReadXliff(std::string bytes, const std::string& file, const TReadProgress& progress) {
  MakeUtf8Document(bytes, file);
  TXliffReader reader(bytes, file, progress);
  return reader.Read(bytes.data(), bytes.size());
}

}  // namespace qa
