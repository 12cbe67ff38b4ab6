#include "Handover.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>
#include <unordered_map>

namespace qa {
namespace {

using Text = std::u16string_view;

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsCapitalOrDigit(char16_t c) {
  return IsDigit(c) || (c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
}
bool IsMarkupMark(char16_t c) { return c == u'<' || c == u'>' || c == u'&'; }
bool IsHexDigit(char16_t c) { return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }
bool IsWordStart(char16_t c) { return IsAsciiLetter(c) || c == u'_'; }
bool IsWordUnit(char16_t c) { return IsWordStart(c) || IsDigit(c); }
// Letters beyond ASCII, roughly: every unit from U+00C0 on that is not white space or punctuation
// the host knows. The plug-in decides what is a letter; the host only needs word edges.
bool IsSpace(char16_t c) {
  return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0x00A0 || (c >= 0x2000 && c <= 0x200B) || c == 0x202F ||
         c == 0x3000 || c == 0x2028 || c == 0x2029;
}
bool IsLetter(char16_t c) {
  return IsAsciiLetter(c) || (c >= 0xC0 && c != 0xD7 && c != 0xF7 && !IsSpace(c) && !(c >= 0x2010 && c <= 0x206F));
}
bool IsAlnum(char16_t c) { return IsLetter(c) || IsDigit(c); }

bool Has(Text text, std::size_t at, char16_t c) { return at < text.size() && text[at] == c; }
bool HasAny(Text text, std::size_t at, std::u16string_view set) {
  return at < text.size() && set.find(text[at]) != std::u16string_view::npos;
}
std::size_t SkipWhile(Text text, std::size_t at, bool (*test)(char16_t)) {
  while (at < text.size() && test(text[at])) ++at;
  return at;
}
// The first `c` in text[from, from + limit], or npos: a closing mark is looked for only as far as
// it may stand, so that a text full of openers is not searched to its end from each of them.
std::size_t FindNear(Text text, char16_t c, std::size_t from, std::size_t limit) {
  if (from >= text.size()) return Text::npos;
  const std::size_t at = text.substr(from, limit + 1).find(c);
  return at == Text::npos ? Text::npos : from + at;
}

// Whether `needle` stands in `text`, in time linear in both (Knuth-Morris-Pratt): a plain search
// is quadratic on repetitive texts.
bool Contains(Text text, Text needle) {
  if (needle.empty()) return true;
  if (needle.size() > text.size()) return false;
  std::vector<std::size_t> border(needle.size(), 0);
  for (std::size_t i = 1, k = 0; i < needle.size(); ++i) {
    while (k > 0 && needle[i] != needle[k]) k = border[k - 1];
    if (needle[i] == needle[k]) ++k;
    border[i] = k;
  }
  for (std::size_t i = 0, k = 0; i < text.size(); ++i) {
    while (k > 0 && text[i] != needle[k]) k = border[k - 1];
    if (text[i] == needle[k] && ++k == needle.size()) return true;
  }
  return false;
}

// Answers whether short texts of a segment (quoted spans, tags, conversions) stand in its other
// text. Each question costs a search of the other text; a segment asks at most as many as a budget
// proportional to its size allows, and a question past it is answered no (the span is checked as
// text), so that a long segment full of quotes stays linear. Real segments stay far below it, and
// repeated questions (the same tag again) are answered from memory.
class TOtherText {
public:
  TOtherText(Text other, Text text) : FOther(other), FBudget(kFixed + kPerUnit * (other.size() + text.size())) {}
  bool Has(Text needle) {
    std::u16string key(needle);
    if (const auto known = FAnswers.find(key); known != FAnswers.end()) return known->second;
    const std::size_t cost = FOther.size() + needle.size();
    if (cost > FBudget) return false;
    FBudget -= cost;
    const bool found = Contains(FOther, needle);
    FAnswers.emplace(std::move(key), found);
    return found;
  }

private:
  static constexpr std::size_t kFixed = std::size_t(1) << 24, kPerUnit = 64;
  Text FOther;
  std::size_t FBudget;
  std::unordered_map<std::u16string, bool> FAnswers;
};

// ---- Format directives --------------------------------------------------------------------------

enum class TSyntax { None, Printf, Python, Ruby, Boost, GccInternal, Positional, QtPositional, Brace, Shell };
constexpr std::size_t kSyntaxCount = 10;

TSyntax SyntaxOf(const std::string& flag) {
  static const std::array<std::pair<std::string_view, TSyntax>, 25> kFlags = {{
      {"c-format", TSyntax::Printf},
      {"objc-format", TSyntax::Printf},
      {"php-format", TSyntax::Printf},
      {"perl-format", TSyntax::Printf},
      {"awk-format", TSyntax::Printf},
      {"tcl-format", TSyntax::Printf},
      {"lua-format", TSyntax::Printf},
      {"java-printf-format", TSyntax::Printf},
      {"javascript-format", TSyntax::Printf},
      {"elisp-format", TSyntax::Printf},
      {"python-format", TSyntax::Python},
      {"ruby-format", TSyntax::Ruby},
      {"boost-format", TSyntax::Boost},
      {"gcc-internal-format", TSyntax::GccInternal},
      {"gfc-internal-format", TSyntax::GccInternal},
      {"qt-format", TSyntax::QtPositional},
      {"qt-plural-format", TSyntax::QtPositional},
      {"kde-format", TSyntax::Positional},
      {"kde-kuit-format", TSyntax::Positional},
      {"smalltalk-format", TSyntax::Positional},
      {"ycp-format", TSyntax::Positional},
      {"python-brace-format", TSyntax::Brace},
      {"perl-brace-format", TSyntax::Brace},
      {"c++-format", TSyntax::Brace},
      {"csharp-format", TSyntax::Brace},
  }};
  if (flag == "java-format") return TSyntax::Brace;
  if (flag == "sh-format") return TSyntax::Shell;
  for (const auto& [name, syntax] : kFlags)
    if (flag == name) return syntax;
  return TSyntax::None;
}

// A printf conversion at the '%' at `at`: its end, or `at` when there is none.
std::size_t PrintfAt(Text t, std::size_t at, TSyntax syntax) {
  std::size_t i = at + 1;
  if (i >= t.size()) return at;
  if (t[i] == u'%') return i + 1;
  if (syntax == TSyntax::GccInternal && (t[i] == u'<' || t[i] == u'>' || t[i] == u'\'')) return i + 1;
  if (syntax == TSyntax::Boost) {  // %1%
    const std::size_t d = SkipWhile(t, i, IsDigit);
    if (d > i && Has(t, d, u'%')) return d + 1;
  }
  if (t[i] == u'<' && (syntax == TSyntax::Printf || syntax == TSyntax::Ruby)) {
    // C's system-dependent %<PRIu64>, or Ruby's %<name>s
    const std::size_t e = SkipWhile(t, i + 1, IsWordUnit);
    if (e > i + 1 && Has(t, e, u'>')) {
      if (syntax == TSyntax::Printf) return e + 1;
      i = e + 1;
    } else {
      return at;
    }
  } else if (t[i] == u'{' && syntax == TSyntax::Ruby) {  // %{name}
    const std::size_t e = SkipWhile(t, i + 1, IsWordUnit);
    return e > i + 1 && Has(t, e, u'}') ? e + 1 : at;
  } else if (t[i] == u'(' && syntax == TSyntax::Python) {  // %(name)s
    const std::size_t close = FindNear(t, u')', i, 64);
    if (close == Text::npos) return at;
    for (std::size_t k = i + 1; k < close; ++k)
      if (IsSpace(t[k])) return at;
    i = close + 1;
  }
  // argument number
  if (const std::size_t d = SkipWhile(t, i, IsDigit); d > i && Has(t, d, u'$')) i = d + 1;
  const std::u16string_view flags = syntax == TSyntax::GccInternal ? u"-+ #0'Iq" : u"-+ #0'I";
  while (HasAny(t, i, flags)) ++i;
  const auto star = [&] {
    if (!Has(t, i, u'*')) return false;
    ++i;
    if (const std::size_t d = SkipWhile(t, i, IsDigit); d > i && Has(t, d, u'$')) i = d + 1;
    return true;
  };
  if (!star()) i = SkipWhile(t, i, IsDigit);
  if (Has(t, i, u'.')) {
    ++i;
    if (!star()) i = SkipWhile(t, i, IsDigit);
  }
  for (const std::u16string_view length :
       {u"hh", u"ll", u"I64", u"I32", u"h", u"l", u"L", u"q", u"j", u"z", u"Z", u"t"})
    if (t.substr(i, length.size()) == length) {
      i += length.size();
      break;
    }
  std::u16string_view conversions = u"diouxXeEfFgGaAcCsSpnm";
  if (syntax == TSyntax::Python) conversions = u"diouxXeEfFgGcrsa";
  if (HasAny(t, i, conversions) || (Has(t, i, u'@') && syntax == TSyntax::Printf) ||
      (HasAny(t, i, u"jO") && syntax == TSyntax::Printf))
    return i + 1;
  return at;
}

// %1 .. %99 (Qt also %L1, %n and %Ln).
std::size_t PositionalAt(Text t, std::size_t at, bool qt) {
  std::size_t i = at + 1;
  if (qt && Has(t, i, u'L')) ++i;
  if (qt && Has(t, i, u'n')) return i + 1;
  const std::size_t d = SkipWhile(t, i, IsDigit);
  return d > i && d - i <= 2 ? d : at;
}

// {name}, {0}, {0:>10}, {0,-8:N2}, {}, and the literal braces {{ and }}.
std::size_t BraceAt(Text t, std::size_t at) {
  if (t[at] == u'}') return Has(t, at + 1, u'}') ? at + 2 : at;
  if (Has(t, at + 1, u'{')) return at + 2;
  const std::size_t close = FindNear(t, u'}', at + 1, 63);
  if (close == Text::npos) return at;
  const Text inner = t.substr(at + 1, close - at - 1);
  if (!inner.empty() && !IsWordUnit(inner[0]) && inner[0] != u':' && inner[0] != u'!') return at;
  for (const char16_t c : inner)
    if (c == u'{' || IsSpace(c)) return at;
  return close + 1;
}

// $VAR and ${VAR}.
std::size_t ShellAt(Text t, std::size_t at) {
  if (Has(t, at + 1, u'{')) {
    const std::size_t e = SkipWhile(t, at + 2, IsWordUnit);
    return e > at + 2 && IsWordStart(t[at + 2]) && Has(t, e, u'}') ? e + 1 : at;
  }
  if (at + 1 >= t.size() || !IsWordStart(t[at + 1])) return at;
  return SkipWhile(t, at + 1, IsWordUnit);
}

// ---- Code spans -----------------------------------------------------------------------------

void AddSpan(std::vector<TSpan>& spans, std::size_t b, std::size_t e) {
  if (e > b) spans.push_back({b, e});
}

// A command-line option: -x, --long-option, --opt=VALUE, --opt[=VALUE], --[no-]option.
bool IsOption(Text core) {
  if (core.size() < 2 || core[0] != u'-') return false;
  if (core[1] != u'-') return core.size() == 2 && IsAlnum(core[1]) && IsAsciiLetter(core[1]);
  if (core.starts_with(u"--[")) {
    // An optional part before the name stands for both spellings: --[no-]uniform-compression.
    const std::size_t close = core.find(u']');
    if (close == Text::npos || close < 5 || core[close - 1] != u'-' ||
        !std::all_of(core.begin() + 3, core.begin() + close, [](char16_t c) { return IsAsciiLetter(c) || c == u'-'; }))
      return false;
    return IsOption(std::u16string(u"--") + std::u16string(core.substr(close + 1)));
  }
  if (core.size() < 4 || !IsAlnum(core[2])) return false;
  std::size_t i = 2;
  while (i < core.size() && (IsWordUnit(core[i]) || core[i] == u'-')) ++i;
  if (core[i - 1] == u'-') return false;  // "--Continued--" is a label
  return i == core.size() || core[i] == u'=' || (core[i] == u'[' && Has(core, i + 1, u'='));
}

// Options joined into one list by '|' or ',': -V|--verify, -q,--quiet.
bool IsOptionList(Text core) {
  if (core.find_first_of(u"|,") == Text::npos) return false;
  for (std::size_t from = 0; from <= core.size();) {
    const std::size_t end = std::min(core.find_first_of(u"|,", from), core.size());
    if (!IsOption(core.substr(from, end - from))) return false;
    from = end + 1;
  }
  return true;
}

// A cluster of option letters after one '-' (-anrw, -lpvsPSVX). It is told from a word after a dash
// ("-woord") by where it stands: in brackets, or as it is in the other text.
bool IsOptionCluster(Text core) {
  return core.size() >= 3 && core[0] == u'-' &&
         std::all_of(core.begin() + 1, core.end(), [](char16_t c) { return IsAsciiLetter(c) || IsDigit(c); });
}

// An identifier that only code writes: with an underscore inside, with "::", or called as name().
bool IsIdentifier(Text core) {
  if (core.empty() || !IsWordStart(core[0])) return false;
  std::size_t i = 0;
  bool underscore = false, scope = false;
  while (i < core.size()) {
    if (IsWordUnit(core[i])) {
      underscore |= core[i] == u'_';
      ++i;
    } else if (core.substr(i, 2) == u"::" && i + 2 < core.size() && IsWordStart(core[i + 2])) {
      scope = true;
      i += 2;
    } else {
      break;
    }
  }
  const Text rest = core.substr(i);
  if (rest.empty()) return scope || (underscore && core.find_first_not_of(u'_') != Text::npos);
  return rest == u"()";
}

// A name of capitals, digits and underscores, such as a metavariable: FULL_NAME.
bool IsCapitalsName(Text core) {
  return std::all_of(core.begin(), core.end(), [](char16_t c) { return IsCapitalOrDigit(c) || c == u'_'; }) &&
         std::any_of(core.begin(), core.end(), IsAsciiLetter);
}

// A file name: a path (/..., ~/..., ./..., ../...) or a name with an extension whose name shows it
// is no word (a digit, '-', '_' or a dot in it): i386-opc.tbl, ~/.bashrc, config.h.in.
bool IsFileName(Text core) {
  if (core.starts_with(u"/") || core.starts_with(u"~/") || core.starts_with(u"./") || core.starts_with(u"../"))
    return core.size() > 2 && std::any_of(core.begin() + 1, core.end(), IsAlnum);
  const std::size_t dot = core.rfind(u'.');
  if (dot == Text::npos || dot == 0 || dot + 1 == core.size() || core.size() - dot - 1 > 4) return false;
  const Text name = core.substr(0, dot), ext = core.substr(dot + 1);
  if (!std::all_of(ext.begin(), ext.end(), [](char16_t c) { return (c >= u'a' && c <= u'z') || IsDigit(c); }))
    return false;
  bool marked = false, letter = false;
  for (const char16_t c : name) {
    if (!IsWordUnit(c) && c != u'-' && c != u'.' && c != u'+') return false;
    marked |= IsDigit(c) || c == u'-' || c == u'_' || c == u'.';
    letter |= IsAsciiLetter(c);
  }
  return marked && letter && std::any_of(ext.begin(), ext.end(), IsAsciiLetter);
}

}  // namespace

std::size_t EntityAt(Text t, std::size_t at) {
  std::size_t i = at + 1;
  if (Has(t, i, u'#')) {
    ++i;
    const bool hex = HasAny(t, i, u"xX");
    if (hex) ++i;
    const std::size_t e = SkipWhile(t, i, hex ? IsHexDigit : IsDigit);
    return e > i && Has(t, e, u';') ? e + 1 : at;
  }
  const std::size_t e = SkipWhile(t, i, IsAlnum);
  return e > i && e - i <= 32 && IsAsciiLetter(t[i]) && Has(t, e, u';') ? e + 1 : at;
}

namespace {

// A dotted name (org.freedesktop.DBus.Local, trusted.gpg, sources.list(5)) or a path with '/'
// inside (gnome-shell/search-providers): code when it stands as it is in the other text, since
// Dutch joins words so only by mistake ("klaar.Nu") or in a pair ("en/of") the source never has.
bool IsNameWithSeparators(Text core) {
  if (core.size() >= 3 && core.back() == u')') {  // a manual section: sources.list(5)
    const std::size_t open = core.rfind(u'(');
    if (open != Text::npos && open + 2 < core.size() && std::all_of(core.begin() + open + 1, core.end() - 1, IsAlnum))
      core = core.substr(0, open);
  }
  bool separated = false;
  for (std::size_t i = 0; i < core.size(); ++i) {
    const char16_t c = core[i];
    if (c == u'.' || c == u'/') {
      // between two parts of a name
      if (i == 0 || i + 1 == core.size() || !IsAlnum(core[i - 1]) || !(IsAlnum(core[i + 1]) || core[i + 1] == u'_'))
        return false;
      separated = true;
    } else if (!IsWordUnit(c) && c != u'-' && !IsLetter(c)) {
      return false;
    }
  }
  return separated;
}

// A call with its arguments or a manual page with its section: sizeof(char), printf(2).
bool IsCall(Text core) {
  if (core.size() < 4 || core.back() != u')' || !IsWordStart(core[0])) return false;
  const std::size_t open = SkipWhile(core, 0, IsWordUnit);
  if (open + 2 >= core.size() || core[open] != u'(') return false;
  return std::all_of(core.begin() + open + 1, core.end() - 1,
                     [](char16_t c) { return IsWordUnit(c) || c == u',' || c == u'*'; });
}

// The length of the name of an assignment name=value (the name in ASCII letters, digits and '_'),
// or 0.
std::size_t AssignedName(Text core) {
  const std::size_t eq = core.find(u'=');
  if (eq == Text::npos || eq == 0 || eq + 1 == core.size() || !IsAsciiLetter(core[0])) return 0;
  return std::all_of(core.begin(), core.begin() + eq, IsWordUnit) ? eq : 0;
}

// Letters in brackets that stand for a set of them: [bdfgiMnRrV], [doux].
bool IsLetterSet(Text core) {
  return core.size() >= 2 &&
         std::all_of(core.begin(), core.end(), [](char16_t c) { return IsAsciiLetter(c) || IsDigit(c); });
}

// A path under a shell variable: $XDG_DATA_DIR/gnome-shell/search-providers, ${HOME}/.config.
bool IsVariablePath(Text core) {
  if (!core.starts_with(u"$")) return false;
  const std::size_t e = ShellAt(core, 0);
  return e > 1 && e + 1 < core.size() && core[e] == u'/';
}

constexpr std::u16string_view kOpeners = u"([{\"'\u2018\u201C\u00AB`";
constexpr std::u16string_view kClosers = u")]}\"'\u2019\u201D\u00BB.,;:!?";

// Quoted spans whose content stands identically in the source: untranslated names and code.
void QuotedSpans(Text t, TOtherText& source, std::vector<TSpan>& spans) {
  static const std::array<std::pair<char16_t, char16_t>, 6> kQuotes = {
      {{u'\'', u'\''}, {u'"', u'"'}, {u'`', u'\''}, {0x2018, 0x2019}, {0x201C, 0x201D}, {0x00AB, 0x00BB}}};
  for (std::size_t i = 0; i < t.size(); ++i) {
    for (const auto& [open, close] : kQuotes) {
      if (t[i] != open || (open == u'\'' && i > 0 && IsAlnum(t[i - 1]))) continue;
      const std::size_t end = FindNear(t, close, i + 1, 79);
      if (end == Text::npos || end == i + 1) continue;
      const Text inner = t.substr(i + 1, end - i - 1);
      if (inner.find(u'\n') != Text::npos) continue;
      if (!source.Has(inner)) continue;
      AddSpan(spans, i + 1, end);
      i = end;
      break;
    }
  }
}

}  // namespace

namespace {

void AddDirectives(Text t, TSyntax syntax, std::vector<TSpan>& spans) {
  if (syntax == TSyntax::None) return;
  for (std::size_t i = 0; i < t.size();) {
    std::size_t e = i;
    switch (syntax) {
      case TSyntax::Brace:
        if (t[i] == u'{' || t[i] == u'}') e = BraceAt(t, i);
        break;
      case TSyntax::Shell:
        if (t[i] == u'$') e = ShellAt(t, i);
        break;
      case TSyntax::Positional:
      case TSyntax::QtPositional:
        if (t[i] == u'%') e = PositionalAt(t, i, syntax == TSyntax::QtPositional);
        break;
      default:
        if (t[i] == u'%') e = PrintfAt(t, i, syntax);
    }
    if (e > i) {
      AddSpan(spans, i, e);
      i = e;
    } else {
      ++i;
    }
  }
}

}  // namespace

std::vector<TSpan> FormatDirectives(Text t, const std::string& formatFlag) {
  std::vector<TSpan> spans;
  AddDirectives(t, SyntaxOf(formatFlag), spans);
  return spans;
}

namespace {

std::vector<TSpan> CodeSpansIn(Text t, TOtherText& source) {
  std::vector<TSpan> spans;
  for (std::size_t i = 0; i < t.size();) {
    if (IsSpace(t[i])) {
      ++i;
      continue;
    }
    const std::size_t b = i;
    while (i < t.size() && !IsSpace(t[i])) ++i;
    // The chunk without the brackets, quotes and punctuation around it.
    std::size_t cb = b, ce = i;
    while (cb < ce && kOpeners.find(t[cb]) != Text::npos) ++cb;
    // A closing bracket stays when its opener is inside: --list[=TYPE], name().
    const Text chunk = t.substr(cb, ce - cb);
    const std::array<std::size_t, 3> firstOpen = {chunk.find(u'('), chunk.find(u'['), chunk.find(u'{')};
    const auto opened = [&](char16_t close) {
      const std::size_t k = close == u')' ? 0 : close == u']' ? 1 : close == u'}' ? 2 : firstOpen.size();
      return k < firstOpen.size() && firstOpen[k] != Text::npos && cb + firstOpen[k] < ce;
    };
    while (ce > cb && kClosers.find(t[ce - 1]) != Text::npos && !opened(t[ce - 1])) --ce;
    const Text core = t.substr(cb, ce - cb);
    const bool bracketed = cb > 0 && t[cb - 1] == u'[' && ce < t.size() && t[ce] == u']';
    // A metavariable in capitals that the source does not hold (VOLLEDIGE_NAAM for FULL_NAME) is
    // translated text, to be checked; one that stands there as it is (LC_ALL) is code.
    const bool translatedMetavariable = IsCapitalsName(core) && !source.Has(core);
    const std::size_t assigned = AssignedName(core);  // conv=notrunc, count=BLOCKS
    if (IsOption(core) || IsOptionList(core) || (IsIdentifier(core) && !translatedMetavariable) || IsFileName(core) ||
        IsVariablePath(core) || (IsOptionCluster(core) && (bracketed || source.Has(core))) ||
        ((IsNameWithSeparators(core) || IsCall(core) || assigned) && source.Has(core)) ||
        (bracketed && IsLetterSet(core) && source.Has(t.substr(cb - 1, ce - cb + 2)))) {
      AddSpan(spans, cb, ce);
      continue;
    }
    // The name of an assignment that the source holds is code; its value may be translated text.
    if (assigned && source.Has(core.substr(0, assigned + 1))) AddSpan(spans, cb, cb + assigned + 1);
    // Shell variables, POSIX classes and printf conversions that the source holds as they are
    // (an entry whose format flag was lost) stand anywhere in a chunk.
    for (std::size_t k = b; k < i; ++k) {
      if (t[k] == u'%') {
        std::size_t e = PrintfAt(t, k, TSyntax::Printf);
        if (e == k) e = PrintfAt(t, k, TSyntax::Python);
        if (e > k + 1 && source.Has(t.substr(k, e - k))) AddSpan(spans, k, e), k = e - 1;
      } else if (t[k] == u'$') {
        const std::size_t e = ShellAt(t, k);
        if (e > k) AddSpan(spans, k, e), k = e - 1;
      } else if (t[k] == u'[' && Has(t, k + 1, u':')) {
        const std::size_t e = SkipWhile(t, k + 2, IsAsciiLetter);
        if (e > k + 2 && t.substr(e, 2) == u":]") AddSpan(spans, k, e + 2), k = e + 1;
      } else if (t[k] == u'&') {
        // An entity that the source writes out (valid entities are: &amp; &lt;) is code.
        const std::size_t e = EntityAt(t, k);
        if (e > k && source.Has(t.substr(k, e - k))) AddSpan(spans, k, e), k = e - 1;
      }
    }
  }
  QuotedSpans(t, source, spans);
  return spans;
}

}  // namespace

std::vector<TSpan> CodeSpans(Text t, Text source) {
  TOtherText other(source, t);
  return CodeSpansIn(t, other);
}

namespace {

// Whether the unit at `at` stands between two runs of capitals (and digits), each with a letter.
bool JoinsCapitals(Text t, std::size_t at) {
  std::size_t b = at, e = at + 1;
  while (b > 0 && IsAlnum(t[b - 1])) --b;
  while (e < t.size() && IsAlnum(t[e])) ++e;
  const auto capitals = [](Text run) {
    return !run.empty() && std::all_of(run.begin(), run.end(), IsCapitalOrDigit) &&
           !std::all_of(run.begin(), run.end(), IsDigit);
  };
  return capitals(t.substr(b, at - b)) && capitals(t.substr(at + 1, e - at - 1));
}

}  // namespace

std::optional<std::size_t> AcceleratorMark(Text msgid, Text text, Text other) {
  // Mark candidates: one mark before one letter, not doubled, for '&' not an entity, and never
  // between two words in capitals (FULL_NAME, VOLLEDIGE_NAAM: an identifier, not a label).
  const auto candidates = [](Text t, char16_t mark) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
      if (t[i] != mark) continue;
      if (t[i + 1] == mark) {
        ++i;
        continue;
      }
      if (!IsLetter(t[i + 1]) || JoinsCapitals(t, i)) continue;
      if (mark == u'&') {
        const std::size_t e = SkipWhile(t, i + 1, IsWordUnit);
        if (Has(t, e, u';')) continue;
      }
      at.push_back(i);
    }
    return at;
  };
  // A label with an accelerator is one line: a mark in a text of several lines (a help text that
  // names X_orig) is part of a name.
  if (msgid.find(u'\n') != Text::npos) return std::nullopt;
  for (const char16_t mark : {u'_', u'&'}) {
    if (candidates(msgid, mark).size() != 1) continue;
    const std::vector<std::size_t> inText = candidates(text, mark);
    if (inText.size() != 1) return std::nullopt;
    // A word with the mark that stands as it is in the other text (LC_ALL, fts_read in both msgid
    // and msgstr) is code, not a label with its accelerator.
    std::size_t b = inText.front(), e = b + 1;
    while (b > 0 && IsWordUnit(text[b - 1])) --b;
    while (e < text.size() && IsAlnum(text[e])) ++e;
    if (Contains(other, text.substr(b, e - b))) return std::nullopt;
    return inText.front();
  }
  return std::nullopt;
}

namespace {

class TBuilder {
public:
  explicit TBuilder(bool withOrigin) : FWithOrigin(withOrigin) {}
  void Put(std::u16string_view text, std::size_t origin) {
    FOut.Text += text;
    if (FWithOrigin) FOut.Origin.insert(FOut.Origin.end(), text.size(), static_cast<std::uint32_t>(origin));
  }
  void Put(char16_t c, std::size_t origin) { Put(std::u16string_view(&c, 1), origin); }
  // '<', '>' and '&' as entities, so that they are not read as markup.
  void PutEscaped(char16_t c, std::size_t origin) {
    switch (c) {
      case u'<': Put(u"&lt;", origin); break;
      case u'>': Put(u"&gt;", origin); break;
      case u'&': Put(u"&amp;", origin); break;
      default: Put(c, origin);
    }
  }
  THandedText Take() { return std::move(FOut); }

private:
  bool FWithOrigin;
  THandedText FOut;
};

// Sorted, with overlapping spans joined.
std::vector<TSpan> Merged(std::vector<TSpan> spans) {
  std::sort(spans.begin(), spans.end(), [](const TSpan& a, const TSpan& b) { return a.Begin < b.Begin; });
  std::vector<TSpan> out;
  for (const TSpan& s : spans) {
    if (!out.empty() && s.Begin < out.back().End) out.back().End = std::max(out.back().End, s.End);
    else out.push_back(s);
  }
  return out;
}

// Spans that would cut through markup of an XLIFF target are dropped.
void DropSpansInMarkup(Text t, std::vector<TSpan>& spans) {
  std::vector<bool> inTag(t.size() + 1, false);
  bool tag = false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == u'<') tag = true;
    inTag[i] = tag;
    if (t[i] == u'>') tag = false;
  }
  std::erase_if(spans, [&](const TSpan& s) {
    for (std::size_t i = s.Begin; i < s.End; ++i)
      if (inTag[i] || t[i] == u'<' || t[i] == u'>') return true;
    return false;
  });
}

// The end of a tag-like span <...> at `at` that is markup of the other text, or `at`: the tag stands
// there as it is, or a tag of the same name does (<title lang="nl"> beside <title lang="en">).
std::size_t MarkupAlsoIn(Text t, std::size_t at, TOtherText& source) {
  if (at + 2 >= t.size() || !(IsAsciiLetter(t[at + 1]) || t[at + 1] == u'/')) return at;
  const std::size_t close = t.substr(0, std::min(t.size(), at + 201)).find_first_of(u"<>", at + 1);
  if (close == Text::npos || t[close] != u'>') return at;
  const Text tag = t.substr(at, close + 1 - at);
  if (source.Has(tag)) return close + 1;
  const bool end = tag[1] == u'/';
  const std::size_t nameEnd = static_cast<std::size_t>(
      std::find_if(
          tag.begin() + (end ? 2 : 1), tag.end(),
          [](char16_t c) { return !(IsAsciiLetter(c) || IsDigit(c) || c == u'-' || c == u':' || c == u'_'); }) -
      tag.begin());
  const std::u16string name(tag.substr(0, nameEnd));
  if (nameEnd == (end ? 2u : 1u) || (end && nameEnd + 1 != tag.size())) return at;
  if (end) return source.Has(name + u'>') ? close + 1 : at;
  for (const char16_t after : {u'>', u' ', u'/'})
    if (source.Has(name + after)) return close + 1;
  return at;
}

}  // namespace

namespace {

// `text` as handed over, `other` being the other text of the segment (the source for the target).
THandedText HandOverText(const TSegment& segment, Text text, Text other, bool protectCode, bool withOrigin) {
  const bool po = segment.Kind == TSegmentKind::Po;
  std::vector<TSpan> spans;
  if (po) {
    // Each syntax once, however often its flags stand on the entry.
    std::array<bool, kSyntaxCount> seen{};
    for (const std::string& flag : segment.Flags) {
      const TSyntax syntax = SyntaxOf(flag);
      if (std::exchange(seen[static_cast<std::size_t>(syntax)], true)) continue;
      AddDirectives(text, syntax, spans);
    }
  }
  constexpr std::size_t kNoMark = std::u16string_view::npos;
  // The msgid loses its mark only when the msgstr has one as well: a msgid alone ("Num_Lock"
  // beside "Num Lock") may be a name.
  const bool marked =
      po && (text.data() != segment.Source.data() || AcceleratorMark(segment.Source, segment.Target, segment.Source));
  const std::size_t mark = marked ? AcceleratorMark(segment.Source, text, other).value_or(kNoMark) : kNoMark;
  TOtherText inOther(other, text);
  if (protectCode) {
    // The accelerator mark does not make code of a word ("_Papiergrootte"): it is looked at as a letter.
    std::vector<TSpan> code;
    if (mark == kNoMark) {
      code = CodeSpansIn(text, inOther);
    } else {
      std::u16string unmarked(text);
      unmarked[mark] = u'a';
      code = CodeSpansIn(unmarked, inOther);
    }
    if (segment.Kind == TSegmentKind::Xliff) DropSpansInMarkup(text, code);
    spans.insert(spans.end(), code.begin(), code.end());
  }
  if (spans.empty() && mark == kNoMark && !po && !withOrigin) return {std::u16string(text), {}};

  spans = Merged(std::move(spans));
  TBuilder out(withOrigin);
  auto span = spans.begin();
  for (std::size_t i = 0; i < text.size();) {
    if (span != spans.end() && span->Begin == i) {
      out.Put(u"<ut>", i);
      for (std::size_t k = span->Begin; k < span->End; ++k) out.PutEscaped(text[k], k);
      out.Put(u"</ut>", span->End - 1);
      i = span->End;
      ++span;
      continue;
    }
    if (mark == i) {
      ++i;
      continue;
    }
    // Markup that the other text holds (<b>, <a href="...">) stays markup.
    const auto markupEnd = [&](std::size_t at) {
      return po && text[at] == u'<' ? MarkupAlsoIn(text, at, inOther) : at;
    };
    if (const std::size_t end = markupEnd(i); end > i) {
      for (; i < end; ++i) out.Put(text[i], i);
      continue;
    }
    if (po && IsMarkupMark(text[i])) {
      // A literal '<', '>' or '&' goes over escaped inside a code run: the plug-in never takes it for
      // markup nor reads a word out of its entity ("lt" of "&lt;").
      out.Put(u"<ut>", i);
      std::size_t last = i;
      do {
        out.PutEscaped(text[i], i);
        last = i++;
      } while (i < text.size() && IsMarkupMark(text[i]) && i != mark && !(span != spans.end() && span->Begin == i) &&
               markupEnd(i) == i);
      out.Put(u"</ut>", last);
      continue;
    }
    out.Put(text[i], i);
    ++i;
  }
  THandedText handed = out.Take();
  if (withOrigin) handed.Origin.push_back(static_cast<std::uint32_t>(text.size()));
  return handed;
}

}  // namespace

TOriginRuns::TOriginRuns(const std::vector<std::uint32_t>& origin) : FSize(static_cast<std::uint32_t>(origin.size())) {
  for (std::size_t i = 0; i < origin.size(); ++i) {
    if (!FRuns.empty()) {
      TRun& run = FRuns.back();
      const std::uint32_t expected = run.Origin + (run.Step ? static_cast<std::uint32_t>(i - run.Begin) : 0);
      if (origin[i] == expected) continue;
      // A run of one unit takes the step of the unit after it.
      if (i - run.Begin == 1 && origin[i] == run.Origin + 1) {
        run.Step = true;
        continue;
      }
    }
    FRuns.push_back({static_cast<std::uint32_t>(i), origin[i], false});
  }
}

std::vector<std::uint32_t> TOriginRuns::Expanded() const {
  std::vector<std::uint32_t> origin(FSize);
  for (std::size_t r = 0; r < FRuns.size(); ++r) {
    const TRun& run = FRuns[r];
    const std::size_t end = r + 1 < FRuns.size() ? FRuns[r + 1].Begin : FSize;
    for (std::size_t i = run.Begin; i < end; ++i)
      origin[i] = run.Origin + (run.Step ? static_cast<std::uint32_t>(i - run.Begin) : 0);
  }
  return origin;
}

THandedText HandOver(const TSegment& segment, bool protectCode, bool withOrigin) {
  return HandOverText(segment, segment.Target, segment.Source, protectCode, withOrigin);
}

std::u16string HandOverSource(const TSegment& segment, bool protectCode) {
  return HandOverText(segment, segment.Source, segment.Target, protectCode, false).Text;
}

}  // namespace qa
