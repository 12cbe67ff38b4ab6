#include "speller/USpellerReview.h"

#include "platform/Platform.h"

#include <QCollator>
#include <QSet>
#include <algorithm>

namespace {

// The order of two words given their counts and a comparison of their texts in the user
// locale's collation (called only when needed).
template <class TCompareTexts>
int CompareInOrder(int aCountA, int aCountB, TSortKey aSortCol, bool aSortDesc, TCompareTexts aCompareTexts) {
  if (aSortCol == LsWord) {
    const int result = aCompareTexts();
    return aSortDesc ? -result : result;
  }
  if (aCountA != aCountB) return aSortDesc ? aCountB - aCountA : aCountA - aCountB;
  return aCompareTexts();
}

int CountOf(const TUnknownWord& aWord) { return static_cast<int>(aWord.Data().size()); }

}  // namespace

int CompareUnknownWords(const TUnknownWord& a, const TUnknownWord& b, TSortKey aSortCol, bool aSortDesc) {
  return CompareInOrder(CountOf(a), CountOf(b), aSortCol, aSortDesc,
                        [&] { return platform::CompareUserLocale(a.Text(), b.Text()); });
}

// ---- TUnknownWordSortedList -----------------------------------------------------------------------

void TUnknownWordSortedList::MoveGapTo(size_t aIndex) {
  if (FGapSize == 0) {
    FGap = aIndex;  // an empty gap moves for free
    return;
  }
  const auto items = FItems.begin();
  if (aIndex < FGap) {
    std::move_backward(items + static_cast<std::ptrdiff_t>(aIndex), items + static_cast<std::ptrdiff_t>(FGap),
                       items + static_cast<std::ptrdiff_t>(FGap + FGapSize));
  } else if (aIndex > FGap) {
    std::move(items + static_cast<std::ptrdiff_t>(FGap + FGapSize),
              items + static_cast<std::ptrdiff_t>(aIndex + FGapSize), items + static_cast<std::ptrdiff_t>(FGap));
  }
  FGap = aIndex;
}

void TUnknownWordSortedList::Add(TUnknownWord* aWord) {
  MoveGapTo(static_cast<size_t>(Count()));
  FItems.resize(FGap);  // the gap at the end goes
  FGapSize = 0;
  FItems.push_back(aWord);
  FGap = FItems.size();
  Changed();
}

void TUnknownWordSortedList::Delete(int aIndex) {
  // The word just before the gap joins it.
  MoveGapTo(static_cast<size_t>(aIndex) + 1);
  --FGap;
  ++FGapSize;
  Changed();
}

void TUnknownWordSortedList::Clear() {
  FItems.clear();
  FGap = 0;
  FGapSize = 0;
  Changed();
}

void TUnknownWordSortedList::Sort() {
  MoveGapTo(static_cast<size_t>(Count()));
  FItems.resize(FGap);
  FGapSize = 0;
  Changed();
  // The collation keys of the texts are made once per sort; comparing them is cheap.
  struct TSortItem {
    TUnknownWord* Word;
    int Count;
    QCollatorSortKey Key;
  };
  std::vector<TSortItem> items;
  items.reserve(FItems.size());
  for (TUnknownWord* word : FItems)
    items.push_back({word, CountOf(*word), platform::UserCollator().sortKey(word->Text())});
  const TSortOrder order = FOrder ? FOrder() : TSortOrder{};
  std::stable_sort(items.begin(), items.end(), [&order](const TSortItem& a, const TSortItem& b) {
    return CompareInOrder(a.Count, b.Count, order.Col, order.Desc, [&] { return a.Key.compare(b.Key); }) < 0;
  });
  for (size_t i = 0; i < items.size(); ++i) FItems[i] = items[i].Word;
}

int TUnknownWordSortedList::IndexOfText(const QString& aText) const {
  // A single lookup after a change scans; a second one builds the index for those that follow.
  if (FTextIndex.isEmpty() && ++FLookupsSinceChange < 2) {
    for (int i = 0; i < Count(); ++i)
      if (At(i)->Text() == aText) return i;
    return -1;
  }
  if (FTextIndex.isEmpty()) {
    FTextIndex.reserve(Count());
    for (int i = Count() - 1; i >= 0; --i) FTextIndex.insert(At(i)->Text(), i);  // the first index wins
  }
  return FTextIndex.value(aText, -1);
}

// ---- Outcomes -------------------------------------------------------------------------------------

namespace {

QSet<QString> TextsOf(const TUnknownWordList& aList) {
  QSet<QString> texts;
  texts.reserve(aList.Count());
  for (int i = 0; i < aList.Count(); ++i) texts.insert(aList.GetUnknownWord(i)->Text());
  return texts;
}

// Moves every word out of aPending, from the last to the first, to the list aTarget names; nil
// frees the word.
void Distribute(TUnknownWordList& aPending, const std::function<TUnknownWordList*(const TUnknownWord&)>& aTarget) {
  for (int i = aPending.Count() - 1; i >= 0; --i) {
    std::unique_ptr<TUnknownWord> word = aPending.Extract(i);
    if (TUnknownWordList* const target = aTarget(*word)) target->Add(word);
  }
}

}  // namespace

void StoreBatchOutcome(TWorkingMode aSavedMode, TUnknownWordList& aPending, TUnknownWordList& aConfirmed,
                       TUnknownWordList& aDiscarded) {
  const QSet<QString> falseAlarms = aSavedMode == wmDiscard ? TextsOf(aDiscarded) : QSet<QString>();
  aConfirmed.Clear();
  aDiscarded.Clear();
  Distribute(aPending,
             [&](const TUnknownWord& aWord) { return falseAlarms.contains(aWord.Text()) ? &aDiscarded : &aConfirmed; });
}

TModalResult ReviewWithoutWindow(const TReviewOptions& aOptions, const TSegmentDataList& aSegments,
                                 TUnknownWordList& aConfirmed, TUnknownWordList& aDiscarded, IZVSpeller* aSpeller,
                                 TReviewProgress& aProgress) {
  TUnknownWordList pending;
  if (!CheckSegments(aSpeller, aSegments, aOptions.Speller, pending, aProgress).Completed) return mrCancel;
  StoreBatchOutcome(aOptions.WorkingMode, pending, aConfirmed, aDiscarded);
  return mrOk;
}

void StoreReviewOutcome(TWorkingMode aMode, TUnknownWordList& aPending, const TUnknownWordSortedList& aLeft,
                        const QStringList& aRightTexts, TUnknownWordList& aConfirmed, TUnknownWordList& aDiscarded) {
  aConfirmed.Clear();
  aDiscarded.Clear();
  if (aMode == wmDiscard) {
    // Texts are unique among the found words: a word still on the left is one whose text is there.
    QSet<QString> left;
    left.reserve(aLeft.Count());
    for (int i = 0; i < aLeft.Count(); ++i) left.insert(aLeft.At(i)->Text());
    Distribute(aPending,
               [&](const TUnknownWord& aWord) { return left.contains(aWord.Text()) ? &aConfirmed : &aDiscarded; });
    return;
  }
  // Exactly the words on the right are reported: a word is its text (texts are unique among the
  // found words), so a case variant on the left, a word of its own, stays unreported.
  const QSet<QString> right(aRightTexts.begin(), aRightTexts.end());
  Distribute(aPending, [&](const TUnknownWord& aWord) -> TUnknownWordList* {
    return right.contains(aWord.Text()) ? &aConfirmed : nullptr;
  });
}
