#pragma once
// The data of one check run: segments copied from the host, unknown words with their occurrences,
// the ordered word lists keyed by a case-folding key, the exclusion options, the working mode and
// the interface through which the review drives the speller.

#include "platform/ByteSet.h"

#include <QByteArray>
#include <QCollatorSortKey>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

using TStringArray = QStringList;
// A closure called with one word; the counterpart of a reference-counted TProc<string>.
using TProc = std::function<void(const QString&)>;

// ---- Segments ---------------------------------------------------------------------------------------

class TSegmentData {
public:
  // A segment made from the host's record is built with the boundary records
  // (NewSegmentData in plugin/UPluginCommon.h).
  TSegmentData(void* aId, QString aSource, QString aTarget);

  void* Id() const { return FId; }
  const QString& Source() const { return FSource; }
  const QString& Target() const { return FTarget; }

private:
  void* FId;
  QString FSource;
  QString FTarget;
};

// The run's segments in the order the host delivered them; the run owns them.
using TSegmentDataList = std::vector<std::unique_ptr<TSegmentData>>;

// ---- Unknown words ----------------------------------------------------------------------------------

class TUnknownWord {
public:
  explicit TUnknownWord(QString aText);

  // The key of any text: the text lowered with the invariant case mapping when it holds a lowercase
  // letter (Unicode Ll), else the text itself. HUIS stays HUIS; Huis becomes huis.
  static QString KeyOf(QStringView aWord);

  const QString& Text() const { return FText; }
  void SetText(const QString& aValue);
  // The occurrences in order of addition; an entry is nil for a word read from the word-list file.
  const std::vector<TSegmentData*>& Data() const { return FData; }
  const QString& Key() const { return GetKey(); }
  const QString& GetKey() const;

  void Add(TSegmentData* aSegData) { FData.push_back(aSegData); }
  // Forgets occurrence aIndex (the segment itself is not the word's).
  void DeleteInstance(int aIndex) { FData.erase(FData.begin() + aIndex); }
  // When aWord differs from the text, the text becomes the current key.
  void UpdateText(const QString& aWord);

private:
  QString FText;
  std::vector<TSegmentData*> FData;  // not owned
  mutable QString FKey;
};

// An ordered list of unknown words with unique keys, in the user locale's case-sensitive collation.
// Owns its words. Insertion and lookup are logarithmic-ish at any size: entries live in chunks
// and keys are compared by precomputed collation sort keys.
class TUnknownWordList {
public:
  TUnknownWordList();
  ~TUnknownWordList();
  TUnknownWordList(const TUnknownWordList&) = delete;
  TUnknownWordList& operator=(const TUnknownWordList&) = delete;

  int Count() const { return FCount; }
  // The key of entry aIndex (not the word's Text).
  const QString& GetText(int aIndex) const;
  TUnknownWord* GetUnknownWord(int aIndex) const;

  // Looks aWord up exactly as given (a key); on failure aIndex is where it would be inserted.
  bool Find(const QString& aWord, int& aIndex) const;
  // Adds one occurrence of aWord, creating the word under KeyOf(aWord) when it is new.
  TUnknownWord* Add(const QString& aWord, TSegmentData* aSegmentData);
  // Inserts the word under its Key. Returns false, and leaves the word with the caller, when
  // that key is present already; on true the list owns the word.
  bool Add(std::unique_ptr<TUnknownWord>& aUnknownWord);
  void Delete(int aIndex);
  void Delete(const QString& aWord);
  std::unique_ptr<TUnknownWord> Extract(int aIndex);
  void Clear();

  void BeginBulkInsert();
  void EndBulkInsert();

private:
  struct Entry {
    QString key;
    QCollatorSortKey sortKey;
    std::unique_ptr<TUnknownWord> word;
  };
  using Chunk = std::vector<Entry>;

  bool Ordered() const { return FBulkInsertCount <= 0; }
  const Entry& At(int aIndex) const;
  Entry& At(int aIndex);
  std::pair<size_t, size_t> Locate(int aIndex) const;
  bool FindSorted(const QCollatorSortKey& aSortKey, int& aIndex) const;
  bool FindUnordered(const QString& aKey, int& aIndex) const;
  void InsertAt(int aIndex, Entry aEntry);
  Entry RemoveAt(int aIndex);
  void RebuildOffsets();
  void Sort();

  int FBulkInsertCount = 0;
  int FCount = 0;
  std::vector<Chunk> FChunks;
  std::vector<int> FChunkStart;  // index of each chunk's first entry
};

// ---- Exclusion options ----------------------------------------------------------------------------

enum TZVSpellerOption : std::uint8_t {
  CZvsoExcludeWordsWithNumbers = 0,
  CZvsoExcludeMixedCase = 1,
  CZvsoExcludeSegmentsWithSimilarSource = 2,
  CZvsoExcludeUppercaseWords = 3,
  CZvsoExcludeUppercaseWordsInSource = 4,
  CZvsoExcludeAbbreviations = 5,
  // Compounds of known words (see speller/UCompoundJudge.h); off unless asked for.
  CZvsoExcludeCompounds = 6,
};
constexpr int kSpellerOptionCount = 7;

// A set of options held in one byte, bit i for the option of ordinal i.
using TZVSpellerOptions = TByteSet<TZVSpellerOption, kSpellerOptionCount>;

// The speller plug-in's default set: words with numbers, mixed case, similar source (value 7).
constexpr TZVSpellerOptions kDefaultSpellerOptions{CZvsoExcludeWordsWithNumbers, CZvsoExcludeMixedCase,
                                                   CZvsoExcludeSegmentsWithSimilarSource};

// Bit i for option i; bits beyond the options are ignored.
std::int32_t SpellerOptionsToBits(TZVSpellerOptions aOptions);
TZVSpellerOptions BitsToSpellerOptions(std::int32_t aBits);

// ---- Working mode and modal result (here so that the run and the review share them) -------------------

// wmDiscard: the user moves false alarms out of the unknown words and everything left is reported.
// wmAccept: the user moves real misspellings into a second list and only those are reported.
enum TWorkingMode : std::uint8_t { wmDiscard = 0, wmAccept = 1 };

// The outcome of a modal review (and of the other modal windows): OK or Cancel. Closing a window
// counts as Cancel.
enum TModalResult : int { mrOk = 1, mrCancel = 2 };

// ---- The speller interface ----------------------------------------------------------------------------

// What a speller made of a segment ahead of its check (see IZVSpellerThreading::Prepare); each
// speller knows its own kind.
class TPreparedSegment {
public:
  virtual ~TPreparedSegment() = default;
};

class IZVSpellerThreading;

// The four operations of a check. All of them belong to the caller's thread unless the speller
// offers IZVSpellerThreading, whose rules then say what may run elsewhere.
class IZVSpeller {
public:
  virtual ~IZVSpeller() = default;
  // True when the speller can check words.
  virtual bool Enabled() = 0;
  // Checks the segment's target under the options: sets aTotalWords to the words examined, calls
  // aProc once per unknown occurrence and returns the number of calls.
  virtual int Check(const TSegmentData& aSegment, TZVSpellerOptions aOptions, int& aTotalWords, const TProc& aProc) = 0;
  virtual int GetSuggestions(const QString& aWord, TStringArray& aSuggestions) = 0;
  // Reloads the special words and the active addenda; called before each check pass.
  virtual void ReloadSpecialWords() = 0;
  // What the speller allows beyond its own thread; null when nothing (every call then comes
  // from one thread). The object is the speller's and lives as long as it does.
  virtual IZVSpellerThreading* Threading() { return nullptr; }
};
using IZVSpellerPtr = std::shared_ptr<IZVSpeller>;

// How a speller takes part in work on other threads: a second handle for suggestions, and a check
// pass that calls Check from several threads at once, with the part of each segment's check that
// needs no dictionary made ahead. The rules:
// - NewBackgroundSpeller, PrepareConcurrentCheck and EndConcurrentCheck are called on the caller's
//   thread (the one that owns the speller); only what they allow runs elsewhere.
// - A concurrent pass: ReloadSpecialWords, then PrepareConcurrentCheck; when it answers true,
//   Check and CheckPrepared may be called from several threads at once (each call reporting
//   through its own aProc) until the next ReloadSpecialWords; EndConcurrentCheck follows once the
//   pass has ended and its threads have stopped, however it ended.
// - Prepare may be called from any number of threads at once between ReloadSpecialWords and the
//   pass, or during a concurrent pass; CheckPrepared only with what Prepare made of that segment
//   under the same options.
class IZVSpellerThreading {
public:
  // A second speller on the same dictionary whose GetSuggestions may run on another thread (one
  // dictionary handle serves one thread at a time); nil when the speller offers none. It is
  // created and freed on the caller's thread.
  virtual IZVSpellerPtr NewBackgroundSpeller() = 0;
  // Called after ReloadSpecialWords, before a check pass that would call Check from several
  // threads at once. True when the speller allows that; false when Check must be called from one
  // thread only.
  virtual bool PrepareConcurrentCheck() = 0;
  // Called once a pass that PrepareConcurrentCheck allowed has ended, its threads stopped, however
  // it ended: whatever the speller started for the pass stops.
  virtual void EndConcurrentCheck() = 0;
  // The part of a segment's check that needs no dictionary (reading its target into words), made
  // ahead so that it can run while the dictionary is still opening; null when the speller makes
  // nothing ahead (then CheckPrepared is never called).
  virtual std::unique_ptr<TPreparedSegment> Prepare(const TSegmentData& aSegment, TZVSpellerOptions aOptions) = 0;
  // Check, with what Prepare made of this segment under the same options; exactly Check's result.
  virtual int CheckPrepared(const TSegmentData& aSegment, const TPreparedSegment& aPrepared, TZVSpellerOptions aOptions,
                            int& aTotalWords, const TProc& aProc) = 0;

protected:
  // Never freed through this interface: it belongs to its speller.
  ~IZVSpellerThreading() = default;
};
