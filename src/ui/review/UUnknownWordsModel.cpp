/*
 * Presents the word list to the view as a table and keeps the view's row count in step with it.
 * Outside a bulk change, RemoveAt and Append announce single rows, while Sort and Clear reset the
 * model. Inside one, the list changes silently and the last EndBulkChange resets once.
 */
#include "ui/review/UUnknownWordsModel.h"

#include <algorithm>

int TUnknownWordsModel::rowCount(const QModelIndex& aParent) const { return aParent.isValid() ? 0 : FRowCount; }

int TUnknownWordsModel::columnCount(const QModelIndex& aParent) const { return aParent.isValid() ? 0 : ColumnCount; }

TUnknownWord* TUnknownWordsModel::WordAt(int aRow) const {
  // The two counts can differ during a bulk change. If the view knows 10 rows and the list has
  // shrunk to 7, row 8 gives null and data shows placeholders.
  return aRow >= 0 && aRow < std::min(FRowCount, FWords.Count()) ? FWords.At(aRow) : nullptr;
}

QVariant TUnknownWordsModel::data(const QModelIndex& aIndex, int aRole) const {
  if (!aIndex.isValid()) return {};
  if (aRole == Qt::TextAlignmentRole)
    return aIndex.column() == ColInstances ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                           : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
  if (aRole != Qt::DisplayRole) return {};
  const TUnknownWord* const word = WordAt(aIndex.row());
  switch (aIndex.column()) {
    case ColWord: return word ? word->Text() : QStringLiteral("???");
    case ColInstances: return word ? QString::number(word->Data().size()) : QStringLiteral("0");
    default: return {};
  }
}

QVariant TUnknownWordsModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const {
  if (aOrientation != Qt::Horizontal) return {};
  if (aRole == Qt::TextAlignmentRole)
    return aSection == ColInstances ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                    : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
  if (aRole != Qt::DisplayRole) return {};
  switch (aSection) {
    case ColWord: return QStringLiteral("Word");
    case ColInstances: return QStringLiteral("Instances");
    case ColSample: return QStringLiteral("Sample");
    default: return {};
  }
}

void TUnknownWordsModel::Refresh() {
  beginResetModel();
  FRowCount = FWords.Count();
  endResetModel();
}

void TUnknownWordsModel::RemoveAt(int aRow) {
  if (aRow < 0 || aRow >= FWords.Count()) return;
  // A single-row notice is valid only for a row the view knows; otherwise the change is made
  // silently and a reset follows, at once or when the bulk change ends.
  if (FBulk > 0 || aRow >= FRowCount) {
    FWords.Delete(aRow);
    if (FBulk == 0) Refresh();
    return;
  }
  beginRemoveRows({}, aRow, aRow);
  FWords.Delete(aRow);
  FRowCount = FWords.Count();
  endRemoveRows();
}

void TUnknownWordsModel::Append(TUnknownWord* aWord) {
  if (FBulk > 0 || FRowCount != FWords.Count()) {
    FWords.Add(aWord);
    if (FBulk == 0) Refresh();
    return;
  }
  beginInsertRows({}, FRowCount, FRowCount);
  FWords.Add(aWord);
  FRowCount = FWords.Count();
  endInsertRows();
}

void TUnknownWordsModel::Sort() {
  FWords.Sort();
  if (FBulk == 0) Refresh();
}

void TUnknownWordsModel::Clear() {
  FWords.Clear();
  if (FBulk == 0) Refresh();
}

void TUnknownWordsModel::BeginBulkChange() { ++FBulk; }

void TUnknownWordsModel::EndBulkChange() {
  // Nested changes count down: 2 to 1 does nothing, 1 to 0 resets the view and then signals. A
  // surplus call is ignored.
  if (FBulk > 0 && --FBulk == 0) {
    Refresh();
    Q_EMIT BulkChangeEnded();
  }
}
