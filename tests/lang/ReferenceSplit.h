#pragma once
// A plain, recursive model of how a word token is split: every split inserts the cut-off part
// right after the token and processes it at once, and every pass visits the tokens from the
// token's index to the end of the list. Slow on purpose; the tests and the tokenizer fuzzer
// compare the real splitting (which works from a work list) against it on short texts.

#include "lang/USegment.h"
#include "lang/USegmentPrivate.h"

#include <vector>

namespace refsplit {

inline int IsEnclosed(QStringView s, int first, int last) {
  static const char16_t* const kOpen[] = {u"(*", u"/*", u"(", u"[", u"{", u"<", u"\"", u"'", u"\u00AB"};
  static const char16_t* const kClose[] = {u"*)", u"*/", u")", u"]", u"}", u">", u"\"", u"'", u"\u00BB"};
  const int n = last - first;
  for (int i = 0; i < 9; ++i) {
    const QString open = QString::fromUtf16(kOpen[i]);
    const QString close = QString::fromUtf16(kClose[i]);
    const int m = int(open.size());
    if (2 * m >= n) return 0;
    if (s.sliced(first, n).startsWith(open)) {
      if (s.sliced(first, n).endsWith(close)) return m;
      if (m < 2) return 0;
    }
  }
  return 0;
}

inline int AddWord(std::vector<TVtLWord>& list, QStringView s, TVtLWord w, int index);

inline void Split(std::vector<TVtLWord>& list, QStringView s, int j, int k) {
  const int end = list[j].FPos + list[j].FLen;
  list[j].FLen = k - list[j].FPos;
  list[j].SetFlags(s);
  AddWord(list, s, TVtLWord(list[j].FWordList, k, end - k, wcWord), j + 1);
}

inline void Pass(std::vector<TVtLWord>& list, QStringView s, int pass, int j) {
  TVtLWord& t = list[j];
  const int first = t.FPos;
  const int last = t.FPos + t.FLen;
  TWordClass kind = wcWord;
  std::uint16_t flags = 0;
  switch (pass) {
    case 1: {
      const int r = Recognize(s, first, last, kind, t.FWordList, flags);
      if (first < r && r < last) Split(list, s, j, r);
      break;
    }
    case 2:
      if (t.FLen > 2) {
        if (const int m = IsEnclosed(s, first, last)) {
          t.FLen = m;
          t.SetFlags(s);
          const TVtLWordList* owner = t.FWordList;
          AddWord(list, s, TVtLWord(owner, last - m, m, wcWord), j + 1);
          AddWord(list, s, TVtLWord(owner, first + m, last - m - (first + m), wcWord), j + 1);
        }
      }
      break;
    case 3:
      for (int k = first; k < last - 1 && vtl::IsBreak(s[k].unicode());) {
        ++k;
        if (Recognize(s, k, last, kind, t.FWordList, flags) > k) {
          Split(list, s, j, k);
          break;
        }
      }
      break;
    case 4:
      if (vtl::IsBreak(s[first].unicode())) Split(list, s, j, first + 1);
      break;
    case 5:
      for (int k = first; k < last; ++k)
        if (vtl::IsBreak(s[k].unicode())) {
          Split(list, s, j, k);
          break;
        }
      break;
  }
}

// An address in angle brackets: '<' and '>' become symbols around one URI token.
inline bool SplitBracketedAddress(std::vector<TVtLWord>& list, QStringView s, int index) {
  TVtLWord& t = list[index];
  const bool apostrophes = t.FWordList && t.FWordList->Options().Contains(opNonBreakableApostrophes);
  const int first = t.FPos, last = t.FPos + t.FLen;
  const int close = vtl::MatchBracketedAddress(vtl::TScanText(s, apostrophes), first, last);
  if (close == first) return false;
  const TVtLWordList* owner = t.FWordList;
  t.FLen = 1;
  t.SetFlags(s);
  TVtLWord uri(owner, first + 1, close - first - 1, wcOther);
  uri.FFlags = ecURI;
  list.insert(list.begin() + index + 1, uri);
  AddWord(list, s, TVtLWord(owner, close, last - close, wcWord), index + 2);
  return true;
}

inline int AddWord(std::vector<TVtLWord>& list, QStringView s, TVtLWord w, int index) {
  w.SetFlags(s);
  if (index < 0) index = int(list.size());
  list.insert(list.begin() + index, w);
  if (!list[index].Breakable()) return index;
  if (SplitBracketedAddress(list, s, index)) return index;
  for (int pass = 1; pass <= 5; ++pass)
    for (int j = index; j < int(list.size()); ++j)
      if (list[j].Breakable()) Pass(list, s, pass, j);
  return index;
}

}  // namespace refsplit
