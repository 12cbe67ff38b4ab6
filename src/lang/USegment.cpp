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
    {u"(*", u"*)"}, {u"/*", u"*/"}, {u"(", u")"}, {u"[", u"]"},           {u"{", u"}"},
    {u"<", u">"},   {u"\"", u"\""}, {u"'", u"'"}, {u"\u00AB", u"\u00BB"},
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
    default: return first;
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
  static const char* const kWord[] = {"Capitalized",      "Upper",     "Lower",  "Digit", "XDigit",
                                      "Punctuation",      "Separator", "Symbol", "Hexa",  "Abbreviation",
                                      "UpperApostrophed", "Other"};
  static const char* const kEntities[] = {"IPv4", "URI", "Version", "FileName", "Extension", "XMLEntity"};
  static const char* const kTypes[] = {"Country", "Region", "City", "Acronym", "Name", "Organisation", "Product"};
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

void TVtLWordList::FromSegment(QStringView aSegment, TOptions aOptions, const TVtLSpecialWordList* aSpecialWordList) {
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

namespace {

// One scan of a working text: it cuts the text into white-space runs, word runs, tags and "<ut>"
// runs, and recognises special words at the end of word runs. The run being collected is
// [FRunStart, FPos); the state says what kind of run it is and doubles as its token class.
class TRunScan {
public:
  TRunScan(TVtLTokenizer& aTokenizer, QStringView aWorking, const TVtLSpecialWordList* aSpecialWords)
      : FTokenizer(aTokenizer),
        FText(aWorking),
        FEnd(TextEnd(aWorking)),
        FTags(aWorking, FEnd),
        FSpecialWords(aSpecialWords) {
    FState = FEnd > 0 && WhiteSpaceAt(0) ? stWhiteSpace : StartsWith(0, "<ut>") ? stUnit : stWord;
  }

  void Run() {
    while (FPos < FEnd) {
      switch (FState) {
        case stWhiteSpace: StepWhiteSpace(); break;
        case stWord: StepWord(); break;
        case stUnit: StepUnit(); break;
      }
    }
    Finish();
  }

private:
  enum TState { stWhiteSpace, stWord, stUnit };

  // The scan ends at the first U+0000: what follows gets no token.
  static int TextEnd(QStringView w) {
    const int size = int(w.size());
    int n = 0;
    while (n < size && w[n] != QChar(0)) ++n;
    return n;
  }

  bool StartsWith(int p, const char* lit) const { return MatchesAt(FText, p, FEnd, lit); }
  bool WhiteSpaceAt(int p) const { return IsWhiteSpace(FText[p].unicode()); }

  void Append(int aPos, int aLen, TWordClass aClass) {
    FTokenizer.AddWord(TVtLWord(&FTokenizer.List(), aPos, aLen, aClass), -1);
  }
  // The run so far becomes one token, and the next run starts here.
  void Flush(TWordClass aClass) {
    Append(FRunStart, FPos - FRunStart, aClass);
    FRunStart = FPos;
  }

  void StepWhiteSpace() {
    if (WhiteSpaceAt(FPos)) {
      ++FPos;
      return;
    }
    if (FPos > FRunStart) Flush(wcWhiteSpace);
    FState = stWord;
  }

  void StepWord() {
    const int p = FPos;
    if (StartsWith(p, "<ut>")) {
      if (EndWordRunAtMarkup()) return;
      FPos += 4;  // the run start stays at "<ut>", which opens the tag run
      FState = stUnit;
    } else if (const int tagEnd = FText[p] == u'<' ? FTags.Parse(p) : p; tagEnd > p) {
      if (EndWordRunAtMarkup()) return;
      Append(p, tagEnd - p, wcTag);
      FRunStart = FPos = tagEnd;
      FState = stWord;
    } else if (WhiteSpaceAt(p)) {
      if (EndWordRun()) return;
      FState = stWhiteSpace;
    } else {
      ++FPos;
    }
  }

  // The whole run from "<ut>" through "</ut>" is one tag token.
  void StepUnit() {
    if (StartsWith(FPos, "</ut>")) {
      FPos += 5;
      Flush(wcTag);
      FState = stWord;
    } else {
      ++FPos;
    }
  }

  // What is left at the end of the text; an unterminated "<ut>" run is a tag up to the end.
  void Finish() {
    if (FPos == FRunStart) return;
    if (FState == stWord) EndWordRun();
    else Flush(FState == stWhiteSpace ? wcWhiteSpace : wcTag);
  }

  // Ends the word run where a boundary is met: with a special word at its end, or as a word token.
  // True when a special word ended it; the scan then goes on from the position and state that the
  // special word left.
  bool EndWordRun() {
    if (FPos == FRunStart) return false;
    if (TrySpecialWord()) return true;
    if (FPos > FRunStart) Flush(wcWord);
    return false;
  }
  // EndWordRun before markup that starts at FPos. True when a special word reached over the
  // markup's start, so that the markup is not taken there.
  bool EndWordRunAtMarkup() {
    const int markup = FPos;
    return EndWordRun() && FPos > markup;
  }

  // A special word at the end of the run. The entry may reach beyond the run (over white space into
  // later words): then it succeeds and the scan continues behind it. When it ends inside the run it
  // fails after appending it, and the caller flushes the rest of the run as a word.
  bool TrySpecialWord() {
    if (!FSpecialWords || FSpecialWords->Count() == 0) return false;
    const int start = SpecialWordStart();
    if (start < 0) return false;
    int index = -1;
    const int end = MatchSpecialWord(start, index);
    if (end < 0) return false;
    AppendSpecialWord(start, end, index);
    FRunStart = end;
    if (end < FPos) return false;
    FPos = end;
    FState = end < FEnd && WhiteSpaceAt(end) ? stWhiteSpace : stWord;
    return true;
  }

  // Where a special word in the run may start: at its first letter, moved back over the ASCII
  // digits before it (an entry may begin with digits); -1 when the run holds no letter.
  int SpecialWordStart() const {
    int q = FRunStart;
    while (q < FPos && !IsLetter(FText[q].unicode())) ++q;
    if (q == FPos) return -1;
    while (q > FRunStart && IsAsciiDigit(FText[q - 1].unicode())) --q;
    return q;
  }

  // The end of the longest entry that the rest of the text from aStart begins with, its index in
  // aIndex; -1 when there is none, or when the text there is an address or the entry only the
  // beginning of a longer word.
  int MatchSpecialWord(int aStart, int& aIndex) const {
    if (!FSpecialWords->Find(FText.sliced(aStart, FEnd - aStart), aIndex)) return -1;
    for (const char* prefix : kHostPrefixes)
      if (StartsWith(aStart, prefix)) return -1;
    const int e = aStart + int(FSpecialWords->Items(aIndex).FText.size());
    if (e < FEnd && (IsLetterOrDigit(FText[e].unicode()) || FText[e] == u'@' || StartsWith(e, "://"))) return -1;
    return e;
  }

  // The run's text before the entry as a word, then the entry itself, classified by its type and
  // neither flagged nor split.
  void AppendSpecialWord(int aStart, int aEnd, int aIndex) {
    if (aStart > FRunStart) Append(FRunStart, aStart - FRunStart, wcWord);
    TVtLWord special(&FTokenizer.List(), aStart, aEnd - aStart, wcOther);
    special.FFlags = FSpecialWords->Items(aIndex).FType;
    FTokenizer.Words().push_back(special);
  }

  TVtLTokenizer& FTokenizer;
  const QStringView FText;
  const int FEnd;
  const TTagParser FTags;
  const TVtLSpecialWordList* const FSpecialWords;
  int FRunStart = 0;
  int FPos = 0;
  TState FState = stWord;
};

}  // namespace

void TVtLTokenizer::Scan(QStringView aWorking, const TVtLSpecialWordList* aSpecialWordList) {
  TRunScan(*this, aWorking, aSpecialWordList).Run();
}
