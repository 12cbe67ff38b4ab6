#include "speller/USpellerReview.h"

#include "platform/Platform.h"

#include <QSet>
#include <algorithm>

int CompareUnknownWords(const TUnknownWord& a, const TUnknownWord& b, TSortKey aSortCol, bool aSortDesc) {
  const int result = aSortCol == LsWord ? platform::CompareUserLocale(a.Text(), b.Text())
                                        : static_cast<int>(a.Data().size()) - static_cast<int>(b.Data().size());
  return aSortDesc ? -result : result;
}

// ---- TUnknownWordSortedList -----------------------------------------------------------------------

void TUnknownWordSortedList::Sort() {
  std::sort(FItems.begin(), FItems.end(),
            [this](const TUnknownWord* a, const TUnknownWord* b) { return FCompare(*a, *b) < 0; });
}

int TUnknownWordSortedList::IndexOfText(const QString& aText) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i]->Text() == aText) return static_cast<int>(i);
  return -1;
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
  Distribute(aPending, [&](const TUnknownWord& aWord) {
    return falseAlarms.contains(aWord.Text()) ? &aDiscarded : &aConfirmed;
  });
}

TModalResult ReviewWithoutWindow(const TReviewOptions& aOptions, const TSegmentDataList& aSegments,
                                 TUnknownWordList& aConfirmed, TUnknownWordList& aDiscarded,
                                 IZVSpeller* aSpeller, TReviewProgress& aProgress) {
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
    Distribute(aPending, [&](const TUnknownWord& aWord) {
      return left.contains(aWord.Text()) ? &aConfirmed : &aDiscarded;
    });
    return;
  }
  // The right list's exact-string search ignores case: a left word in capitals is confirmed along
  // with the same word in small letters on the right. Folded texts are equal exactly when the
  // texts are equal ignoring case, so one set lookup does that search.
  QSet<QString> right;
  right.reserve(aRightTexts.size());
  for (const QString& text : aRightTexts) right.insert(text.toCaseFolded());
  Distribute(aPending, [&](const TUnknownWord& aWord) -> TUnknownWordList* {
    return right.contains(aWord.Text().toCaseFolded()) ? &aConfirmed : nullptr;
  });
}
