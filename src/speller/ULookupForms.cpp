// The other forms of a word that the check looks up before it reports the word or a piece of it.
#include "speller/ULookupForms.h"

#include "lang/UTextScan.h"

#include <algorithm>
#include <initializer_list>

namespace lookup {

namespace {

QStringView TextOf(QStringView aText, const TVtLWord& aWord) { return aText.sliced(aWord.FPos, aWord.FLen); }

// Both ends of aRange are inclusive, and the slice runs from the start of the first token to the
// end of the last, so symbols between the words stay in the text: the range over "e-mail" gives
// all six characters.
QStringView TextOf(QStringView aText, const TVtLWordArray& aWords, TTokenRange aRange) {
  const qsizetype from = aWords[aRange.First].FPos;
  const qsizetype to = aWords[aRange.Last].FPos + aWords[aRange.Last].FLen;
  return aText.sliced(from, to - from);
}

// Words and symbols standing together without white space form a run ("e-mail", "km/u").
bool InRun(const TVtLWord& aWord) { return aWord.FClass == wcWord || aWord.FClass == wcSymbol; }

bool IsSingle(QStringView aText, const TVtLWord& aWord, TWordClass aClass, QStringView aChars) {
  // The length is tested before the character, so a longer token that merely begins with one of
  // aChars doesn't match.
  return aWord.FClass == aClass && aWord.FLen == 1 && aChars.contains(aText[aWord.FPos]);
}

bool IsHyphen(QStringView aText, const TVtLWord& aWord) { return IsSingle(aText, aWord, wcSymbol, u"-"); }

// A word, or a special word that the tokenizer knows ("URL", "GNU").
bool IsWordOrSpecialWord(const TVtLWord& aWord) {
  // The flags are compared as a range here, so the answer depends on the order of the sw values
  // from swCountry to swProduct.
  return aWord.FClass == wcWord || (aWord.FClass == wcOther && aWord.FFlags >= swCountry && aWord.FFlags <= swProduct);
}

// ---- Brackets inside a word ----------------------------------------------------------------------------

bool IsBracket(QStringView aText, const TVtLWord& aWord) { return IsSingle(aText, aWord, wcPunctuation, u"()[]"); }

bool IsPieceWord(const TVtLWord& aWord) { return aWord.IsNormalWithNumbers(); }

bool InBracketWord(QStringView aText, const TVtLWord& aWord) { return IsPieceWord(aWord) || IsBracket(aText, aWord); }

// Whether a group, an opening bracket, one word and the matching closing bracket, starts at aAt and
// ends by aLast.
bool GroupAt(const TVtLWordArray& aWords, QStringView aText, std::size_t aAt, std::size_t aLast) {
  // aLast is inclusive and must be a valid index; testing it first keeps the two look-aheads
  // inside the array.
  if (aAt + 2 > aLast || !IsBracket(aText, aWords[aAt]) || !IsPieceWord(aWords[aAt + 1]) ||
      !IsBracket(aText, aWords[aAt + 2]))
    return false;
  const char16_t open = aText[aWords[aAt].FPos].unicode();
  // A closing bracket in the opening place gives 0 and so no group; a mixed pair such as "(o]"
  // fails on the comparison below.
  const char16_t close = open == u'(' ? u')' : open == u'[' ? u']' : 0;
  return close && aText[aWords[aAt + 2].FPos] == QChar(close);
}

// ---- Apostrophes ---------------------------------------------------------------------------------------

bool IsSingleVowel(char16_t c) {
  constexpr QStringView kVowels = u"aiouy\u00E1\u00E0\u00E9\u00E8\u00ED\u00F3\u00F2\u00FA";
  return kVowels.contains(QChar(c));
}

}  // namespace

// Counts the leading capitals of a word whose remaining letters are all lower case: "URLs" gives
// 3. "Word", with one capital, and "URL", with nothing after them, give 0, as does an empty word.
qsizetype CapitalHead(QStringView aWord) {
  qsizetype head = 0;
  while (head < aWord.size() && vtl::IsUpper(aWord[head].unicode())) ++head;
  if (head < 2 || head == aWord.size()) return 0;
  for (qsizetype i = head; i < aWord.size(); ++i)
    if (!vtl::IsLower(aWord[i].unicode())) return 0;
  return head;
}

// Puts the accent on a plain capital E that stands before an accented one: "Eén" becomes "Één". An
// empty string means that the word has no such form.
QString WithAccentedCapital(QStringView aWord) {
  if (aWord.size() < 2 || aWord[0] != u'E' || (aWord[1] != u'\u00E9' && aWord[1] != u'\u00C9')) return {};
  QString accented = aWord.toString();
  accented[0] = QChar(u'\u00C9');
  return accented;
}

// The token at aIndex is taken without a test, so the range holds at least that token; it then
// grows both ways until a token that is neither word nor symbol, or the end of the array.
TTokenRange RunAround(const TVtLWordArray& aWords, std::size_t aIndex) {
  TTokenRange run{aIndex, aIndex};
  while (run.First > 0 && InRun(aWords[run.First - 1])) --run.First;
  while (run.Last + 1 < aWords.size() && InRun(aWords[run.Last + 1])) ++run.Last;
  return run;
}

// Tries up to three spellings of the whole run: as written, with its first letter lowered, and all
// in lower case. The lowering is done here, so aKnown gets false for its second argument, which
// BracketWordKnown fills with whether the text may be lowered.
bool RunKnown(const TVtLWordArray& aWords, QStringView aText, TTokenRange aRun, const TKnownTest& aKnown) {
  const QString text = TextOf(aText, aWords, aRun).toString();
  if (aKnown(text, false)) return true;
  const TVtLWord& first = aWords[aRun.First];
  if (first.FClass == wcWord && (first.FFlags & wfCapitalized) && !(first.FFlags & wfUpper)) {
    QString lowered = text;
    // Capitals further on are kept, so "Mini-USB" is looked up as "mini-USB".
    lowered[0] = lowered[0].toLower();
    if (aKnown(lowered, false)) return true;
  }
  bool small = false;
  bool capital = false;
  // Symbols have no say in the case of the run. One word flagged wfLower is enough to rule out the
  // all-lower look-up.
  for (std::size_t i = aRun.First; i <= aRun.Last; ++i) {
    if (aWords[i].FClass != wcWord) continue;
    small = small || (aWords[i].FFlags & wfLower);
    capital = capital || (aWords[i].FFlags & (wfCapitalized | wfUpper));
  }
  return capital && !small && aKnown(text.toLower(), false);
}

// The two sides are judged independently, so one part can have a place on both: "uurs" in
// "24-uurs-formaat" is after a number and before a word.
THyphenPlace HyphenPlaceOf(const TVtLWordArray& aWords, QStringView aText, std::size_t aIndex) {
  THyphenPlace place;
  const std::size_t n = aWords.size();
  if (aIndex + 1 < n && IsHyphen(aText, aWords[aIndex + 1])) {
    // A hyphen that ends the text counts as standing for an omitted part, just as one before white
    // space or a comma does.
    if (aIndex + 2 == n) {
      place.BeforeOmitted = true;
    } else {
      const TVtLWord& next = aWords[aIndex + 2];
      place.BeforeWord = IsWordOrSpecialWord(next);
      place.BeforeOmitted = next.FClass == wcWhiteSpace || IsSingle(aText, next, wcPunctuation, u",");
    }
  }
  if (aIndex >= 2 && IsHyphen(aText, aWords[aIndex - 1])) {
    place.AfterWord = IsWordOrSpecialWord(aWords[aIndex - 2]);
    place.AfterNumber = aWords[aIndex - 2].FClass == wcNumber;
  }
  return place;
}

// Expects hyphen, space, "en" or "of", space and word right after aIndex: in "noorder- of
// zuiderbreedte", index 0 gives 5. Returning aIndex itself means no match, and the size test up
// front makes all five offsets valid. The conjunction must be in lower case.
std::size_t WordAfterOmitted(const TVtLWordArray& aWords, QStringView aText, std::size_t aIndex) {
  if (aIndex + 5 >= aWords.size() || !IsHyphen(aText, aWords[aIndex + 1])) return aIndex;
  const TVtLWord& conjunction = aWords[aIndex + 3];
  const QStringView word = TextOf(aText, conjunction);
  if (aWords[aIndex + 2].FClass != wcWhiteSpace || conjunction.FClass != wcWord || (word != u"en" && word != u"of") ||
      aWords[aIndex + 4].FClass != wcWhiteSpace || aWords[aIndex + 5].FClass != wcWord)
    return aIndex;
  return aIndex + 5;
}

qsizetype CapitalsBeforePluralS(QStringView aWord) {
  const qsizetype capitals = aWord.size() - 1;
  // For an empty word capitals is -1, so this returns before back() is called.
  if (capitals < 2 || aWord.back() != u's') return 0;
  for (qsizetype i = 0; i < capitals; ++i)
    if (!vtl::IsUpper(aWord[i].unicode())) return 0;
  return capitals;
}

TBracketWord BracketWordAround(const TVtLWordArray& aWords, QStringView aText, std::size_t aIndex) {
  TBracketWord word;
  std::size_t a = aIndex;
  std::size_t b = aIndex;
  while (a > 0 && InBracketWord(aText, aWords[a - 1])) --a;
  while (b + 1 < aWords.size() && InBracketWord(aText, aWords[b + 1])) ++b;
  // Read is set to the whole stretch of words and brackets even when no bracket word comes of it;
  // in that case Pieces stays empty and Last stays at aIndex.
  word.Read = {a, b};
  word.Last = aIndex;

  std::vector<TBracketWord::TPiece> pieces;
  bool group = false;
  bool outside = false;
  std::size_t k = a;
  // Brackets before the first piece stand around the word: "(perso(o)n)".
  while (k <= b && IsBracket(aText, aWords[k]) && !GroupAt(aWords, aText, k, b)) ++k;
  std::size_t last = k;
  while (k <= b) {
    if (IsPieceWord(aWords[k])) {
      pieces.push_back({k, false});
      outside = true;
      last = k++;
    } else if (GroupAt(aWords, aText, k, b)) {
      // The piece is the word inside the brackets, while last moves to the closing bracket.
      // "perso(o)n" gives pieces at tokens 0, 2 and 4, with the middle one marked as a group.
      pieces.push_back({k + 1, true});
      group = true;
      last = k + 2;
      k += 3;
    } else {
      // A bracket that opens no group: the word ends before it when only brackets follow.
      for (std::size_t j = k; j <= b; ++j)
        if (!IsBracket(aText, aWords[j])) return word;
      break;
    }
  }
  // A bracket word needs both a group and a piece outside it, so "(woord)" and a word without
  // brackets get no pieces.
  if (!group || !outside) return word;
  word.Pieces = std::move(pieces);
  word.Last = last;
  return word;
}

bool BracketWordKnown(const TBracketWord& aWord, const TVtLWordArray& aWords, QStringView aText,
                      const TKnownTest& aKnown) {
  const std::vector<TBracketWord::TPiece>& pieces = aWord.Pieces;
  if (pieces.empty()) return false;
  std::vector<std::size_t> groupOf(pieces.size(), 0);  // the group's number, for group pieces
  std::size_t groups = 0;
  for (std::size_t j = 0; j < pieces.size(); ++j)
    if (pieces[j].Group) groupOf[j] = groups++;
  // Coverage adds up over the readings: the word is known once each piece has been in some known
  // reading, even if other readings are unknown.
  std::vector<bool> covered(pieces.size(), false);
  std::size_t uncovered = pieces.size();

  // Looks up the reading made of the pieces that aIn takes; true once every piece is covered.
  auto reading = [&](const auto& aIn) {
    bool adds = false;
    // A reading that would cover nothing new is skipped without a look-up, which also drops one
    // that takes no pieces.
    for (std::size_t j = 0; j < pieces.size(); ++j) adds = adds || (aIn(j) && !covered[j]);
    if (!adds) return false;
    QString text;
    bool mayLower = true;
    for (std::size_t j = 0; j < pieces.size(); ++j) {
      if (!aIn(j)) continue;
      const TVtLWord& w = aWords[pieces[j].Token];
      text += TextOf(aText, w);
      // One piece that may not be lowered forbids it for the whole text.
      mayLower = mayLower && MayLowerCase(w.FFlags);
    }
    if (text.isEmpty() || !aKnown(text, mayLower)) return false;
    for (std::size_t j = 0; j < pieces.size(); ++j) {
      if (aIn(j) && !covered[j]) {
        covered[j] = true;
        --uncovered;
      }
    }
    return uncovered == 0;
  };

  // Each group in or out, all of them in first (the word with the brackets removed); with many
  // groups only all in and all out.
  constexpr std::size_t kMaxMixedGroups = 3;
  if (groups <= kMaxMixedGroups) {
    // Bit n of the mask puts group n in. With two groups the mask runs 3, 2, 1, 0; the test is
    // made before the decrement, so 0, all groups out, is still tried.
    for (std::size_t mask = std::size_t{1} << groups; mask-- > 0;)
      if (reading([&](std::size_t j) { return !pieces[j].Group || ((mask >> groupOf[j]) & 1); })) return true;
  } else if (reading([](std::size_t) { return true; }) || reading([&](std::size_t j) { return !pieces[j].Group; })) {
    return true;
  }

  // One group inside the word may stand in place of what follows it: "he(eft)bben".
  if (groups == 1) {
    const auto g = std::find_if(pieces.begin(), pieces.end(), [](const auto& p) { return p.Group; });
    const std::size_t at = static_cast<std::size_t>(g - pieces.begin());
    // For "he(eft)bben", "hebben" has covered the first and last pieces by now, and "heeft" covers
    // the group. A group at the start or end is left out: the pieces up to it would be the group
    // alone or the whole word, which was tried above.
    if (at > 0 && at + 1 < pieces.size() && reading([&](std::size_t j) { return j <= at; })) return true;
  }
  return false;
}

bool PeriodAfter(const TVtLWordArray& aWords, QStringView aText, std::size_t aIndex) {
  return aIndex + 1 < aWords.size() && IsSingle(aText, aWords[aIndex + 1], wcPunctuation, u".");
}

// Returns the index of the "s" when word, apostrophe and "s" stand together, otherwise aIndex. The
// neighbours on both sides are checked too, so that a piece of a longer joined text isn't taken
// for a word with its ending.
std::size_t ApostropheSAfter(const TVtLWordArray& aWords, QStringView aText, std::size_t aIndex) {
  if (aIndex + 2 >= aWords.size() || aWords[aIndex].FClass != wcWord) return aIndex;
  if (aIndex > 0) {
    const TVtLWord& before = aWords[aIndex - 1];
    if (InRun(before) || before.FClass == wcNumber || before.FClass == wcOther ||
        IsSingle(aText, before, wcPunctuation, u")]"))
      return aIndex;
  }
  if (!IsSingle(aText, aWords[aIndex + 1], wcPunctuation, vtl::kApostrophes)) return aIndex;
  // The "s" must be in lower case.
  if (!IsSingle(aText, aWords[aIndex + 2], wcWord, u"s")) return aIndex;
  if (aIndex + 3 < aWords.size()) {
    const TVtLWord& after = aWords[aIndex + 3];
    if (InRun(after) || after.FClass == wcNumber || after.FClass == wcOther) return aIndex;
  }
  return aIndex + 2;
}

bool ApostropheMayStand(QStringView aWord, std::uint16_t aFlags) {
  // The size test also lets an empty word through here, before back() is called on it.
  if (!(aFlags & wfLower) || (aFlags & wfDigit) || aWord.size() <= 1) return true;
  const char16_t last = QChar(aWord.back()).toLower().unicode();
  // A plain "e" is not in the vowel list, so "tante" is refused here just as "tafel" is, while
  // "auto" goes on to the pairs below. aWord has to end before the apostrophe, since these tests
  // look at its last letters.
  if (!IsSingleVowel(last)) return false;
  // Two vowel letters that are one sound take the "s" without an apostrophe: "niveaus", "jockeys".
  const QString end = aWord.right(2).toString().toLower();
  for (const char16_t* pair : {u"au", u"eu", u"ou", u"ei", u"ui", u"ay", u"ey", u"oy", u"uy"})
    if (end == QStringView(pair)) return false;
  return true;
}

}  // namespace lookup
