// Character classes, word flags and the run scanning shared by the tokenizer and the recognizers.

#include "lang/USegmentPrivate.h"

#include <QChar>

namespace vtl {

namespace {

// The word-flag group of a code unit at a position other than the first (see ComputeWordFlags).
std::uint16_t UnitGroup(std::uint16_t bits, char16_t c) {
  if (bits & cbLower) return wfLower;
  if (bits & cbUpper) return wfUpper;
  if (bits & cbPunct) return c == 0x00B7 ? 0 : wfPunctuation;
  if (bits & cbSeparator) return wfSeparator;
  if (bits & cbSymbol) return wfSymbol;
  return wfOther;
}

constexpr int kDirectFlagsLimit = 48;  // tokens up to this length are scanned directly

// rsScheme and rsIPLiteral are settled in the first switch, so the marks of kAuthority never reach
// them. The other sets share ASCII letters, digits and those marks, and the second switch adds
// what is their own. Percent escapes are left to ReadSet.
bool InSet(TRunSet set, char16_t c) {
  if (c >= 0x100) return false;
  const bool alnum = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
  switch (set) {
    case rsScheme: return alnum || c == u'+' || c == u'-' || c == u'.';
    case rsIPLiteral: return IsHexDigit(c) || c == u':';
    default: break;
  }
  static constexpr char16_t kAuthority[] = u"-._~!$&'()*+,;=";
  bool in = alnum;
  for (const char16_t* p = kAuthority; !in && *p; ++p) in = (*p == c);
  if (in) return true;
  switch (set) {
    case rsUserInfo: return c == u':';
    case rsPath: return c == u':' || c == u'@';
    case rsQuery: return c == u':' || c == u'@' || c == u'/' || c == u'?';
    default: return false;
  }
}

}  // namespace

std::uint16_t ComputeWordFlagsDirect(QStringView aToken, bool aApostrophes) {
  // wfHexa is assumed until a unit that is no hex digit clears it. "Abc" ends with wfCapitalized,
  // wfLower, wfHexa and wfXDigit; in "1A" the letter is not first, so it counts as wfUpper.
  std::uint16_t flags = wfHexa;
  bool allDigits = true;
  const qsizetype n = aToken.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = aToken[i].unicode();
    const std::uint16_t bits = CharBits(c);
    if (bits & cbHexDigit) flags |= wfXDigit;
    else flags &= std::uint16_t(~wfHexa);
    if (bits & cbAsciiDigit) {
      flags |= wfDigit;
      continue;
    }
    allDigits = false;
    std::uint16_t group = UnitGroup(bits, c);
    if (group == wfUpper && i == 0) group = wfCapitalized;
    flags |= group;
  }
  // Digits alone do not count as hexadecimal: "12" keeps just wfDigit. An empty token also arrives
  // with allDigits still true and ends without flags.
  if (allDigits) flags &= std::uint16_t(~(wfHexa | wfXDigit));
  if (!(flags & wfHexa)) flags &= std::uint16_t(~wfXDigit);
  // One unit, an apostrophe and no lower-case letter after it: "O'BRIEN" gets the flag, "O'Brien"
  // does not.
  if (n > 2 && aApostrophes && IsApostrophe(aToken[1].unicode())) {
    bool lower = false;
    for (qsizetype i = 2; i < n && !lower; ++i) lower = IsLower(aToken[i].unicode());
    if (!lower) flags |= wfUpperApostrophed;
  }
  return flags;
}

// ---- Next-occurrence tables ----------------------------------------------------------------------------

class TClassIndex {
public:
  enum TKey { kLower, kUpper, kDigit, kNonDigit, kNonHex, kPunct, kSeparator, kSymbol, kOther, kAt, kKeys };

  // Filled from the end: next holds the nearest position at or after i for each key, and row i is
  // a copy of it. The extra row at FSize stands for "none". For "a1@", row 0 gives 0 for kLower, 1
  // for kDigit, 2 for kAt and 3, the size, for kUpper.
  explicit TClassIndex(QStringView s) : FSize(int(s.size())), FNext(std::size_t(kKeys) * std::size_t(FSize + 1)) {
    int next[kKeys];
    for (int k = 0; k < kKeys; ++k) next[k] = FSize;
    Store(FSize, next);
    for (int i = FSize - 1; i >= 0; --i) {
      const char16_t c = s[i].unicode();
      const std::uint16_t bits = CharBits(c);
      if (bits & cbAsciiDigit) next[kDigit] = i;
      else next[kNonDigit] = i;
      if (!(bits & cbHexDigit)) next[kNonHex] = i;
      if (c == u'@') next[kAt] = i;
      if (!(bits & cbAsciiDigit)) {
        switch (UnitGroup(bits, c)) {
          case wfLower: next[kLower] = i; break;
          case wfUpper: next[kUpper] = i; break;
          case wfPunctuation: next[kPunct] = i; break;
          case wfSeparator: next[kSeparator] = i; break;
          case wfSymbol: next[kSymbol] = i; break;
          case wfOther: next[kOther] = i; break;
          default: break;
        }
      }
      Store(i, next);
    }
  }
  // The first position >= a with the key, or the text's size.
  int Next(TKey k, int a) const { return FNext[std::size_t(a) * kKeys + std::size_t(k)]; }
  bool Has(TKey k, int a, int b) const { return a < b && Next(k, a) < b; }

private:
  void Store(int i, const int* next) {
    for (int k = 0; k < kKeys; ++k) FNext[std::size_t(i) * kKeys + std::size_t(k)] = next[k];
  }
  // Must stay declared before FNext, whose size the constructor computes from it.
  int FSize;
  std::vector<int> FNext;
};

TScanText::TScanText(QStringView aText, bool aApostrophes) : s(aText), apostrophes(aApostrophes) {}
TScanText::~TScanText() = default;

// Built on first need, as it takes ten ints for each code unit. Filling FIndex changes the object
// even through a const call, so one TScanText serves one thread at a time.
const TClassIndex& TScanText::Index() const {
  if (!FIndex) FIndex = std::make_unique<TClassIndex>(s);
  return *FIndex;
}

bool TScanText::StartsWith(int p, int last, const char* lit) const { return MatchesAt(s, p, last, lit); }

// Both ways must give the same flags, so a change to ComputeWordFlagsDirect needs its counterpart
// here. Past the limit the cost no longer depends on the token's length, once the index exists.
std::uint16_t TScanText::WordFlags(int a, int b) const {
  if (b - a <= kDirectFlagsLimit) return ComputeWordFlagsDirect(s.sliced(a, b - a), apostrophes);
  using K = TClassIndex;
  const TClassIndex& x = Index();
  std::uint16_t flags = 0;
  if (IsUpper(at(a))) flags |= wfCapitalized;
  else if (IsLower(at(a))) flags |= wfLower;
  if (x.Has(K::kLower, a, b)) flags |= wfLower;
  // The first unit is left out, because a capital there gives wfCapitalized instead.
  if (x.Has(K::kUpper, a + 1, b)) flags |= wfUpper;
  if (x.Has(K::kDigit, a, b)) flags |= wfDigit;
  if (x.Has(K::kPunct, a, b)) flags |= wfPunctuation;
  if (x.Has(K::kSeparator, a, b)) flags |= wfSeparator;
  if (x.Has(K::kSymbol, a, b)) flags |= wfSymbol;
  if (x.Has(K::kOther, a, b)) flags |= wfOther;
  const bool allDigits = !x.Has(K::kNonDigit, a, b);
  if (!allDigits && !x.Has(K::kNonHex, a, b)) flags |= wfHexa | wfXDigit;
  if (apostrophes && IsApostrophe(at(a + 1)) && !x.Has(K::kLower, a + 2, b)) flags |= wfUpperApostrophed;
  return flags;
}

int TScanText::FindAt(int a, int b) const {
  if (b - a <= kDirectFlagsLimit) {
    while (a < b && at(a) != u'@') ++a;
    return a;
  }
  const int n = Index().Next(TClassIndex::kAt, a);
  // The table covers the whole text, so an @ at b or later counts as none.
  return n < b ? n : b;
}

int TScanText::ReadSet(TRunSet set, int p, int last) const {
  TRunMemo& memo = FRunMemo[set];
  // Any start inside a remembered run has the same end, so asking from each position in turn does
  // not rescan it. This holds within a percent escape too, since its hex digits are themselves
  // members of the sets that allow escapes. A different last could cut the run elsewhere, hence
  // the comparison.
  if (memo.last == last && memo.from <= p && p < memo.to) return memo.to;
  const bool percent = set != rsScheme && set != rsIPLiteral;
  const int from = p;
  while (p < last) {
    const char16_t c = at(p);
    if (InSet(set, c)) {
      ++p;
    } else if (percent && c == u'%' && p + 2 < last && IsHexDigit(at(p + 1)) && IsHexDigit(at(p + 2))) {
      p += 3;
    } else {
      break;
    }
  }
  memo = {from, p, last};
  return p;
}

}  // namespace vtl
