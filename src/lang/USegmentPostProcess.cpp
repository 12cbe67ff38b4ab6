// The refinement passes over a finished scan: final punctuation, single punctuation and symbols,
// abbreviations, paragraph ends, elided words and special words.

#include "lang/USegmentPrivate.h"

using namespace vtl;

namespace {

// The tokens of a pass that joins neighbours. Joined tokens are marked dead and dropped at the end,
// so that a long text with many joins stays linear; "the next token" always means the next live one.
class TJoinView {
public:
  explicit TJoinView(TVtLWordArray& aWords) : FWords(aWords), FNext(aWords.size()), FPrev(aWords.size()) {
    for (std::size_t i = 0; i < aWords.size(); ++i) {
      FNext[i] = int(i) + 1 < Count() ? int(i) + 1 : -1;
      FPrev[i] = int(i) - 1;
    }
  }
  ~TJoinView() { Compact(); }

  int Count() const { return int(FWords.size()); }
  TVtLWord& operator[](int i) { return FWords[std::size_t(i)]; }
  // The next live index after the live index i, or -1.
  int Next(int i) const { return FNext[std::size_t(i)]; }
  void Kill(int i) {
    const int prev = FPrev[std::size_t(i)];
    const int next = FNext[std::size_t(i)];
    if (prev >= 0) FNext[std::size_t(prev)] = next;
    if (next >= 0) FPrev[std::size_t(next)] = prev;
    FWords[std::size_t(i)].FLen = -1;  // marks the token for Compact
  }

private:
  void Compact() {
    std::size_t out = 0;
    for (std::size_t i = 0; i < FWords.size(); ++i)
      if (FWords[i].FLen >= 0) FWords[out++] = FWords[i];
    FWords.resize(out);
  }
  TVtLWordArray& FWords;
  std::vector<int> FNext;
  std::vector<int> FPrev;
};

bool IsSingle(QStringView s, const TVtLWord& w, TWordClass cls, const char16_t* chars) {
  if (w.FClass != cls || w.FLen != 1) return false;
  const char16_t c = s[w.FPos].unicode();
  for (; *chars; ++chars)
    if (*chars == c) return true;
  return false;
}

bool IsSkippable(const TVtLWord& w) { return w.FClass == wcWhiteSpace || w.FClass == wcTag; }

// A: a final punctuation mark of the last non-white-space token stands alone.
void DetachFinalPunctuation(TVtLTokenizer& tk, QStringView s) {
  TVtLWordArray& words = tk.Words();
  int i = int(words.size()) - 1;
  while (i >= 1 && words[std::size_t(i)].FClass == wcWhiteSpace) --i;
  if (i < 1) return;
  TVtLWord& w = words[std::size_t(i)];
  if (w.FClass == wcSymbol || w.FClass == wcOther || w.FLen < 2) return;
  const int last = w.FPos + w.FLen - 1;
  if (!IsPunct(s[last].unicode())) return;
  w.FLen -= 1;
  tk.SetFlags(w);
  tk.AddWord(TVtLWord(&tk.List(), last, 1, wcWord), i + 1);
}

// B: words made only of punctuation, or only of symbols.
void ReclassifySingles(TVtLTokenizer& tk) {
  for (TVtLWord& w : tk.Words()) {
    if (w.FClass != wcWord) continue;
    if (w.FFlags == wfPunctuation) w.FClass = wcPunctuation;
    else if (w.FFlags == wfSymbol) w.FClass = wcSymbol;
    else continue;
    tk.SetFlags(w);
  }
}

bool IsAbbreviationCandidate(const TVtLWord& w) {
  if (w.FClass != wcWord || w.FLen > 5 || (w.FFlags & 0x00A8)) return false;
  const bool upper = w.FFlags & wfUpper;
  return ((w.FFlags & wfLower) && !upper) || ((w.FFlags & wfCapitalized) && !upper);
}

// The first live index from i on (i itself included) that is neither white space nor a tag.
int SkipSkippable(TJoinView& v, int i) {
  while (i >= 0 && IsSkippable(v[i])) i = v.Next(i);
  return i;
}

bool JoinsAfterPeriod(TJoinView& v, QStringView s, int dot) {
  int j = v.Next(dot);
  while (j >= 0 && v[j].FClass == wcTag) j = v.Next(j);
  if (j < 0) return false;
  const TVtLWord& tj = v[j];
  if (IsSingle(s, tj, wcPunctuation, u")]}")) return SkipSkippable(v, v.Next(j)) >= 0;
  if (IsSingle(s, tj, wcPunctuation, u",.:;")) return true;
  if (tj.FClass != wcWhiteSpace) return false;
  const int k = SkipSkippable(v, j);
  if (k < 0) return false;
  const TVtLWord& tk = v[k];
  if (tk.FClass == wcWord) return !(tk.FFlags & wfCapitalized);
  if (!IsSingle(s, tk, wcPunctuation, u"([{")) return false;
  const int after = v.Next(k);
  if (after < 0) return false;
  const TVtLWord& ta = v[after];
  return ta.FClass == wcWord && (ta.FFlags & wfUpper) && !(ta.FFlags & wfCapitalized);
}

// C: a short word and the period after it form an abbreviation when the text goes on in a way
// that does not start a new sentence.
void JoinAbbreviations(TVtLTokenizer& tk, QStringView s) {
  TJoinView v(tk.Words());
  for (int i = v.Count() - 3; i >= 0; --i) {
    if (!IsAbbreviationCandidate(v[i])) continue;
    const int dot = v.Next(i);
    if (dot < 0 || !IsSingle(s, v[dot], wcPunctuation, u".")) continue;
    if (!JoinsAfterPeriod(v, s, dot)) continue;
    v[i].FLen += 1;
    tk.SetFlags(v[i]);
    v[i].FFlags |= wfAbbreviation;
    v.Kill(dot);
  }
}

// D: the white space after a period, or a final period, ends a paragraph.
void MarkParagraphEnds(TVtLTokenizer& tk, QStringView s) {
  TVtLWordArray& words = tk.Words();
  const std::size_t n = words.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (!IsSingle(s, words[i], wcPunctuation, u".")) continue;
    std::size_t j = i + 1;
    while (j < n && words[j].FClass == wcWhiteSpace) ++j;
    if (j > i + 1) words[j - 1].FExtraFlags |= efParagraphEnd;
    else if (i + 1 == n) words[i].FExtraFlags |= efParagraphEnd;
  }
}

// E: words elided with an apostrophe stay whole.
void JoinApostrophes(TVtLTokenizer& tk, QStringView s) {
  TJoinView v(tk.Words());
  for (int i = v.Count() - 3; i >= 0; --i) {
    const int mark = v.Next(i);
    const int rest = mark < 0 ? -1 : v.Next(mark);
    if (rest < 0) continue;
    if (v[i].FClass != wcWord || v[rest].FClass != wcWord) continue;
    if (!IsSingle(s, v[mark], wcPunctuation, kApostrophes)) continue;
    const bool restUpper = (v[rest].FFlags & wfCapitalized) && !(v[rest].FFlags & wfLower);
    v[i].FLen = v[rest].FPos + v[rest].FLen - v[i].FPos;
    tk.SetFlags(v[i]);
    if (restUpper) v[i].FFlags |= wfUpperApostrophed;
    v.Kill(mark);
    v.Kill(rest);
  }
}

// F: words that are special words as a whole.
void MarkSpecialWords(TVtLTokenizer& tk, QStringView s, const TVtLSpecialWordList& list) {
  if (list.Count() == 0) return;
  for (TVtLWord& w : tk.Words()) {
    if (w.FClass != wcWord || w.FLen <= 1 || !list.HasEntryStartingWith(s[w.FPos].unicode())) continue;
    int index = -1;
    if (!list.BinarySearch(s.sliced(w.FPos, w.FLen), index)) continue;
    w.FClass = wcOther;
    w.FFlags = list.Items(index).FType;
  }
}

}  // namespace

void TVtLWordList::PostProcess(QStringView aSegment, const TVtLSpecialWordList* aSpecialWordList) {
  if (FWords.empty()) return;
  // Every token must lie inside the text; a caller's own list is left alone otherwise.
  const TVtLWord& last = FWords.back();
  if (last.FPos < 0 || last.FLen < 0 || last.FPos > aSegment.size() - last.FLen) return;
  TVtLTokenizer tk(*this, aSegment);
  DetachFinalPunctuation(tk, aSegment);
  ReclassifySingles(tk);
  JoinAbbreviations(tk, aSegment);
  MarkParagraphEnds(tk, aSegment);
  if (FOptions.Contains(opNonBreakableApostrophes)) JoinApostrophes(tk, aSegment);
  if (aSpecialWordList) MarkSpecialWords(tk, aSegment, *aSpecialWordList);
}
