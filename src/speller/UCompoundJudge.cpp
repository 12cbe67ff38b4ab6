#include "speller/UCompoundJudge.h"

#include "lang/UHunSpell.h"
#include "lang/USegment.h"
#include "lang/UTextScan.h"

#include <array>

namespace {

// Compound parts are at least this long (as in the compound dictionary).
constexpr qsizetype kMinPart = 3;
// A part this long or shorter is short: two short words make a misspelt name as easily as a compound.
constexpr qsizetype kShortPart = 4;
// The judge remembers this many words at most, then starts afresh.
constexpr qsizetype kMaxVerdicts = 64 * 1024;
// Longer texts are neither judged nor remembered: no compound is that long.
constexpr qsizetype kMaxWordLength = 60;

// What an edit may put into a word: the letters of Dutch words, a hyphen, an apostrophe (never a
// space: two words are no typo of one).
constexpr std::array<char16_t, 33> kEditUnits = {u'a', u'b', u'c', u'd', u'e', u'f', u'g', u'h', u'i', u'j', u'k',
                                                 u'l', u'm', u'n', u'o', u'p', u'q', u'r', u's', u't', u'u', u'v',
                                                 u'w', u'x', u'y', u'z', u'é', u'ë', u'ï', u'ö', u'ü', u'-', u'\''};

// Whether aTest holds for some text one edit from aWord.
template <typename Test>
bool AnyEdit(QStringView aWord, const Test& aTest) {
  QString edit;
  edit.reserve(aWord.size() + 1);
  const qsizetype n = aWord.size();
  for (qsizetype i = 0; i <= n; ++i) {
    for (const char16_t unit : kEditUnits) {  // inserted before position i
      edit.clear();
      edit.append(aWord.first(i)).append(QChar(unit)).append(aWord.sliced(i));
      if (aTest(QStringView(edit))) return true;
    }
    if (i == n) break;
    edit.clear();
    edit.append(aWord.first(i)).append(aWord.sliced(i + 1));  // deleted
    if (!edit.isEmpty() && aTest(QStringView(edit))) return true;
    for (const char16_t unit : kEditUnits) {  // replaced
      if (aWord[i] == unit) continue;
      edit = aWord.toString();
      edit[i] = QChar(unit);
      if (aTest(QStringView(edit))) return true;
    }
    if (i + 1 < n && aWord[i] != aWord[i + 1]) {  // swapped with the next
      edit = aWord.toString();
      std::swap(edit[i], edit[i + 1]);
      if (aTest(QStringView(edit))) return true;
    }
  }
  return false;
}

// Two vowels that read as one sound where the parts meet, so that Dutch writes a hyphen between
// them ("zee-egel", "foto-effect", "menu-item").
bool VowelsCollide(QChar aLast, QChar aFirst) {
  QStringView follows;
  switch (aLast.unicode()) {
    case u'a': follows = u"aeiu"; break;
    case u'e':
    case u'é': follows = u"eiu"; break;
    case u'i': follows = u"eiju"; break;
    case u'o': follows = u"eiou"; break;
    case u'u': follows = u"iu"; break;
    default: return false;
  }
  return follows.contains(aFirst);
}

// The longest word of its own that begins aWord (and is shorter than it); 0 when none.
qsizetype LongestFirstWord(QStringView aWord, const TWordForms& aForms) {
  for (qsizetype n = aWord.size() - 1; n >= kMinPart; --n)
    if (aForms.IsWord(aWord.first(n))) return n;
  return 0;
}

// The length of the longest known part (a word in any case, or a stem) that begins aWord (and is
// shorter than it); 0 when none.
qsizetype LongestFirstPart(QStringView aWord, const TWordForms& aForms) {
  for (qsizetype n = aWord.size() - 1; n >= kMinPart; --n)
    if (aForms.IsPart(aWord.first(n))) return n;
  return 0;
}

// The length of the longest known part that ends aWord (and is shorter than it); 0 when none.
qsizetype LongestLastPart(QStringView aWord, const TWordForms& aForms) {
  for (qsizetype from = 1; from + kMinPart <= aWord.size(); ++from)
    if (aForms.IsPart(aWord.sliced(from))) return aWord.size() - from;
  return 0;
}

bool IsWordUnit(QChar c) { return vtl::IsLetter(c.unicode()) || c == u'-' || c == u'\''; }

// The word as the word forms spell it: "ij" for the ligature, "'" for U+2019.
QString Plain(const QString& aWord) {
  QString plain = aWord;
  plain.replace(QChar(0x0133), QStringLiteral("ij")).replace(QChar(0x0132), QStringLiteral("IJ"));
  plain.replace(QChar(0x2019), QChar(u'\''));
  return plain;
}

}  // namespace

TCompoundVerdict JudgeCompound(QStringView aWord, const TWordForms& aForms,
                               const std::function<bool(QStringView)>& aCompound) {
  using enum TCompoundVerdict;
  if (aWord.size() < 2 * kMinPart || aWord.size() > kMaxWordLength) return Rejected;
  if (!std::all_of(aWord.begin(), aWord.end(), IsWordUnit)) return Rejected;
  // A compound begins and ends with known parts: most unknown words fail here, before the
  // compound dictionary's much slower search.
  if (LongestFirstPart(aWord, aForms) == 0 || LongestLastPart(aWord, aForms) == 0 || !aCompound(aWord)) return Rejected;
  if (AnyEdit(aWord, [&](QStringView e) { return aForms.IsWord(e); })) return Rejected;

  const qsizetype first = LongestFirstWord(aWord, aForms);
  if (first > 0) {
    const QStringView front = aWord.first(first);
    const QStringView rest = aWord.sliced(first);
    const std::uint8_t marks = aForms.Find(front).Marks;
    if (marks & TWordForms::fmLinksWithS) {
      const bool linked = rest.size() > kMinPart && rest.front() == u's' &&
                          (aForms.IsPart(rest.sliced(1)) || aCompound(rest.sliced(1)));
      if (!linked) return Rejected;
    }
    if (VowelsCollide(front.back(), rest.front())) return Rejected;
    if (front.size() <= kShortPart && !(marks & TWordForms::fmBeginsCompounds)) {
      // A word the dictionary never puts in front, where one letter more makes one that it does:
      // a dropped letter is the likelier reading.
      QString longer;
      for (qsizetype i = 0; i <= front.size(); ++i) {
        for (const char16_t unit : kEditUnits) {
          longer.clear();
          longer.append(front.first(i)).append(QChar(unit)).append(front.sliced(i));
          const TWordForms::TEntry e = aForms.Find(longer);
          if (!e.Listed || (e.Marks & (TWordForms::fmName | TWordForms::fmCompoundPart)) ||
              !(e.Marks & TWordForms::fmBeginsCompounds))
            continue;
          if (aCompound(QString(longer).append(rest))) return Rejected;
        }
      }
    }
  }
  if (first <= kShortPart && LongestLastPart(aWord, aForms) <= kShortPart) {
    if (AnyEdit(aWord, [&](QStringView e) { return aForms.IsPart(e); })) return Rejected;
    return ShortParts;
  }
  return Accepted;
}

bool JudgeHyphenPart(QStringView aPart, lookup::THyphenPlace aPlace, const TWordForms& aForms) {
  // A lemma and the linking "s" it takes: "bestands" of "bestand".
  const auto linked = [&aForms](QStringView aFront, bool aAnyWord) {
    if (aFront.size() <= kMinPart || aFront.back() != u's') return false;
    const QStringView lemma = aFront.chopped(1);
    return aForms.IsWord(lemma) && (aAnyWord || (aForms.Find(lemma).Marks & TWordForms::fmLinksWithS));
  };
  if (aPlace.Front() && (linked(aPart, false) || aForms.IsHyphenFront(aPart))) return true;
  if (!aPlace.AfterNumber) return false;
  // After a number any word takes the "s": it names the measure the number counts ("24-uurs").
  if (aPlace.Front() && linked(aPart, true)) return true;
  for (qsizetype n = kMinPart + 1; n + kMinPart <= aPart.size(); ++n)
    if (linked(aPart.first(n), true) && aForms.IsWord(aPart.sliced(n))) return true;
  return false;
}

bool CompletedKnown(QStringView aFront, QStringView aCompleting, const TWordForms& aForms,
                    const std::function<bool(const QString&)>& aKnown) {
  // The end is a word of its own: a junction inside a compound end ("responsgegevens" read as
  // "re+sponsgegevens") would make anything known.
  for (qsizetype from = 1; from + kMinPart <= aCompleting.size(); ++from) {
    const QStringView end = aCompleting.sliced(from);
    if (aForms.IsWord(end) && aKnown(aFront.toString().append(end))) return true;
  }
  return false;
}

bool NearSpecialWord(QStringView aWord, const TVtLSpecialWordList& aSpecialWords) {
  int index = 0;
  return AnyEdit(aWord, [&](QStringView e) {
    if (aSpecialWords.BinarySearch(e, index)) return true;
    const QString capitalised = e.first(1).toString().toUpper().append(e.sliced(1));
    return aSpecialWords.BinarySearch(capitalised, index);
  });
}

// ---- TCompoundJudge -------------------------------------------------------------------------------------

TCompoundJudge::TCompoundJudge(const QString& aLang, const QString& aDictPath, const QString& aLibPath)
    : FLang(aLang), FDictPath(aDictPath), FLibPath(aLibPath) {}

TCompoundJudge::~TCompoundJudge() { WaitForLoading(); }

void TCompoundJudge::WaitForLoading() {
  if (FLoading.valid()) FLoading.wait();
}

void TCompoundJudge::StartLoading() {
  std::call_once(FStartOnce, [this] {
    try {
      FLoading = std::async(std::launch::async, [this] { Load(); });
    } catch (const std::system_error&) {
      // No thread to spare: the first question loads the files.
    }
  });
}

bool TCompoundJudge::Load() {
  std::call_once(FLoadOnce, [this] {
    auto dict = std::make_unique<THunSpell>(FLang + QStringLiteral("-compounds"), FDictPath, FLibPath);
    // Without its files the option accepts nothing; the check goes on as without it.
    if (!FForms.LoadFromFile(dict->ActualDictPath() + FLang + QStringLiteral(".forms")) || FForms.IsEmpty()) return;
    if (!dict->LoadQuietly()) return;
    FDict = std::move(dict);
    FLoaded = true;
  });
  return FLoaded;
}

TCompoundVerdict TCompoundJudge::Verdict(const QString& aWord) {
  {
    const std::lock_guard guard(FAnswersLock);
    const auto it = FVerdicts.constFind(aWord);
    if (it != FVerdicts.constEnd()) return it.value();
  }
  const TCompoundVerdict verdict = JudgeCompound(aWord, FForms, [this](QStringView aText) {
    const std::lock_guard guard(FDictLock);
    return FDict->CheckText(aText);
  });
  const std::lock_guard guard(FAnswersLock);
  if (FVerdicts.size() >= kMaxVerdicts) FVerdicts.clear();
  FVerdicts.insert(aWord, verdict);
  return verdict;
}

bool TCompoundJudge::Accepts(const QString& aWord, const TVtLSpecialWordList* aSpecialWords) {
  if (aWord.size() < 2 * kMinPart || aWord.size() > kMaxWordLength) return false;
  const QString low = aWord.toLower();
  // Only a word in lower case, or capitalised: other capitals are not a compound's.
  if (aWord.sliced(1) != low.sliced(1)) return false;
  if (!Load()) return false;
  const QString word = Plain(low);
  const TCompoundVerdict verdict = Verdict(word);
  if (verdict != TCompoundVerdict::ShortParts) return verdict == TCompoundVerdict::Accepted;
  if (!aSpecialWords) return true;
  {
    const std::lock_guard guard(FAnswersLock);
    const auto it = FNearSpecialWords.constFind(word);
    if (it != FNearSpecialWords.constEnd()) return !it.value();
  }
  const bool near = NearSpecialWord(word, *aSpecialWords);
  const std::lock_guard guard(FAnswersLock);
  if (FNearSpecialWords.size() >= kMaxVerdicts) FNearSpecialWords.clear();
  FNearSpecialWords.insert(word, near);
  return !near;
}

bool TCompoundJudge::AcceptsHyphenPart(const QString& aPart, lookup::THyphenPlace aPlace) {
  if (aPart.size() < kMinPart || aPart.size() > kMaxWordLength) return false;
  const QString low = aPart.toLower();
  if (aPart.sliced(1) != low.sliced(1) || !Load()) return false;
  return JudgeHyphenPart(Plain(low), aPlace, FForms);
}

bool TCompoundJudge::AcceptsCompleted(const QString& aFront, const QString& aCompleting,
                                      const std::function<bool(const QString&)>& aKnown) {
  return aCompleting.size() <= kMaxWordLength && Load() && CompletedKnown(aFront, Plain(aCompleting), FForms, aKnown);
}

void TCompoundJudge::ForgetSpecialWords() {
  const std::lock_guard guard(FAnswersLock);
  FNearSpecialWords.clear();
}
