#pragma once
// The review's right list: a list box kept in the user locale's order ignoring case (case
// variants of a word stand together), multiple selection, every entry carrying its word. It keeps
// an index from an entry's text, through its case-folded form, to the entry, so that finding a
// word does not depend on how the collation orders its case variants.
//
// Many words move at once: entries inserted while a batch is open are placed, and selected, in
// one go when it ends (or when the list is next read through this class), and many entries leave
// in one go, so that a move of n words costs O(n log n) rather than a sorted insertion and a
// selection change per word.

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <vector>

class QListWidget;
class QListWidgetItem;
class TRightListItem;
class TUnknownWord;

class TRightList : public QObject {
  Q_OBJECT
public:
  // Takes over the order of aList (its own sorting is turned off); a child of aList.
  explicit TRightList(QListWidget* aList);

  QListWidget* List() const { return FList; }
  // The word an entry carries; nil for an entry not made here.
  static TUnknownWord* WordOf(const QListWidgetItem* aItem);
  int Count();
  TUnknownWord* WordAt(int aRow);
  QStringList Texts();

  // Inserts aWord at its sorted place and adds the entry to the selection. With aDeferred the
  // entry waits for Place.
  void Insert(TUnknownWord* aWord, bool aDeferred);
  // Places the entries that wait, each selected, with one selection change.
  void Place();
  // Removes the entry at aRow and returns its word; nil outside the list.
  TUnknownWord* Take(int aRow);
  // Removes the entries at aRows (ascending, each once) and returns their words from the last
  // row to the first.
  std::vector<TUnknownWord*> TakeRows(const std::vector<int>& aRows);
  // Removes every entry; returns the words in the list's order.
  std::vector<TUnknownWord*> TakeAll();
  void Clear();

  // The row of the entry whose text is aText exactly, or -1.
  int RowOf(const QString& aText);
  // The selected rows, ascending.
  std::vector<int> SelectedRows();

private:
  struct TEntry;
  static bool Less(const TEntry& a, const TEntry& b);
  TEntry EntryOf(int aRow) const;
  int LowerBound(const TEntry& aEntry) const;
  void Rebuild(const std::vector<TEntry>& aEntries, int aCurrent);
  TRightListItem* NewItem(const TEntry& aEntry);
  void Unindex(int aFirst, int aLast);

  QListWidget* FList;
  std::vector<TUnknownWord*> FWaiting;  // inserted, not yet placed
  // Entries by case-folded text: the case variants of one text.
  QHash<QString, QList<TRightListItem*>> FVariants;
};
