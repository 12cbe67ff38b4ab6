// Recognizers of numbers, addresses, versions, file masks, XML references and symbols at the
// start of a word token. Every matcher reads only [first, last) and returns the end of its match,
// or first when it matches nothing.

#include "lang/USegmentPrivate.h"

namespace vtl {

namespace {

// Matchers write their result here only after the last test that can make them fail, so a matcher
// that returns first leaves the fields as they were.
struct TMatch {
  TWordClass kind = wcUnknown;
  std::uint16_t code = 0;
};

// Returns p itself for an empty run, which is how callers detect missing digits: they compare the
// result with the start they passed.
int ReadDigits(const TScanText& t, int p, int last) {
  while (p < last && IsAsciiDigit(t.at(p))) ++p;
  return p;
}

int ReadHexDigits(const TScanText& t, int p, int last) {
  while (p < last && IsHexDigit(t.at(p))) ++p;
  return p;
}

int ReadLettersOrDigits(const TScanText& t, int p, int last) {
  while (p < last && IsLetterOrDigit(t.at(p))) ++p;
  return p;
}

// The bound is tested before the read, so matchers can probe one or two units ahead without their
// own check; a position at or past last is simply no match.
bool At(const TScanText& t, int p, int last, char16_t c) { return p < last && t.at(p) == c; }

// The value of the ASCII digits [a, b), saturated well above any limit that is tested.
int DigitsValue(const TScanText& t, int a, int b) {
  int v = 0;
  // Stops once v exceeds 100000, so v never grows past 100000 * 10 + 9 = 1000009 and a digit run
  // of any length cannot overflow the int.
  for (int i = a; i < b && v <= 100000; ++i) v = v * 10 + (t.at(i) - u'0');
  return v;
}

int MatchIPv4(const TScanText& t, int first, int last, TMatch& m) {
  int p = first;
  for (int group = 0; group < 4; ++group) {
    if (group > 0) {
      if (!At(t, p, last, u'.')) return first;
      ++p;
    }
    const int end = ReadDigits(t, p, last);
    // An empty group fails as well as one above 255, but the number of digits is not limited:
    // "010" counts as 10.
    if (end == p || DigitsValue(t, p, end) > 255) return first;
    p = end;
  }
  // A further dot means more than four groups. "1.2.3.4.5" is refused here and ends up in
  // MatchVersion.
  if (At(t, p, last, u'.')) return first;
  m = {wcOther, ecIPv4};
  if (At(t, p, last, u'/')) {
    const int end = ReadDigits(t, p + 1, last);
    if (end > p + 1 && DigitsValue(t, p + 1, end) <= 32) p = end;
  }
  return p;
}

// The exponent part after a number that ends at p: 'E' or 'e', an optional sign, digits (in groups
// of three behind group when it is given), an optional decimal with digits. Returns p when nothing
// follows the sign.
int ReadExponent(const TScanText& t, int p, int last, char16_t d, char16_t group) {
  if (!(At(t, p, last, u'E') || At(t, p, last, u'e'))) return p;
  int q = p + 1;
  if (At(t, q, last, u'+') || At(t, q, last, u'-')) ++q;
  // Remembers where the digits should start, so that a bare "e" or "e+" is recognized as empty and
  // left out of the number.
  const int mark = q;
  const int digitsEnd = ReadDigits(t, q, last);
  // MatchSimpleNumber passes 0 as group, which turns grouping off.
  if (digitsEnd > q && group) {
    q = digitsEnd;
    while (At(t, q, last, group)) {
      const int end = ReadDigits(t, q + 1, last);
      // A malformed group drops the whole exponent, not just the group: for "1e1,23" with ',' as
      // group the result is the position before the 'e'.
      if (end - (q + 1) != 3) return p;
      q = end;
    }
  } else {
    q = digitsEnd;
  }
  if (At(t, q, last, d)) q = ReadDigits(t, q + 1, last);
  return q > mark ? q : p;
}

// With d '.' and g ',' the text "1,234.5" is read as 1, one group of three and a fraction. The
// digits before the first group mark may be of any length.
int MatchGroupedNumber(const TScanText& t, int first, int last, char16_t d, char16_t g, TMatch& m) {
  int p = ReadDigits(t, first, last);
  bool read = p > first;
  if (read) {
    while (At(t, p, last, g)) {
      const int end = ReadDigits(t, p + 1, last);
      // A group of any other length refuses the whole number instead of ending it early, so "1,23"
      // can still be read by MatchSimpleNumber with ',' as the decimal mark.
      if (end - (p + 1) != 3) return first;
      p = end;
    }
  }
  if (At(t, p, last, d)) {
    // The mark is consumed even when no digits follow, provided digits came before it: "12." ends
    // behind the dot. ".5" is accepted through its fraction alone.
    const int end = ReadDigits(t, p + 1, last);
    read = read || end > p + 1;
    p = end;
  }
  // A decimal character alone is no number.
  if (!read) return first;
  m = {wcNumber, 0};
  if (p < last) p = ReadExponent(t, p, last, d, g);
  return p;
}

int MatchSimpleNumber(const TScanText& t, int first, int last, char16_t d, TMatch& m) {
  // Reads the first unit without a bound check, so the range must not be empty; RecognizeIn
  // returns before this for an empty one. "0x" without hex digits is refused outright rather than
  // read as the number 0.
  if (t.at(first) == u'0' && (At(t, first + 1, last, u'x') || At(t, first + 1, last, u'X'))) {
    const int end = ReadHexDigits(t, first + 2, last);
    if (end == first + 2) return first;
    m = {wcNumber, 0};
    return end;
  }
  int end = ReadDigits(t, first, last);
  if (At(t, end, last, d)) {
    const int fraction = ReadDigits(t, end + 1, last);
    // Unlike in MatchGroupedNumber, the mark belongs to the number only when digits follow it:
    // "12." ends after the 2.
    if (fraction > end + 1) end = fraction;
  }
  if (end == first) return first;
  m = {wcNumber, 0};
  return ReadExponent(t, end, last, d, 0);
}

int MatchVersion(const TScanText& t, int first, int last, TMatch& m) {
  const int major = ReadDigits(t, first, last);
  if (major == first || !At(t, major, last, u'.')) return first;
  const int second = ReadDigits(t, major + 1, last);
  if (second == major + 1) return first;
  m = {wcOther, ecVersion};
  int end = second;
  while (At(t, end, last, u'.')) {
    const int next = ReadDigits(t, end + 1, last);
    if (next == end + 1) {
      end = second;  // a dot without digits ends the version after its second group
      break;
    }
    end = next;
  }
  if (At(t, end, last, u'(')) {
    const int digits = ReadDigits(t, end + 1, last);
    // A number in parentheses is part of the version only when it is complete: "1.2.3(45)" is
    // taken whole, while "1.2.3(45" ends before the parenthesis.
    if (digits > end + 1 && At(t, digits, last, u')')) end = digits + 1;
  }
  return end;
}

// Without aSchemeRequired the text is read as starting directly at the authority; MatchEmail and
// MatchHostPrefix use it that way.
int MatchURI(const TScanText& t, int first, int last, bool aSchemeRequired, TMatch& m) {
  int p = first;
  if (aSchemeRequired) {
    const char16_t c = p < last ? t.at(p) : 0;
    if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))) return first;
    p = t.ReadSet(rsScheme, p + 1, last);
    if (!At(t, p, last, u':')) return first;
    ++p;
  }
  const bool authority = !aSchemeRequired || (At(t, p, last, u'/') && At(t, p + 1, last, u'/'));
  if (authority) {
    if (aSchemeRequired) p += 2;
    if (!At(t, p, last, u'[')) {
      // The run counts as user info only when an '@' follows it directly. Otherwise p stays put
      // and the same text is read again as the authority.
      const int user = t.ReadSet(rsUserInfo, p, last);
      if (At(t, user, last, u'@')) p = user + 1;
    }
    if (At(t, p, last, u'[')) {
      const int end = t.ReadSet(rsIPLiteral, p + 1, last);
      if (end == p + 1 || !At(t, end, last, u']')) return first;
      p = end + 1;
    } else {
      const int end = t.ReadSet(rsAuthority, p, last);
      if (end == p) return first;
      p = end;
    }
    if (At(t, p, last, u':')) {
      // A colon after the host must introduce a port with at least one digit; "host:" fails the
      // whole match.
      if (!(p + 1 < last && IsAsciiDigit(t.at(p + 1)))) return first;
      p = ReadDigits(t, p + 1, last);
    }
    if (p < last) {
      // After host and port only the end of the range or a single slash may follow. Anything else,
      // "//" included, refuses the address instead of cutting it short.
      if (!At(t, p, last, u'/') || At(t, p + 1, last, u'/')) return first;
      if (p + 1 == last) {
        p = last;
      } else {
        while (At(t, p, last, u'/')) {
          const int end = t.ReadSet(rsPath, p + 1, last);
          if (end == p + 1 && end < last) return first;
          p = end;
        }
      }
    }
  } else {
    const int start = p;
    if (At(t, p, last, u'/')) ++p;
    p = t.ReadSet(rsPath, p, last);
    while (At(t, p, last, u'/')) p = t.ReadSet(rsPath, p + 1, last);
    // A scheme with nothing behind it, such as "abc:", is no address.
    if (p == start) return first;
  }
  m = {wcOther, ecURI};
  if (At(t, p, last, u'?')) p = t.ReadSet(rsQuery, p + 1, last);
  if (At(t, p, last, u'#')) p = t.ReadSet(rsQuery, p + 1, last);
  return p;
}

int MatchEmail(const TScanText& t, int first, int last, TMatch& m) {
  // The search starts one unit in, so an '@' at the very start never counts. These checks settle
  // words without an '@' before the costlier MatchURI runs.
  const int at = t.FindAt(first + 1, last);
  if (at >= last) return first;
  int q = at + 1;
  while (q < last && t.at(q) != u'@' && t.at(q) != u'.') ++q;
  // The part behind the '@' needs at least one unit before its first dot, and no second '@' before
  // that dot. MatchURI then reads the part before the '@' as user info.
  if (q == at + 1 || !At(t, q, last, u'.')) return first;
  return MatchURI(t, first, last, false, m);
}

int MatchHostPrefix(const TScanText& t, int first, int last, TMatch& m) {
  for (const char* prefix : kHostPrefixes)
    if (t.StartsWith(first, last, prefix)) return MatchURI(t, first, last, false, m);
  return first;
}

// The matchers that accept an address whole, for MatchBracketedAddress.
bool IsWholeAddress(const TScanText& t, int first, int last) {
  TMatch m;
  // Comparing with last is enough only for a non-empty range: in an empty one a failed match,
  // which returns first, would also equal last. MatchBracketedAddress rules that case out.
  return MatchURI(t, first, last, true, m) == last || MatchEmail(t, first, last, m) == last ||
         MatchHostPrefix(t, first, last, m) == last;
}

// A dot-led name: "*." (aWildcard) or "." followed by letters or digits.
int MatchDotName(const TScanText& t, int first, int last, bool aWildcard, TMatch& m) {
  const int dot = aWildcard ? first + 1 : first;
  if (aWildcard && !At(t, first, last, u'*')) return first;
  if (!At(t, dot, last, u'.')) return first;
  const int end = ReadLettersOrDigits(t, dot + 1, last);
  if (end == dot + 1) return first;
  m = {wcOther, aWildcard ? ecFileName : ecExtension};
  return end;
}

// The part of a character or entity reference after its '&' from p: '#' and digits, '#', 'x' and
// hex digits, or letters and digits; then ';'. Returns the position after the ';', or p.
int ReadReferenceBody(const TScanText& t, int p, int last) {
  int end = p;
  if (At(t, p, last, u'#')) {
    end = ReadDigits(t, p + 1, last);
    // Only a lower-case 'x' introduces hex digits; "#X41;" is refused because no decimal digits
    // follow the '#'.
    if (end == p + 1 && At(t, p + 1, last, u'x')) {
      end = ReadHexDigits(t, p + 2, last);
      if (end == p + 2) return p;
    } else if (end == p + 1) {
      return p;
    }
  } else {
    end = ReadLettersOrDigits(t, p, last);
    if (end == p) return p;
  }
  return At(t, end, last, u';') ? end + 1 : p;
}

int MatchXMLEntity(const TScanText& t, int first, int last, TMatch& m) {
  if (!At(t, first, last, u'&')) return first;
  int body = first + 1;
  int end = ReadReferenceBody(t, body, last);
  if (end == body) return first;
  // An escaped reference ("&amp;lt;", a text that shows the reference itself) is one entity: the
  // name after "&amp;" is no word.
  while (end - body == 4 && t.StartsWith(body, end, "amp;")) {
    // For "&amp;lt;" body is 1 and end is 5, so the text between is "amp;"; the next body "lt;"
    // moves end to 8. In "&amp;x" nothing follows that forms a reference, and the match stays at
    // 5.
    const int next = ReadReferenceBody(t, end, last);
    if (next == end) break;
    body = end;
    end = next;
  }
  m = {wcOther, ecXMLEntity};
  return end;
}

int MatchSymbolAt(const TScanText& t, int first, int last, TMatch& m) {
  // The first entry that fits wins, so longer signs must stand before their own prefixes in
  // SymbolMappings: with "<" ahead of "<=", the latter would never be found.
  for (const TMapping& entry : SymbolMappings) {
    int p = first;
    const char16_t* c = entry.Text;
    while (*c && p < last && t.at(p) == *c) ++p, ++c;
    if (*c == 0) {
      m = {wcSymbol, entry.Value};
      return p;
    }
  }
  return first;
}

bool BreakAt(const TScanText& t, int r, int last) { return r < last && IsBreak(t.at(r)); }

}  // namespace

int MatchBracketedAddress(const TScanText& t, int first, int last) {
  if (first >= last || t.at(first) != u'<') return first;
  int close = first + 1;
  while (close < last && t.at(close) != u'>' && t.at(close) != u'<' && !IsWhiteSpace(t.at(close))) ++close;
  // Refuses an unclosed bracket and the empty "<>", which is a symbol of its own and which
  // IsWholeAddress could not judge.
  if (close >= last || t.at(close) != u'>' || close == first + 1) return first;
  return IsWholeAddress(t, first + 1, close) ? close : first;
}

int MatchSymbolIn(const TScanText& t, int first, int last, TWordClass& kind, std::uint16_t& code) {
  TMatch m;
  const int r = MatchSymbolAt(t, first, last, m);
  if (r > first) {
    kind = m.kind;
    code = m.code;
  }
  return r;
}

// Tries the matchers from the most specific to the most general and returns the end of the first
// accepted match. A result of first means nothing was recognized; flags then hold the plain word
// flags.
int RecognizeIn(const TScanText& t, int first, int last, TWordClass& kind, std::uint16_t& flags,
                std::uint16_t* aWordFlags) {
  const std::uint16_t f = t.WordFlags(first, last);
  flags = f;
  if (aWordFlags) *aWordFlags = f;
  if (first >= last) return first;
  if (f == wfDigit) {
    kind = wcNumber;
    return last;
  }
  TMatch m;
  auto accept = [&](int r, bool extraOk) {
    // A match counts when it fills the range, or when a break follows it and the caller's extra
    // condition holds. Numbers keep the word flags in flags; other kinds replace them with their
    // code.
    if (r == last || (r > first && BreakAt(t, r, last) && extraOk)) {
      kind = m.kind;
      if (m.kind != wcNumber) flags = m.code;
      return true;
    }
    return false;
  };
  // A number followed by a dot or comma was probably read with the wrong marks. "1.234,56" first
  // gives "1.234" before a comma and is refused; the next try, with the marks swapped, takes it
  // whole.
  auto noDotOrComma = [&](int r) { return r < last && t.at(r) != u'.' && t.at(r) != u','; };
  auto noDot = [&](int r) { return r < last && t.at(r) != u'.'; };

  const bool numeric = IsAsciiDigit(t.at(first)) || ((f & wfDigit) && (f & wfPunctuation));
  if (numeric) {
    int r;
    if (m = {}, r = MatchIPv4(t, first, last, m); r > first && accept(r, true)) return r;
    if (m = {}, r = MatchGroupedNumber(t, first, last, u'.', u',', m); r > first && accept(r, noDotOrComma(r)))
      return r;
    if (m = {}, r = MatchGroupedNumber(t, first, last, u',', u'.', m); r > first && accept(r, noDotOrComma(r)))
      return r;
    if (m = {}, r = MatchSimpleNumber(t, first, last, u'.', m); r > first && accept(r, noDot(r))) return r;
    if (m = {}, r = MatchSimpleNumber(t, first, last, u',', m); r > first && accept(r, noDot(r))) return r;
    // Comes after the numbers so that "1.25" stays a number; "1.2.3" gets here because the number
    // matchers stop before its second dot or refuse its short groups.
    if (m = {}, r = MatchVersion(t, first, last, m); r > first && accept(r, true)) return r;
  }
  if (f & wfPunctuation) {
    int r;
    if (m = {}, r = MatchURI(t, first, last, true, m); r > first && accept(r, true)) return r;
    if (m = {}, r = MatchEmail(t, first, last, m); r > first && accept(r, true)) return r;
    if (m = {}, r = MatchHostPrefix(t, first, last, m); r > first && accept(r, true)) return r;
    if (m = {}, r = MatchDotName(t, first, last, true, m); r > first && accept(r, true)) return r;
    // The closing ';' already ends an entity, so no break is required after it: "&amp;b" yields
    // the entity and leaves the "b".
    if (m = {}, r = MatchXMLEntity(t, first, last, m); r > first) {
      kind = m.kind;
      flags = m.code;
      return r;
    }
    if (m = {}, r = MatchDotName(t, first, last, false, m); r > first && accept(r, true)) return r;
  }
  if (f & (wfPunctuation | wfSymbol)) {
    std::uint16_t code = 0;
    TWordClass k = kind;
    // Symbols need no break after them either, so they come last; tried earlier, the '*' of
    // "*.txt" would be taken as a symbol before MatchDotName saw it.
    const int r = MatchSymbolIn(t, first, last, k, code);
    if (r > first) {
      kind = k;
      flags = code;
      return r;
    }
  }
  return first;
}

}  // namespace vtl

// ---- Public entry points ----------------------------------------------------------------------------

const TMapping SymbolMappings[23] = {
    {u"...", 16},    {u"<>", 2},      {u"<=", 4},      {u">=", 6},     {u"==", 1},     {u"=", 1},
    {u"<", 3},       {u">", 5},       {u"\u2260", 2},  {u"\u2264", 4}, {u"\u2265", 6}, {u"\u2248", 7},
    {u"\u2261", 8},  {u"/", 9},       {u"\u2215", 9},  {u"\u00F7", 9}, {u"-", 10},     {u"\u2212", 10},
    {u"\u2310", 11}, {u"\u00B1", 12}, {u"\u221E", 13}, {u"*", 14},     {u"+", 15},
};

QString SymbolSign(std::uint16_t aCode) {
  // Indexed by the values in SymbolMappings, so both must change together. Different spellings
  // share one sign: "<>" and U+2260 both have code 2, and "*" (14) comes back as "x".
  static const char16_t* const kSigns[] = {u"",       u"=",      u"\u2260", u"<", u"\u2264", u">",
                                           u"\u2265", u"\u2248", u"\u2261", u"/", u"-",      u"\u2310",
                                           u"\u00B1", u"\u221E", u"x",      u"+", u"\u2026"};
  // Code 0 and codes above 16 both give an empty string.
  if (aCode >= std::size(kSigns)) return {};
  return QString::fromUtf16(kSigns[aCode]);
}

namespace {
bool ListApostrophes(const TVtLWordList* aList) {
  return aList && aList->Options().Contains(opNonBreakableApostrophes);
}
bool ValidRange(QStringView s, int a, int b) { return a >= 0 && a <= b && b <= s.size(); }
}  // namespace

int Recognize(QStringView aSegment, int aFirst, int aLast, TWordClass& aKind, const TVtLWordList* aList,
              std::uint16_t& aFlags) {
  // An invalid range clears aFlags but leaves aKind unchanged, so callers must check the result
  // against aFirst before they use the kind.
  if (!ValidRange(aSegment, aFirst, aLast)) {
    aFlags = 0;
    return aFirst;
  }
  // The prepared text lives for this call only, so nothing it remembers carries over to the next
  // one.
  const vtl::TScanText t(aSegment, ListApostrophes(aList));
  return vtl::RecognizeIn(t, aFirst, aLast, aKind, aFlags);
}

int MatchSymbol(QStringView aSegment, int aFirst, int aLast, TWordClass& aKind, std::uint16_t& aCode) {
  if (!ValidRange(aSegment, aFirst, aLast)) return aFirst;
  // Symbols are compared unit by unit without word flags, so the apostrophe option has no effect
  // here.
  const vtl::TScanText t(aSegment, false);
  return vtl::MatchSymbolIn(t, aFirst, aLast, aKind, aCode);
}
