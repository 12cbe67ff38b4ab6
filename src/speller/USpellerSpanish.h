#pragma once
// The speller behind IZVSpeller: the check of a segment against the dictionary, the special words
// and the active addenda.

#include "lang/UTextScan.h"  // FindWholeWord, which the check and the review windows share
#include "model/UZVSpellerClasses.h"
#include "platform/BriefLock.h"
#include "speller/UDictionaryPool.h"
#include "speller/UKnownWords.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class TCompoundJudge;
class THunSpell;
class TVtLSpecialWordList;
class TVtLWordList;
class TVtAddendumFilesList;

// Whether a target is similar to its source: equal after trimming trailing blanks, or of the same
// length after trimming leading blanks too and differing only where neither character is a letter
// or a digit. Characters below U+0021 are blanks.
bool IsSimilarSegment(QStringView aSource, QStringView aTarget);

// Checks segment targets against the Dutch dictionary beside the plug-in, the special words and
// the active addenda, under the exclusion options. Check may run on several threads at once
// after PrepareConcurrentCheck; everything else belongs to one thread.
class TSpellerSpanish final : public IZVSpeller, public IZVSpellerThreading {
public:
  TSpellerSpanish();
  // aAddendumFilesList must outlive the speller; it may be null. Each reload of the special words
  // refreshes it from its files first, so that every check sees what other hosts saved.
  explicit TSpellerSpanish(TVtAddendumFilesList* aAddendumFilesList);
  ~TSpellerSpanish() override;
  TSpellerSpanish(const TSpellerSpanish&) = delete;
  TSpellerSpanish& operator=(const TSpellerSpanish&) = delete;

  bool Enabled() override;
  int Check(const TSegmentData& aSegment, TZVSpellerOptions aOptions, int& aTotalWords, const TProc& aProc) override;
  // Calls aProc once per unknown word occurrence, in text order; aTotalWords is set to the number
  // of candidate words; returns the number of calls.
  int Check(const QString& aSource, const QString& aTarget, TZVSpellerOptions aOptions, int& aTotalWords,
            const TProc& aProc);
  // The target read into words, with the special words of the last ReloadSpecialWords; needs no
  // dictionary and may run on several threads at once.
  std::unique_ptr<TPreparedSegment> Prepare(const TSegmentData& aSegment, TZVSpellerOptions aOptions) override;
  int CheckPrepared(const TSegmentData& aSegment, const TPreparedSegment& aPrepared, TZVSpellerOptions aOptions,
                    int& aTotalWords, const TProc& aProc) override;
  int GetSuggestions(const QString& aWord, TStringArray& aSuggestions) override;
  void ReloadSpecialWords() override;
  IZVSpellerThreading* Threading() override { return this; }
  // Another handle on this speller's dictionary, once that dictionary has opened here (the
  // library is loaded then and the files are known to be there).
  IZVSpellerPtr NewBackgroundSpeller() override;
  // Opens the dictionary on this thread (a failure is reported here) and, for a long pass, lets
  // further handles open in the background until EndConcurrentCheck; true.
  bool PrepareConcurrentCheck() override;
  // Further dictionary handles stop opening (those open stay for the next pass), and the compound
  // files are loaded when their loading began.
  void EndConcurrentCheck() override;
  // Starts opening the dictionary in the background, so that it is ready, or nearly, when the
  // check begins; a failure is reported at the first lookup as usual. aThen runs in the
  // background afterwards (see THunSpell::StartLoading).
  void StartLoadingDictionary(std::function<void()> aThen = {});

  // How further handles on the dictionary come: while the first stays busy (automatic, on a
  // machine with cores to spare), all at once when a concurrent check is prepared, or never.
  enum class TMoreDictionaries { Automatic, AllAtOnce, Never };
  static void SetMoreDictionariesForTesting(TMoreDictionaries aMode);
  // The further handles open now.
  int ExtraDictionaries() const { return FPool.Count(); }
  bool OpeningDictionaries() const { return FPool.Watching(); }

  // Whether this speller may serve another run as it stands: its dictionary is open and its files
  // are unchanged since (the memo then holds that dictionary's answers only).
  bool ServesAgain();

  bool NoDictionary() const { return FNoDictionary; }
  THunSpell& Dict() const { return *FDict; }
  const TVtLSpecialWordList* SpecialWords() const { return FSpecialWords.get(); }
  const QString& SpecialWordsFile() const { return FSpecialWordsFile; }

private:
  // Whether the dictionary knows the text (U+2019 read as an apostrophe), remembered per text.
  bool IsKnown(QString aText);
  // Known as written, or by its lower-case form where aMayLower allows it.
  bool IsKnownInCase(const QString& aText, bool aMayLower);
  // Whether a word token with these flags is known: in its case (see lookup::MayLowerCase), with
  // the accent of a capital E written, or as a placeholder with an ending (lookup::CapitalHead).
  bool IsKnownWord(const QString& aWord, std::uint16_t aFlags);
  // The dictionary's answer for the text from a free handle.
  // Whether token aIndex, a part of a word joined by hyphens that is unknown on its own, stands there
  // as Dutch writes a compound with a hyphen (for the compounds option).
  bool IsKnownHyphenPart(const TVtLWordList& aWords, QStringView aText, std::size_t aIndex, const QString& aPart);
  void AskDictionary(const QString& aText, bool& aKnown, bool& aFinal);
  void AskFirstHandle(const QString& aText, bool& aKnown, bool& aFinal);
  // Check over aTarget's words, read here when aWords is null.
  int CheckWords(const QString& aSource, const QString& aTarget, const TVtLWordList* aWords, TZVSpellerOptions aOptions,
                 int& aTotalWords, const TProc& aProc);

  std::unique_ptr<THunSpell> FDict;
  // Compounds of known words, asked only about words that every look-up called unknown; it reads
  // its files on the first question.
  std::unique_ptr<TCompoundJudge> FCompounds;
  std::unique_ptr<TVtLSpecialWordList> FSpecialWords;
  QString FSpecialWordsFile;
  TVtAddendumFilesList* FAddendumFiles = nullptr;  // not owned
  bool FNoDictionary = false;
  // The dictionary's answers: nothing adds words to it while the speller lives, so an answer for
  // a text never changes.
  TKnownWords FKnown;
  // The dictionary serves one thread at a time; the threads of a check ask it in short turns.
  platform::TBriefLock FDictLock;
  // Further handles for a long check; declared last, so that they close before the dictionary
  // they copy.
  TDictionaryPool FPool;
};
