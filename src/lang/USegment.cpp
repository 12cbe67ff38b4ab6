// The segment tokenizer: tokens and their flags, the cleaning of RTF escapes, the scan of white
// space, word runs, tags, "<ut>" runs and special words, and the splitting of word tokens.
//
// Splitting never recurses: a token's passes cut it into a left part that stays and right parts
// that are processed later from an explicit work list, which yields the same tokens in the same
// order as processing each right part at once.

#include "lang/USegmentPrivate.h"


using namespace vtl;

namespace {

bool ValidToken(QStringView aSegment, const TVtLWord& w) {
  return w.FPos >= 0 && w.FLen >= 0 && w.FPos <= aSegment.size() - w.FLen;
}

bool ListApostrophes(const TVtLWordList* aList) {
  return aList && aList->Options().Contains(opNonBreakableApostrophes);
}

// ---- RTF escape pairs ----------------------------------------------------------------------------------

bool IsEscapeLetter(char16_t c) { return c == u'n' || c == u'r' || c == u't'; }

bool HasDetectedEscape(QStringView s) {
  for (qsizetype i = 0; i + 2 < s.size(); ++i)
    if (s[i] == u'\\' && IsEscapeLetter(s[i + 1].unicode()) && (s[i + 2] == u'\\' || IsUpper(s[i + 2].unicode())))
      return true;
  return false;
}

// Replaces every escape pair that is not itself escaped by two spaces; the length stays.
QString CleanRTFEscapes(QStringView s) {
  QString copy = s.toString();
  char16_t* c = reinterpret_cast<char16_t*>(copy.data());
  for (qsizetype i = 0; i + 1 < copy.size(); ++i) {
    if (c[i] == u'\\' && (i == 0 || c[i - 1] != u'\\') && IsEscapeLetter(c[i + 1])) {
      c[i] = u' ';
      c[i + 1] = u' ';
    }
  }
  return copy;
}

// ---- Tags ----------------------------------------------------------------------------------------------

class TTagParser {
public:
  TTagParser(QStringView w, int n) : FW(w), FN(n) {}

  // The position after a tag that starts at the '<' at p, or p when there is none.
  int Parse(int p) const {
    const int q = p + 1;
    if (Is(q, u'/')) {
      int e = ReadName(q + 1);
      if (e == q + 1) return p;
      e = SkipWS(e);
      return Is(e, u'>') ? e + 1 : p;
    }
    int e = ReadName(q);
    if (e == q) return p;
    for (;;) {
      const int a = SkipWS(e);
      if (a == e) break;
      if (!NameStart(a)) {
        e = a;  // white space not followed by a name: the tag's trailing white space
        break;
      }
      int x = SkipWS(ReadName(a));
      if (!Is(x, u'=')) return p;
      x = SkipWS(x + 1);
      const int v = ReadQuoted(x);
      if (v == x) return p;
      e = v;
    }
    e = SkipWS(e);
    if (Is(e, u'/')) ++e;
    return Is(e, u'>') ? e + 1 : p;
  }

private:
  char16_t At(int i) const { return FW[i].unicode(); }
  bool Is(int i, char16_t c) const { return i < FN && At(i) == c; }
  int SkipWS(int i) const {
    while (i < FN && IsWhiteSpace(At(i))) ++i;
    return i;
  }
  bool NameStart(int i) const { return i < FN && (IsLetter(At(i)) || At(i) == u':' || At(i) == u'_'); }
  bool NameChar(int i) const {
    if (i >= FN) return false;
    const char16_t c = At(i);
    return IsLetterOrDigit(c) || c == u'-' || c == u'.' || c == u':' || c == u'_';
  }
  int ReadName(int i) const {
    if (!NameStart(i)) return i;
    ++i;
    while (NameChar(i)) ++i;
    return i;
  }
  // An entity reference at the '&' at i; returns i when there is none.
  int ReadEntityRef(int i) const {
    int j = i + 1;
    if (Is(j, u'#')) {
      ++j;
      const bool hex = Is(j, u'x');
      if (hex) ++j;
      const int start = j;
      while (j < FN && (hex ? IsHexDigit(At(j)) : IsAsciiDigit(At(j)))) ++j;
      if (j == start) return i;
    } else {
      const int end = ReadName(j);
      if (end == j) return i;
      j = end;
    }
    return Is(j, u';') ? j + 1 : i;
  }
  int ReadQuoted(int x) const {
    if (!(Is(x, u'"') || Is(x, u'\''))) return x;
    const char16_t quote = At(x);
    int i = x + 1;
    while (i < FN && At(i) != quote) {
      if (At(i) == u'<') return x;
      if (At(i) == u'&') {
        const int j = ReadEntityRef(i);
        if (j == i) return x;
        i = j;
      } else {
        ++i;
      }
    }
    return i < FN ? i + 1 : x;
  }

  QStringView FW;
  int FN;
};

// ---- Enclosing delimiters --------------------------------------------------------------------------

struct TDelimiterPair {
  const char16_t* open;
  const char16_t* close;
};
constexpr TDelimiterPair kDelimiters[] = {
    {u"(*", u"*)"}, {u"/*", u"*/"}, {u"(", u")"},   {u"[", u"]"},          {u"{", u"}"},
    {u"<", u">"},   {u"\"", u"\""}, {u"'", u"'"},   {u"\u00AB", u"\u00BB"},
};

int Length(const char16_t* s) {
  int n = 0;
  while (s[n]) ++n;
  return n;
}

// The length of the delimiters that enclose [first, last), or 0.
int IsEnclosed(const TScanText& t, int first, int last) {
  const int n = last - first;
  for (const auto& pair : kDelimiters) {
    const int m = Length(pair.open);
    if (2 * m >= n) return 0;
    if (!MatchesAt(t.s, first, last, pair.open)) continue;
    if (MatchesAt(t.s, last - m, last, pair.close)) return m;
    if (m < 2) return 0;
  }
  return 0;
}

}  // namespace

// ---- Flags -------------------------------------------------------------------------------------------------

namespace vtl {

int SetFlagsIn(const TScanText& t, TVtLWord& w) {
  const int first = w.FPos;
  const int last = w.FPos + w.FLen;
  w.FFlags = 0;
  switch (w.FClass) {
    case wcWhiteSpace:
      for (int i = first; i < last; ++i) {
        const char16_t c = t.at(i);
        w.FFlags |= c == 0x09 ? wsTab : (c == 0x0A || c == 0x0D) ? wsNewLine : c == 0x20 ? wsSpace : wsOther;
      }
      return first;
    case wcWord: {
      TWordClass kind = wcWord;
      std::uint16_t flags = 0;
      std::uint16_t wordFlags = 0;
      const int r = RecognizeIn(t, first, last, kind, flags, &wordFlags);
      if (r == last && r > first) {
        w.FClass = kind;
        w.FFlags = flags;
      } else {
        w.FFlags = wordFlags;
      }
      return r;
    }
    case wcSymbol: {
      TWordClass kind = wcSymbol;
      std::uint16_t code = 0;
      if (MatchSymbolIn(t, first, last, kind, code) == last) w.FFlags = code;
      return first;
    }
    default:
      return first;
  }
}

}  // namespace vtl

void TVtLWord::SetFlags(QStringView aSegment) {
  if (!ValidToken(aSegment, *this)) {
    FFlags = 0;
    return;
  }
  const TScanText t(aSegment, ListApostrophes(FWordList));
  SetFlagsIn(t, *this);
}

QString TVtLWord::ClassAsString() const {
  static const char* const kNames[] = {"Unknown", "WhiteSpace", "Word",        "Tag",
                                       "Number",  "Symbol",     "Punctuation", "Other"};
  const unsigned c = FClass;
  return QString::fromLatin1(c < std::size(kNames) ? kNames[c] : kNames[0]);
}

QString TVtLWord::FlagsAsString() const {
  static const char* const kWhiteSpace[] = {"Space", "Tab", "NewLine", "Other"};
  static const char* const kWord[] = {"Capitalized", "Upper",  "Lower",    "Digit",        "XDigit",
                                      "Punctuation", "Separator", "Symbol", "Hexa", "Abbreviation",
                                      "UpperApostrophed", "Other"};
  static const char* const kEntities[] = {"IPv4", "URI", "Version", "FileName", "Extension", "XMLEntity"};
  static const char* const kTypes[] = {"Country", "Region",       "City",   "Acronym",
                                       "Name",    "Organisation", "Product"};
  QString text;
  auto bits = [&](const char* const* names, int count) {
    for (int i = 0; i < count; ++i)
      if (FFlags & (1u << i)) text += QLatin1String(names[i]) + QLatin1Char(' ');
  };
  switch (FClass) {
    case wcWhiteSpace: bits(kWhiteSpace, 4); break;
    case wcWord:
    case wcNumber: bits(kWord, 12); break;
    case wcSymbol: text += SymbolSign(FFlags); break;  // the sign, without a space
    case wcOther:
      if (FFlags >= 1 && FFlags <= 6) text += QLatin1String(kEntities[FFlags - 1]) + QLatin1Char(' ');
      else if (FFlags >= 101 && FFlags <= 107) text += QLatin1String(kTypes[FFlags - 101]) + QLatin1Char(' ');
      break;
    default: break;
  }
  if (FExtraFlags & efParagraphEnd) text += QLatin1String("ParagraphEnd ");
  text = text.trimmed().replace(QLatin1Char(' '), QLatin1Char('+'));
  return text.isEmpty() ? QStringLiteral("Unknown") : text;
}

QString TVtLWord::GetText(QStringView aSegment) const {
  if (!ValidToken(aSegment, *this)) return {};
  return aSegment.sliced(FPos, FLen).toString();
}

QString TVtLWord::GetText(QStringView aSegment, int aPos, int aLen) const {
  // As a substring copy does: a start before the first code unit counts as the first.
  const QString text = GetText(aSegment);
  const int start = aPos < 1 ? 1 : aPos;
  if (aLen <= 0 || start > text.size()) return {};
  return text.mid(start - 1, aLen);
}

// ---- Word list -----------------------------------------------------------------------------------------------

TVtLWordList::TVtLWordList(QStringView aSegment, TOptions aOptions, const TVtLSpecialWordList* aSpecialWordList)
    : FOptions(aOptions) {
  if (!aSegment.isEmpty()) FromSegment(aSegment, aOptions, aSpecialWordList);
}

TVtLWordList::~TVtLWordList() = default;

void TVtLWordList::FromSegment(QStringView aSegment, TOptions aOptions,
                               const TVtLSpecialWordList* aSpecialWordList) {
  FWords.clear();
  if (aSegment.isEmpty()) return;
  // Without a backslash there is nothing to clean, and the copy is saved.
  const bool backslash = aSegment.contains(QLatin1Char('\\'));
  const bool clean = backslash && (aOptions.Contains(opCleanAllRTFEscapedChars) ||
                                   (aOptions.Contains(opCleanDetectedRTFEscapedChars) && HasDetectedEscape(aSegment)));
  QString cleaned;
  if (clean) cleaned = CleanRTFEscapes(aSegment);
  {
    TVtLTokenizer tokenizer(*this, aSegment);
    tokenizer.Scan(clean ? QStringView(cleaned) : aSegment, aSpecialWordList);
  }
  PostProcess(aSegment, aSpecialWordList);
}

// ---- Tokenizer -------------------------------------------------------------------------------------------------

TVtLTokenizer::TVtLTokenizer(TVtLWordList& aList, QStringView aSegment)
    : FList(aList), FText(aSegment, aList.FOptions.Contains(opNonBreakableApostrophes)) {}

int TVtLTokenizer::AddWord(TVtLWord aWord, int aIndex) {
  TVtLWordArray& words = Words();
  aWord.FWordList = &FList;
  if (aIndex < 0 || aIndex >= int(words.size())) {
    const int index = int(words.size());
    Expand(aWord, words);
    return index;
  }
  TVtLWordArray parts;
  Expand(aWord, parts);
  words.insert(words.begin() + aIndex, parts.begin(), parts.end());
  return aIndex;
}

void TVtLTokenizer::Expand(TVtLWord aWord, TVtLWordArray& aOut) {
  FStack.clear();
  FStack.push_back(aWord);
  std::vector<TVtLWord>& pieces = FPieces;
  while (!FStack.empty()) {
    TVtLWord token = FStack.back();
    FStack.pop_back();
    if (token.FClass == wcOther) {  // an address cut out of angle brackets, already classified
      aOut.push_back(token);
      continue;
    }
    const int recognized = SetFlagsIn(FText, token);
    pieces.clear();
    if (token.Breakable()) RunPasses(token, recognized, pieces);
    aOut.push_back(token);
    // The last piece cut off stands first after the token: it is taken next.
    FStack.insert(FStack.end(), pieces.begin(), pieces.end());
  }
}

void TVtLTokenizer::RunPasses(TVtLWord& tok, int r, std::vector<TVtLWord>& pieces) {
  auto end = [&] { return tok.FPos + tok.FLen; };
  auto cut = [&](int k) {
    const int e = end();
    tok.FLen = k - tok.FPos;
    r = SetFlagsIn(FText, tok);
    pieces.emplace_back(&FList, k, e - k, wcWord);
  };
  // 0. An address in angle brackets ("<bug-sed@gnu.org>", "<https://www.gnu.org/>"): the brackets
  // are symbols and the address one URI token, rather than its parts split at the '>'.
  if (const int close = MatchBracketedAddress(FText, tok.FPos, end()); close > tok.FPos) {
    const int e = end();
    const int address = tok.FPos + 1;
    tok.FLen = 1;
    SetFlagsIn(FText, tok);
    pieces.emplace_back(&FList, close, e - close, wcWord);
    TVtLWord uri(&FList, address, close - address, wcOther);
    uri.FFlags = ecURI;
    pieces.push_back(uri);
    return;
  }
  // 1. A recognised beginning.
  if (tok.Breakable() && r > tok.FPos && r < end()) cut(r);
  // 2. Enclosing delimiters: opening, inner part, closing.
  if (tok.Breakable() && tok.FLen > 2) {
    if (const int m = IsEnclosed(FText, tok.FPos, end())) {
      const int s = tok.FPos;
      const int e = end();
      tok.FLen = m;
      SetFlagsIn(FText, tok);
      pieces.emplace_back(&FList, e - m, m, wcWord);
      pieces.emplace_back(&FList, s + m, e - m - (s + m), wcWord);
    }
  }
  // 3. Something recognised behind leading break characters.
  if (tok.Breakable()) {
    bool found = false;
    const int k = LeadingBreakSplit(tok.FPos, end(), found);
    if (found) cut(k);
  }
  // 4. A leading break character.
  if (tok.Breakable() && IsBreak(FText.at(tok.FPos))) cut(tok.FPos + 1);
  // 5. The first break character.
  if (tok.Breakable()) {
    int b = tok.FPos;
    const int e = end();
    while (b < e && !IsBreak(FText.at(b))) ++b;
    if (b < e) cut(b > tok.FPos ? b : tok.FPos + 1);
  }
}

// Walks over the leading break characters of [aStart, aEnd) and returns the first position behind
// them from which something is recognised. The answer for one end holds for every later start
// inside the walked stretch, which keeps long runs of break characters linear.
int TVtLTokenizer::LeadingBreakSplit(int aStart, int aEnd, bool& aFound) {
  auto& memo = FLeadingMemo;
  if (memo.end == aEnd && memo.start <= aStart && aStart < memo.k) {
    aFound = memo.found;
    return memo.k;
  }
  int k = aStart;
  aFound = false;
  while (k < aEnd - 1 && IsBreak(FText.at(k))) {
    ++k;
    TWordClass kind = wcWord;
    std::uint16_t flags = 0;
    if (RecognizeIn(FText, k, aEnd, kind, flags) > k) {
      aFound = true;
      break;
    }
  }
  memo.end = aEnd;
  memo.start = aStart;
  memo.k = k;
  memo.found = aFound;
  return k;
}

void TVtLTokenizer::Scan(QStringView w, const TVtLSpecialWordList* sw) {
  enum TState { stWhiteSpace, stWord, stUnit };
  const int size = int(w.size());
  int n = 0;
  while (n < size && w[n] != QChar(0)) ++n;
  const TTagParser tags(w, n);
  auto startsWith = [&](int p, const char* lit) { return MatchesAt(w, p, n, lit); };

  int b = 0;
  int p = 0;
  TState state = n > 0 && IsWhiteSpace(w[0].unicode()) ? stWhiteSpace : startsWith(0, "<ut>") ? stUnit : stWord;
  auto flush = [&](TWordClass cls) {
    AddWord(TVtLWord(&FList, b, p - b, cls), -1);
    b = p;
  };
  // A special word at the end of the word run [b, p); see the scan below for how it continues.
  auto trySpecialWord = [&]() {
    if (!sw || sw->Count() == 0) return false;
    int q = b;
    while (q < p && !IsLetter(w[q].unicode())) ++q;
    if (q == p) return false;
    while (q > b && IsAsciiDigit(w[q - 1].unicode())) --q;
    int index = -1;
    if (!sw->Find(w.sliced(q, n - q), index)) return false;
    for (const char* prefix : kHostPrefixes)
      if (startsWith(q, prefix)) return false;
    const int e = q + int(sw->Items(index).FText.size());
    if (e < n && (IsLetterOrDigit(w[e].unicode()) || w[e] == u'@' || startsWith(e, "://"))) return false;
    if (q > b) AddWord(TVtLWord(&FList, b, q - b, wcWord), -1);
    TVtLWord special(&FList, q, e - q, wcOther);
    special.FFlags = sw->Items(index).FType;
    Words().push_back(special);
    b = e;
    if (e < p) return false;
    p = e;
    state = e < n && IsWhiteSpace(w[e].unicode()) ? stWhiteSpace : stWord;
    return true;
  };

  while (p < n) {
    switch (state) {
      case stWhiteSpace:
        if (IsWhiteSpace(w[p].unicode())) {
          ++p;
        } else {
          if (p > b) flush(wcWhiteSpace);
          state = stWord;
        }
        break;
      case stWord:
        if (startsWith(p, "<ut>")) {
          const int unitStart = p;
          if (p > b) {
            if (trySpecialWord()) {
              if (p > unitStart) break;  // the special word reached over the run's start
            } else if (p > b) {
              flush(wcWord);
            }
          }
          p += 4;
          state = stUnit;
        } else if (const int tagEnd = w[p] == u'<' ? tags.Parse(p) : p; tagEnd > p) {
          const int tagStart = p;
          if (p > b) {
            if (trySpecialWord()) {
              if (p > tagStart) break;  // the special word reached over the tag
            } else if (p > b) {
              flush(wcWord);
            }
          }
          AddWord(TVtLWord(&FList, tagStart, tagEnd - tagStart, wcTag), -1);
          b = p = tagEnd;
          state = stWord;
        } else if (IsWhiteSpace(w[p].unicode())) {
          if (p > b && trySpecialWord()) break;
          if (p > b) flush(wcWord);
          state = stWhiteSpace;
        } else {
          ++p;
        }
        break;
      case stUnit:
        if (startsWith(p, "</ut>")) {
          p += 5;
          flush(wcTag);
          state = stWord;
        } else {
          ++p;
        }
        break;
    }
  }
  if (p > b) {
    if (state == stWord) {
      if (!trySpecialWord() && p > b) flush(wcWord);
    } else {
      flush(state == stWhiteSpace ? wcWhiteSpace : wcTag);
    }
  }
}
