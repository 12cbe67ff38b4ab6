#pragma once
// The virtual model behind the review's left list: it holds no items, only the word list it
// shows, and fetches a row's texts when the view asks for them. Its row count is the word list's
// count: every change of the list goes through the model, which tells the view.

#include "speller/USpellerReview.h"

#include <QAbstractTableModel>

class TUnknownWordsModel : public QAbstractTableModel {
  Q_OBJECT
public:
  enum TColumn { ColWord = 0, ColInstances = 1, ColSample = 2, ColumnCount = 3 };

  explicit TUnknownWordsModel(TUnknownWordSortedList& aWords, QObject* aParent = nullptr)
      : QAbstractTableModel(aParent), FWords(aWords) {}

  int rowCount(const QModelIndex& aParent = {}) const override;
  int columnCount(const QModelIndex& aParent = {}) const override;
  QVariant data(const QModelIndex& aIndex, int aRole = Qt::DisplayRole) const override;
  QVariant headerData(int aSection, Qt::Orientation aOrientation, int aRole = Qt::DisplayRole) const override;

  const TUnknownWordSortedList& Words() const { return FWords; }
  // The word shown in a row, or nil for a row outside the word list.
  TUnknownWord* WordAt(int aRow) const;

  // The changes of the word list.
  void RemoveAt(int aRow);
  void Append(TUnknownWord* aWord);
  void Sort();
  void Clear();
  // Several changes at once: single-row notices are held back and the view is reset once when
  // the outermost change ends. Changes made directly on the list are allowed inside.
  void BeginBulkChange();
  void EndBulkChange();
  bool InBulkChange() const { return FBulk > 0; }

  // Brings the view up to the word list after a change made outside the model.
  void Refresh();

Q_SIGNALS:
  // The outermost bulk change has ended and the view shows the word list again. The moves that
  // the change made may finish their other work now (the right list places its new entries).
  void BulkChangeEnded();

private:
  TUnknownWordSortedList& FWords;
  int FRowCount = 0;  // the count the view knows; the list's count outside bulk changes
  int FBulk = 0;
};

// Holds a bulk change of the model open for its lifetime.
class TBulkChange {
public:
  explicit TBulkChange(TUnknownWordsModel& aModel) : FModel(aModel) { FModel.BeginBulkChange(); }
  ~TBulkChange() { FModel.EndBulkChange(); }
  TBulkChange(const TBulkChange&) = delete;
  TBulkChange& operator=(const TBulkChange&) = delete;

private:
  TUnknownWordsModel& FModel;
};
