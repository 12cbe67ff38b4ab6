#pragma once
// The review of a run's unknown words apart from any window: the first check over the run's
// segments, the outcome of a run that shows no window, and the outcome of an OK in the review
// dialog. The review dialog and the windowless run share these; neither needs the other.

#include "model/UZVSpellerClasses.h"

#include <QHash>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

class TVtAddendumFilesList;

// The run options exchanged between the run and its review.
struct TReviewOptions {
  TWorkingMode WorkingMode = wmDiscard;
  TZVSpellerOptions Speller = kDefaultSpellerOptions;
  TVtAddendumFilesList* Addendums = nullptr;  // the caller's; never freed or replaced by the review
};

// The key of the left list's order.
enum TSortKey : std::uint8_t { LsNone, LsWord, LsCount, LsItem };

// The left list's order: by text in the user locale's case-sensitive collation (LsWord), otherwise
// by instance count and, among equal counts, by text in that collation, so that words of equal
// count read alphabetically; the first key is negated when descending.
int CompareUnknownWords(const TUnknownWord& a, const TUnknownWord& b, TSortKey aSortCol, bool aSortDesc);

// The key and direction of the left list's order.
struct TSortOrder {
  TSortKey Col = LsCount;
  bool Desc = true;
};

// The left list's content: references to the words of the last check, in display order. Sorted
// only when asked, stably, in the order CompareUnknownWords gives; Add appends.
//
// Words leave the list in walks from the last index to the first (the moves of many words at
// once): the list keeps a gap at the last removal, so that such a walk costs one pass over the
// list however many words it removes. Repeated text lookups without changes in between use an
// index built by the first of them.
class TUnknownWordSortedList {
public:
  using TOrderSource = std::function<TSortOrder()>;
  explicit TUnknownWordSortedList(TOrderSource aOrder) : FOrder(std::move(aOrder)) {}

  int Count() const { return static_cast<int>(FItems.size() - FGapSize); }
  TUnknownWord* At(int aIndex) const {
    const auto i = static_cast<size_t>(aIndex);
    return FItems[i < FGap ? i : i + FGapSize];
  }
  void Add(TUnknownWord* aWord);
  void Delete(int aIndex);
  void Clear();
  void Sort();
  // Index of the first word whose Text equals aText exactly (ordinal), or -1.
  int IndexOfText(const QString& aText) const;

private:
  void MoveGapTo(size_t aIndex);
  void Changed() {
    FTextIndex.clear();
    FLookupsSinceChange = 0;
  }

  TOrderSource FOrder;
  std::vector<TUnknownWord*> FItems;  // not owned; FItems[FGap, FGap + FGapSize) is the gap
  size_t FGap = 0;
  size_t FGapSize = 0;
  mutable QHash<QString, int> FTextIndex;  // text -> first index; empty until built
  mutable int FLookupsSinceChange = 0;
};

// Where a check reports its progress. Every answer false stops the check as cancelled.
class TReviewProgress {
public:
  virtual ~TReviewProgress() = default;
  // Before the first segment, after the clock started.
  virtual bool Started() { return true; }
  // After segment aIndex: aReported unknown words in it; the totals so far.
  virtual bool SegmentChecked(int aIndex, int aReported, int aWordCount, int aPendingCount) = 0;
  // After the last segment of a check that ran to its end, the clock stopped.
  virtual void Finished() {}
  // At intervals while the check waits for its threads to check the next segment.
  virtual bool Waiting() { return true; }
};

// What one check over the segments found out besides the words.
struct TReviewCheck {
  bool Completed = false;         // false: no usable speller, or cancelled
  std::uint32_t ElapsedTime = 0;  // ms, from the start of the clock; 0 when no speller could check
  int WordCount = 0;              // words examined
};

// The check over the run's segments: aPending is cleared, the speller reloads its special words
// and checks every segment, every unknown occurrence is added to aPending (grouped by key).
// Without a speller, or with one that is not enabled, nothing is checked.
//
// A speller that allows it checks on aWorkers threads of the check's own (0: DefaultCheckWorkers);
// their findings are taken over on the calling thread in segment order, so the words, the order
// of their instances and every progress report are those of a check of one segment after the
// other. Only the calling thread reports progress or touches aPending; a report that answers
// false stops the threads before the check returns.
TReviewCheck CheckSegments(IZVSpeller* aSpeller, const TSegmentDataList& aSegments, TZVSpellerOptions aOptions,
                           TUnknownWordList& aPending, TReviewProgress& aProgress, int aWorkers = 0);

// The threads a check uses unless told: as many as the process may run at once, at most 4.
int DefaultCheckWorkers();

// The outcome of a run without a window, as if OK were pressed at once in wmDiscard mode: the
// remembered false alarms (aDiscarded, when the saved mode is wmDiscard) that were found again stay
// aside in aDiscarded; every other word of aPending goes to aConfirmed. aPending is emptied.
void StoreBatchOutcome(TWorkingMode aSavedMode, TUnknownWordList& aPending, TUnknownWordList& aConfirmed,
                       TUnknownWordList& aDiscarded);

// The whole review of a run without a window: the check, then the batch outcome. Returns mrOk, or
// mrCancel when the check did not run or was cancelled (the lists are then left untouched).
TModalResult ReviewWithoutWindow(const TReviewOptions& aOptions, const TSegmentDataList& aSegments,
                                 TUnknownWordList& aConfirmed, TUnknownWordList& aDiscarded, IZVSpeller* aSpeller,
                                 TReviewProgress& aProgress);

// The outcome of OK in the review: the caller's lists are cleared and every word of aPending
// moves out. wmDiscard: a word still in the left list (exact text) is confirmed, the others are
// discarded. wmAccept: a word whose text the right list holds (exact text) is confirmed; the
// others are freed.
void StoreReviewOutcome(TWorkingMode aMode, TUnknownWordList& aPending, const TUnknownWordSortedList& aLeft,
                        const QStringList& aRightTexts, TUnknownWordList& aConfirmed, TUnknownWordList& aDiscarded);
