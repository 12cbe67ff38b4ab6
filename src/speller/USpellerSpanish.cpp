// The speller check of one segment pair.
#include "speller/USpellerSpanish.h"

#include "lang/UHunSpell.h"
#include "lang/USegment.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "speller/UAddendumFiles.h"
#include "speller/UCompoundJudge.h"
#include "speller/ULookupForms.h"

#include <QFileInfo>
#include <QHash>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <optional>

namespace {

// How many distinct looked-up texts the speller remembers (a few megabytes at most). A long run
// over many distinct words starts afresh when the memo is full.
constexpr qsizetype kMaxKnownEntries = 128 * 1024;
// Longer texts are not remembered: no dictionary word is that long, and the memo stays small.
constexpr qsizetype kMaxKnownLength = 100;
// Further dictionary handles need a core to open on beside the check's threads and the host's.
constexpr int kCoresForMoreDictionaries = 6;
TSpellerSpanish::TMoreDictionaries gMoreDictionaries = TSpellerSpanish::TMoreDictionaries::Automatic;

// The segments that the check passes over without reading them.
bool SkipsSegment(QStringView aSource, QStringView aTarget, TZVSpellerOptions aOptions) {
  return aOptions.Contains(CZvsoExcludeSegmentsWithSimilarSource) && IsSimilarSegment(aSource, aTarget);
}

bool IsBlank(QChar c) { return c.unicode() < 33; }

QStringView TrimTrailingBlanks(QStringView s) {
  while (!s.isEmpty() && IsBlank(s.back())) s.chop(1);
  return s;
}

QStringView TrimLeadingBlanks(QStringView s) {
  while (!s.isEmpty() && IsBlank(s.front())) s = s.sliced(1);
  return s;
}

// The whole words of a source text, for the options that accept a word found in the source. A
// word made only of letters stands whole in the source exactly where a maximal run of letters
// equals it, so its first such run answers FindWholeWord at once; the index is built on the first
// question, so that many words asked about a long source cost one pass over it.
class TSourceWords {
public:
  explicit TSourceWords(QStringView aSource) : FSource(aSource) {}

  bool Find(QStringView aWord, int& aPos) {
    const auto letter = [](QChar c) { return vtl::IsLetter(c.unicode()); };
    if (aWord.isEmpty() || !std::all_of(aWord.begin(), aWord.end(), letter)) return FindWholeWord(aWord, FSource, aPos);
    if (!FBuilt) Build();
    const auto it = FFirst.constFind(aWord.toString());
    aPos = it == FFirst.constEnd() ? 0 : it.value();
    return aPos != 0;
  }

private:
  void Build() {
    FBuilt = true;
    const qsizetype n = FSource.size();
    for (qsizetype i = 0; i < n;) {
      if (!vtl::IsLetter(FSource[i].unicode())) {
        ++i;
        continue;
      }
      qsizetype end = i + 1;
      while (end < n && vtl::IsLetter(FSource[end].unicode())) ++end;
      int& first = FFirst[FSource.sliced(i, end - i).toString()];
      if (first == 0) first = static_cast<int>(i + 1);  // a later run keeps the first position
      i = end;
    }
  }

  QStringView FSource;
  bool FBuilt = false;
  QHash<QString, int> FFirst;  // 1-based position of the first run of each text
};

// The special words may live in a file that exists but cannot be read: it then counts as missing,
// like a file that is not there, rather than stopping the whole check.
void LoadInto(TVtLSpecialWordList& aList, const QString& aFileName, bool aIsAddendum) {
  try {
    aList.LoadFromFile(aFileName, aIsAddendum);
  } catch (const EVtLFileError& e) {
    qCDebug(platform::lcSpeller) << "Special words not read:" << QString::fromStdString(e.what());
  }
}

// A target read into words ahead of its check.
class TPreparedWords final : public TPreparedSegment {
public:
  TPreparedWords() = default;
  TPreparedWords(QStringView aTarget, const TVtLSpecialWordList* aSpecialWords)
      : Words(aTarget, {opCleanAllRTFEscapedChars}, aSpecialWords) {}
  const TVtLWordList Words;
};

}  // namespace

bool IsSimilarSegment(QStringView aSource, QStringView aTarget) {
  QStringView source = TrimTrailingBlanks(aSource);
  QStringView target = TrimTrailingBlanks(aTarget);
  if (source == target) return true;
  source = TrimLeadingBlanks(source);
  target = TrimLeadingBlanks(target);
  if (source.size() != target.size()) return false;
  for (qsizetype i = 0; i < source.size(); ++i)
    if (source[i] != target[i] &&
        (vtl::IsLetterOrDigit(source[i].unicode()) || vtl::IsLetterOrDigit(target[i].unicode())))
      return false;
  return true;
}

// ---- TSpellerSpanish ------------------------------------------------------------------------------------

TSpellerSpanish::TSpellerSpanish() : TSpellerSpanish(nullptr) {}

TSpellerSpanish::TSpellerSpanish(TVtAddendumFilesList* aAddendumFilesList)
    : FDict(std::make_unique<THunSpell>(QStringLiteral("nl_NL"), QString(), QStringLiteral("."))),
      FCompounds(std::make_unique<TCompoundJudge>(FDict->Lang(), FDict->DictPath(), FDict->LibPath())),
      FAddendumFiles(aAddendumFilesList),
      FKnown(kMaxKnownEntries) {
  FSpecialWordsFile = platform::ModuleDir() + FDict->Lang() + QLatin1String(".zvsw");
}

TSpellerSpanish::~TSpellerSpanish() = default;

bool TSpellerSpanish::Enabled() { return !NoDictionary(); }

void TSpellerSpanish::ReloadSpecialWords() {
  FSpecialWords.reset();
  auto list = std::make_unique<TVtLSpecialWordList>();
  LoadInto(*list, FSpecialWordsFile, false);
  // The addenda are read from their files, not from the lines in memory. Without a folder there
  // are no addendum files.
  if (FAddendumFiles && !FAddendumFiles->BaseDir().isEmpty()) {
    FAddendumFiles->Refresh();
    for (int i = 0; i < FAddendumFiles->AddendumCount(); ++i) {
      const TVtAddendumFile* addendum = FAddendumFiles->GetAddendum(i);
      if (!addendum->IsActive()) continue;
      const QString fileName = addendum->FileName();
      if (QFileInfo(fileName).isFile()) LoadInto(*list, fileName, true);
    }
  }
  FSpecialWords = std::move(list);
  FCompounds->ForgetSpecialWords();
}

bool TSpellerSpanish::PrepareConcurrentCheck() {
  const std::lock_guard guard(FDictLock);
  if (!FDict->Load() || gMoreDictionaries == TMoreDictionaries::Never) return true;
  // Copies of what opening takes, not of the speller: the pool may outlive nothing of it.
  TDictionaryPool::TOpenHandle open = [lang = FDict->Lang(), dictPath = FDict->DictPath(), libPath = FDict->LibPath()] {
    auto handle = std::make_unique<THunSpell>(lang, dictPath, libPath);
    return handle->LoadQuietly() ? std::move(handle) : nullptr;
  };
  if (gMoreDictionaries == TMoreDictionaries::AllAtOnce) FPool.GrowNow(open);
  else if (QThread::idealThreadCount() >= kCoresForMoreDictionaries) FPool.StartGrowing(std::move(open));
  return true;
}

void TSpellerSpanish::EndConcurrentCheck() {
  FPool.StopGrowing();
  // No thread of the pass outlives it: the compound files may have started loading in Prepare.
  FCompounds->WaitForLoading();
}

void TSpellerSpanish::SetMoreDictionariesForTesting(TMoreDictionaries aMode) { gMoreDictionaries = aMode; }

void TSpellerSpanish::StartLoadingDictionary(std::function<void()> aThen) {
  const std::lock_guard guard(FDictLock);
  FDict->StartLoading(std::move(aThen));
}

bool TSpellerSpanish::ServesAgain() {
  const std::lock_guard guard(FDictLock);
  return FDict->OpenAndCurrent();
}

bool TSpellerSpanish::IsKnown(QString text) {
  vtl::UseAsciiApostrophes(text);  // copies only a text that holds one
  if (const int remembered = FKnown.Find(text); remembered >= 0) return remembered != 0;
  bool known = false;
  bool final = false;
  AskDictionary(text, known, final);
  if (final && text.size() <= kMaxKnownLength) FKnown.Insert(text, known);
  return known;
}

bool TSpellerSpanish::IsKnownInCase(const QString& aText, bool aMayLower) {
  if (IsKnown(aText)) return true;
  if (!aMayLower) return false;
  const QString low = aText.toLower();
  return low != aText && IsKnown(low);
}

bool TSpellerSpanish::IsKnownWord(const QString& aWord, std::uint16_t aFlags) {
  const bool mayLower = lookup::MayLowerCase(aFlags);
  if (IsKnownInCase(aWord, mayLower)) return true;
  if (const QString accented = lookup::WithAccentedCapital(aWord);
      !accented.isEmpty() && IsKnownInCase(accented, mayLower))
    return true;
  const qsizetype head = mayLower ? 0 : lookup::CapitalHead(aWord);
  return head > 0 && IsKnownInCase(aWord.left(head), true) && IsKnown(aWord.toLower());
}

bool TSpellerSpanish::IsKnownHyphenPart(const TVtLWordList& aWords, QStringView aText, std::size_t aIndex,
                                        const QString& aPart) {
  const TVtLWordArray& words = aWords.Words();
  const lookup::THyphenPlace place = lookup::HyphenPlaceOf(words, aText, aIndex);
  const bool mayLower = lookup::MayLowerCase(words[aIndex].FFlags);
  // Known with its hyphen ("aanvals-"), where a hyphen follows.
  if (place.Front() && IsKnownInCase(aPart + u'-', mayLower)) return true;
  // Before an omitted part, known with the end of the word that completes it: "noorder- of
  // zuiderbreedte" stands for "noorderbreedte".
  if (const std::size_t after = lookup::WordAfterOmitted(words, aText, aIndex);
      after != aIndex && FCompounds->AcceptsCompleted(aPart, words[after].GetText(aText).toLower(),
                                                      [&](const QString& t) { return IsKnownInCase(t, mayLower); }))
    return true;
  // Capitals with a plural "s" after a hyphen ("sessie-IDs"), when the capitals are known.
  if (const qsizetype capitals = place.AfterWord ? lookup::CapitalsBeforePluralS(aPart) : 0;
      capitals > 0 && IsKnownInCase(aPart.first(capitals), false))
    return true;
  return (place.Front() || place.AfterNumber) && FCompounds->AcceptsHyphenPart(aPart, place);
}

void TSpellerSpanish::AskDictionary(const QString& aText, bool& aKnown, bool& aFinal) {
  // The first handle when it is free, else a free further one, else the first once it is free.
  if (FDictLock.try_lock()) {
    const std::lock_guard guard(FDictLock, std::adopt_lock);
    AskFirstHandle(aText, aKnown, aFinal);
    return;
  }
  if (FPool.TryAnswer(aText, aKnown, aFinal)) return;
  const std::lock_guard guard(FDictLock);
  AskFirstHandle(aText, aKnown, aFinal);
}

void TSpellerSpanish::AskFirstHandle(const QString& aText, bool& aKnown, bool& aFinal) {
  const auto start = std::chrono::steady_clock::now();
  aKnown = FDict->CheckText(aText);
  // Only the answers of an open dictionary are final.
  aFinal = FDict->Status() == THunSpell::stLoaded;
  FPool.AddBusy(std::chrono::steady_clock::now() - start);
}

int TSpellerSpanish::Check(const TSegmentData& aSegment, TZVSpellerOptions aOptions, int& aTotalWords,
                           const TProc& aProc) {
  return CheckWords(aSegment.Source(), aSegment.Target(), nullptr, aOptions, aTotalWords, aProc);
}

int TSpellerSpanish::Check(const QString& aSource, const QString& aTarget, TZVSpellerOptions aOptions, int& aTotalWords,
                           const TProc& aProc) {
  return CheckWords(aSource, aTarget, nullptr, aOptions, aTotalWords, aProc);
}

std::unique_ptr<TPreparedSegment> TSpellerSpanish::Prepare(const TSegmentData& aSegment, TZVSpellerOptions aOptions) {
  // The compound files load meanwhile too, when the check will ask about compounds.
  if (aOptions.Contains(CZvsoExcludeCompounds)) FCompounds->StartLoading();
  // A segment that the check passes over is not read.
  if (SkipsSegment(aSegment.Source(), aSegment.Target(), aOptions)) return std::make_unique<TPreparedWords>();
  return std::make_unique<TPreparedWords>(aSegment.Target(), FSpecialWords.get());
}

int TSpellerSpanish::CheckPrepared(const TSegmentData& aSegment, const TPreparedSegment& aPrepared,
                                   TZVSpellerOptions aOptions, int& aTotalWords, const TProc& aProc) {
  const auto* const prepared = dynamic_cast<const TPreparedWords*>(&aPrepared);
  return CheckWords(aSegment.Source(), aSegment.Target(), prepared ? &prepared->Words : nullptr, aOptions, aTotalWords,
                    aProc);
}

int TSpellerSpanish::CheckWords(const QString& aSource, const QString& aTarget, const TVtLWordList* aWords,
                                TZVSpellerOptions aOptions, int& aTotalWords, const TProc& aProc) {
  int result = 0;
  aTotalWords = 0;
  if (SkipsSegment(aSource, aTarget, aOptions)) return 0;

  std::optional<TVtLWordList> read;
  if (!aWords) aWords = &read.emplace(aTarget, TVtLWordList::TOptions{opCleanAllRTFEscapedChars}, FSpecialWords.get());
  const TVtLWordArray& words = aWords->Words();
  const bool withoutNumbers = aOptions.Contains(CZvsoExcludeWordsWithNumbers);
  constexpr size_t kNoToken = static_cast<size_t>(-1);
  // The last tokens of the run and of the word with brackets looked up last: each is looked up
  // once, and when a later part of it comes here, it was not a word.
  size_t runLast = kNoToken;
  size_t bracketsLast = kNoToken;
  TSourceWords source(aSource);
  const lookup::TKnownTest knownInCase = [this](const QString& t, bool mayLower) { return IsKnownInCase(t, mayLower); };

  for (size_t i = 0; i < words.size(); ++i) {
    const TVtLWord& w = words[i];
    const bool abbreviation = w.IsAbbreviation();
    if (!abbreviation && !(withoutNumbers ? w.IsNormal() : w.IsNormalWithNumbers())) continue;
    ++aTotalWords;
    const bool mayLower = lookup::MayLowerCase(w.FFlags);

    // A word with an apostrophe and a lone "s" is looked up whole; where the apostrophe does not
    // belong ("breedte's") and the dictionary does not know the whole form, that form is the word.
    size_t last = i;
    QString s;
    bool known = false;
    if (const size_t lone = abbreviation ? i : lookup::ApostropheSAfter(words, aTarget, i); lone != i) {
      s = aTarget.sliced(w.FPos, words[lone].FPos + words[lone].FLen - w.FPos);
      if (IsKnownInCase(s, mayLower)) {
        i = lone;  // the "s" is neither counted nor checked
        continue;
      }
      if (!lookup::ApostropheMayStand(QStringView(aTarget).sliced(w.FPos, w.FLen), w.FFlags)) last = lone;
    }
    if (last == i) {
      s = w.GetText(aTarget);
      known = IsKnownWord(s, w.FFlags);
    }

    if (!known && abbreviation) {
      s.chop(1);
      known = aOptions.Contains(CZvsoExcludeAbbreviations) || IsKnownInCase(s, mayLower);
    }

    // A word that the tokenizer left without its period ("bijv." before a quote, "enz." at the end).
    if (!known && !abbreviation && last == i && lookup::PeriodAfter(words, aTarget, i))
      known = IsKnownInCase(s + u'.', mayLower);

    if (!known && w.IsMixedCase() && aOptions.Contains(CZvsoExcludeMixedCase)) {
      int pos = 0;
      // A word that is only capitalised, first in the target, and first in the source too, is
      // most likely a sentence start in both texts: that proves nothing.
      if (source.Find(s, pos)) known = (w.FFlags & wfUpper) || w.FPos != 0 || pos != 1;
    }

    if (!known && (w.IsUpperCase() || w.IsAposUpperCase())) {
      if (aOptions.Contains(CZvsoExcludeUppercaseWords)) {
        known = true;
      } else if (aOptions.Contains(CZvsoExcludeUppercaseWordsInSource)) {
        int pos = 0;
        known = source.Find(s, pos);
      }
    }

    // A part of a run may be unknown while the whole run is a word ("e-mail", "cd-rom").
    if (!known && (runLast == kNoToken || i > runLast)) {
      const lookup::TTokenRange run = lookup::RunAround(words, i);
      runLast = run.Last;
      if (run.First != run.Last && lookup::RunKnown(words, aTarget, run, knownInCase)) {
        i = run.Last;  // the rest of the run is neither counted nor checked
        continue;
      }
    }

    // A piece of a word with letters in brackets inside ("perso(o)n(en)").
    if (!known && (bracketsLast == kNoToken || i > bracketsLast)) {
      const lookup::TBracketWord brackets = lookup::BracketWordAround(words, aTarget, i);
      bracketsLast = brackets.Read.Last;
      if (lookup::BracketWordKnown(brackets, words, aTarget, knownInCase)) {
        i = brackets.Last;  // its other pieces are neither counted nor checked
        continue;
      }
    }

    // Last, and only for a word that nothing else knows: the answer costs a few hundred look-ups.
    if (!known && !abbreviation && aOptions.Contains(CZvsoExcludeCompounds))
      known = (last == i && IsKnownHyphenPart(*aWords, aTarget, i, s)) || FCompounds->Accepts(s, FSpecialWords.get());

    if (!known) {
      if (abbreviation && !s.endsWith(u'.')) s += u'.';
      if (aProc) aProc(s);
      ++result;
    }
    i = last;
  }
  return result;
}

int TSpellerSpanish::GetSuggestions(const QString& aWord, TStringArray& aSuggestions) {
  const std::lock_guard guard(FDictLock);
  return FDict->GetSuggestionsUtf8(aWord.toUtf8(), aSuggestions);
}

IZVSpellerPtr TSpellerSpanish::NewBackgroundSpeller() {
  const std::lock_guard guard(FDictLock);
  if (FDict->Status() != THunSpell::stLoaded || !FDict->Load()) return nullptr;
  auto second = std::make_shared<TSpellerSpanish>(nullptr);
  second->FDict = std::make_unique<THunSpell>(FDict->Lang(), FDict->DictPath(), FDict->LibPath());
  return second;
}
