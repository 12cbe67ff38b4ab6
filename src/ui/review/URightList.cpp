#include "ui/review/URightList.h"

#include "model/UZVSpellerClasses.h"
#include "platform/Platform.h"
#include "ui/review/URowSelection.h"

#include <QCollator>
#include <QListWidget>
#include <algorithm>
#include <iterator>
#include <optional>

namespace {

// Up to this many entries move one by one; more are placed or removed by building the list anew,
// which costs one pass however they lie.
constexpr size_t kOneByOne = 64;

// The right list's order: the user locale's collation ignoring case.
const QCollator& CaseInsensitiveCollator() {
  // Built on the first call and then shared, because sort keys can be compared with each other
  // only when they come from the same collator settings.
  static const QCollator collator = [] {
    QCollator c(QLocale::system());
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
  }();
  return collator;
}

// The key of an entry's text in the right list's order. Where the locale's collation is plain
// code-point order (the C and POSIX locales), its keys keep the case even when told to ignore it,
// and "brelox" would follow "ZÖRVÌK": the key is then made of the case-folded text.
QCollatorSortKey RightListKey(const QString& aText) {
  const QCollator& collator = CaseInsensitiveCollator();
  static const bool codePointOrder =
      collator.sortKey(QStringLiteral("B")).compare(collator.sortKey(QStringLiteral("a"))) < 0;
  return collator.sortKey(codePointOrder ? aText.toCaseFolded() : aText);
}

// Entries equal ignoring case (case variants, and texts the collation does not tell apart) stand
// in the case-sensitive collation's order, and in code-unit order where that finds no difference:
// the order never depends on the order of insertion.
bool InOrder(const QCollatorSortKey& aKeyA, const QString& aTextA, const QCollatorSortKey& aKeyB,
             const QString& aTextB) {
  if (const int c = aKeyA.compare(aKeyB); c != 0) return c < 0;
  // Reached only when the keys tie, so the costlier comparison of texts is spared for most
  // differing words.
  if (const int c = platform::CompareUserLocale(aTextA, aTextB); c != 0) return c < 0;
  return aTextA < aTextB;
}

}  // namespace

class TRightListItem : public QListWidgetItem {
public:
  TRightListItem(TUnknownWord* aWord, QCollatorSortKey aKey, QString aFold)
      : QListWidgetItem(aWord->Text()), Word(aWord), Key(std::move(aKey)), Fold(std::move(aFold)) {}
  bool operator<(const QListWidgetItem& aOther) const override {
    const auto* const other = dynamic_cast<const TRightListItem*>(&aOther);
    return other ? InOrder(Key, Word->Text(), other->Key, other->Word->Text()) : QListWidgetItem::operator<(aOther);
  }

  TUnknownWord* const Word;  // owned by the dialog's pending list
  // Computed once when the word is placed and copied through TEntry on a rebuild, so that moving
  // entries does not collate their texts again.
  const QCollatorSortKey Key;
  const QString Fold;  // the case-folded text: the key of the index
};

// A copy of what an entry needs to be made again. It outlives the list item, which a rebuild
// deletes, and does not own the word.
struct TRightList::TEntry {
  TUnknownWord* Word;
  QCollatorSortKey Key;
  QString Fold;
  bool Selected;
};

TRightList::TRightList(QListWidget* aList) : QObject(aList), FList(aList) {
  FList->setSortingEnabled(false);  // the order is kept here
  FList->setUniformItemSizes(true);
  // Entries may also leave through the list itself: the index follows every removal.
  QAbstractItemModel* const model = FList->model();
  // The signal comes while the rows are still in the list, so Unindex can read the items that are
  // about to go.
  connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
          [this](const QModelIndex&, int aFirst, int aLast) { Unindex(aFirst, aLast); });
  // Clearing the widget resets the model instead of removing rows, hence the whole index is
  // dropped here.
  connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { FVariants.clear(); });
}

TUnknownWord* TRightList::WordOf(const QListWidgetItem* aItem) {
  const auto* const item = dynamic_cast<const TRightListItem*>(aItem);
  return item ? item->Word : nullptr;
}

bool TRightList::Less(const TEntry& a, const TEntry& b) {
  return InOrder(a.Key, a.Word->Text(), b.Key, b.Word->Text());
}

// The row must exist and hold an entry made here, as the cast is unchecked. The selection is not
// looked up; callers fill in Selected where they need it.
TRightList::TEntry TRightList::EntryOf(int aRow) const {
  const auto* const item = static_cast<const TRightListItem*>(FList->item(aRow));
  return {item->Word, item->Key, item->Fold, false};
}

// The item enters the index before it is in the list, so the caller has to insert it at once:
// RowOf asks the widget for the row of an indexed item.
TRightListItem* TRightList::NewItem(const TEntry& aEntry) {
  auto* const item = new TRightListItem(aEntry.Word, aEntry.Key, aEntry.Fold);
  FVariants[aEntry.Fold].append(item);
  return item;
}

void TRightList::Unindex(int aFirst, int aLast) {
  for (int r = aFirst; r <= aLast; ++r) {
    const auto* const item = dynamic_cast<const TRightListItem*>(FList->item(r));
    if (!item) continue;
    const auto variants = FVariants.find(item->Fold);
    if (variants == FVariants.end()) continue;
    variants->removeOne(item);
    // Drops the key with its last variant, so that the index does not keep texts that have left
    // the list.
    if (variants->isEmpty()) FVariants.erase(variants);
  }
}

int TRightList::Count() {
  Place();
  return FList->count();
}

// A row outside the list gives null, since the widget then returns no item and the cast of null
// stays null.
TUnknownWord* TRightList::WordAt(int aRow) {
  Place();
  return WordOf(FList->item(aRow));
}

QStringList TRightList::Texts() {
  Place();
  QStringList texts;
  texts.reserve(FList->count());
  for (int i = 0; i < FList->count(); ++i) texts << FList->item(i)->text();
  return texts;
}

// A null word is ignored. Without aDeferred, words left waiting by earlier calls are placed along
// with this one.
void TRightList::Insert(TUnknownWord* aWord, bool aDeferred) {
  if (!aWord) return;
  FWaiting.push_back(aWord);
  if (!aDeferred) Place();
}

int TRightList::LowerBound(const TEntry& aEntry) const {
  int low = 0, high = FList->count();
  while (low < high) {
    const int mid = low + (high - low) / 2;
    const auto* const item = static_cast<const TRightListItem*>(FList->item(mid));
    if (InOrder(item->Key, item->Word->Text(), aEntry.Key, aEntry.Word->Text())) low = mid + 1;
    else high = mid;
  }
  return low;
}

void TRightList::Place() {
  if (FWaiting.empty()) return;
  std::vector<TEntry> fresh;
  fresh.reserve(FWaiting.size());
  for (TUnknownWord* word : FWaiting)
    fresh.push_back({word, RightListKey(word->Text()), word->Text().toCaseFolded(), true});
  FWaiting.clear();
  std::sort(fresh.begin(), fresh.end(), &TRightList::Less);

  if (fresh.size() <= kOneByOne) {
    for (const TEntry& entry : fresh) {
      TRightListItem* const item = NewItem(entry);
      FList->insertItem(LowerBound(entry), item);
      item->setSelected(true);
    }
    return;
  }
  // The entries already there keep their selection and the current entry.
  std::vector<TEntry> placed;
  placed.reserve(static_cast<size_t>(FList->count()));
  for (int r = 0; r < FList->count(); ++r) placed.push_back(EntryOf(r));
  for (const int r : SelectedRowsOf(*FList->selectionModel())) placed[static_cast<size_t>(r)].Selected = true;
  const TUnknownWord* const current =
      FList->currentRow() >= 0 ? placed[static_cast<size_t>(FList->currentRow())].Word : nullptr;
  std::vector<TEntry> merged;
  merged.reserve(placed.size() + fresh.size());
  std::merge(placed.begin(), placed.end(), fresh.begin(), fresh.end(), std::back_inserter(merged), &TRightList::Less);
  int currentRow = -1;
  for (size_t i = 0; current && i < merged.size(); ++i)
    if (merged[i].Word == current) currentRow = static_cast<int>(i);
  Rebuild(merged, currentRow);
}

void TRightList::Rebuild(const std::vector<TEntry>& aEntries, int aCurrent) {
  // The entry at the top of the view stays there (or the next one, when it left).
  const QModelIndex top = FList->count() > 0 ? FList->indexAt(QPoint(0, 0)) : QModelIndex();
  const std::optional<TEntry> topEntry = top.isValid() ? std::optional(EntryOf(top.row())) : std::nullopt;
  FList->clear();
  std::vector<int> selected;
  for (const TEntry& entry : aEntries) {
    if (entry.Selected) selected.push_back(FList->count());
    FList->insertItem(FList->count(), NewItem(entry));
  }
  if (aCurrent >= 0)
    FList->selectionModel()->setCurrentIndex(FList->model()->index(aCurrent, 0), QItemSelectionModel::NoUpdate);
  SelectRowsAtOnce(*FList->selectionModel(), selected);
  if (topEntry) {
    const auto row =
        std::lower_bound(aEntries.begin(), aEntries.end(), *topEntry, &TRightList::Less) - aEntries.begin();
    if (row < FList->count())
      FList->scrollTo(FList->model()->index(static_cast<int>(row), 0), QAbstractItemView::PositionAtTop);
  }
}

TUnknownWord* TRightList::Take(int aRow) {
  Place();
  if (aRow < 0 || aRow >= FList->count()) return nullptr;
  QListWidgetItem* const item = FList->takeItem(aRow);
  const auto* const entry = dynamic_cast<const TRightListItem*>(item);
  TUnknownWord* const word = entry ? entry->Word : nullptr;
  // takeItem hands the item over to the caller, so it is deleted here; the word itself lives on.
  delete item;
  return word;
}

std::vector<TUnknownWord*> TRightList::TakeRows(const std::vector<int>& aRows) {
  Place();
  std::vector<TUnknownWord*> words;
  if (aRows.size() <= kOneByOne) {
    // From the last row to the first, so that each removal leaves the remaining row numbers valid:
    // for rows 1 and 3, row 3 goes first and row 1 is still the same entry.
    for (auto r = aRows.rbegin(); r != aRows.rend(); ++r)
      if (TUnknownWord* const word = Take(*r)) words.push_back(word);
    return words;
  }
  const int count = FList->count();
  std::vector<char> leaving(static_cast<size_t>(count), 0);
  for (const int r : aRows)
    if (r >= 0 && r < count) leaving[static_cast<size_t>(r)] = 1;
  for (int r = count - 1; r >= 0; --r)
    if (leaving[static_cast<size_t>(r)]) words.push_back(static_cast<const TRightListItem*>(FList->item(r))->Word);
  // The entries that stay keep their selection and the current entry.
  std::vector<char> selected(static_cast<size_t>(count), 0);
  for (const int r : SelectedRowsOf(*FList->selectionModel())) selected[static_cast<size_t>(r)] = 1;
  std::vector<TEntry> staying;
  int current = -1;
  for (int r = 0; r < count; ++r) {
    if (leaving[static_cast<size_t>(r)]) continue;
    // The number of entries kept so far is the new row. If rows 0 and 2 leave and row 3 is
    // current, only row 1 was kept before it, so it becomes row 1. A current entry that leaves
    // keeps this at -1.
    if (r == FList->currentRow()) current = static_cast<int>(staying.size());
    staying.push_back(EntryOf(r));
    staying.back().Selected = selected[static_cast<size_t>(r)];
  }
  Rebuild(staying, current);
  return words;
}

std::vector<TUnknownWord*> TRightList::TakeAll() {
  Place();
  std::vector<TUnknownWord*> words;
  words.reserve(static_cast<size_t>(FList->count()));
  for (int r = 0; r < FList->count(); ++r) words.push_back(static_cast<const TRightListItem*>(FList->item(r))->Word);
  FList->clear();
  return words;
}

// Waiting words are dropped too; otherwise the next read would place pointers to words that the
// dialog frees after this call.
void TRightList::Clear() {
  FWaiting.clear();
  FList->clear();
}

// An empty text gives -1. "Word" and "word" share one index key, and the exact comparison picks
// between them.
int TRightList::RowOf(const QString& aText) {
  Place();
  if (aText.isEmpty()) return -1;
  // The case variants of the text, whatever their places in the list; the exact one among them.
  for (TRightListItem* const item : FVariants.value(aText.toCaseFolded()))
    if (item->Word->Text() == aText) return FList->row(item);
  return -1;
}

std::vector<int> TRightList::SelectedRows() {
  // Waiting entries become selected when placed, so they count among the rows returned.
  Place();
  return SelectedRowsOf(*FList->selectionModel());
}
