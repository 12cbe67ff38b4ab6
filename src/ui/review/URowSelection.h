#pragma once
// Selections of whole rows given as row numbers, for the moves of many words at once: reading a
// selection row by row, or selecting rows one call at a time, costs Qt's selection bookkeeping
// per row; these read the ranges once and select all rows with one call.

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QKeyEvent>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <algorithm>
#include <vector>

// The selected rows, ascending, each once.
inline std::vector<int> SelectedRowsOf(const QItemSelectionModel& aSelection) {
  const QAbstractItemModel* const model = aSelection.model();
  const int rows = model ? model->rowCount() : 0;
  std::vector<char> selected(static_cast<size_t>(rows), 0);
  for (const QItemSelectionRange& range : aSelection.selection())
    for (int r = std::max(range.top(), 0); r <= range.bottom() && r < rows; ++r) selected[static_cast<size_t>(r)] = 1;
  std::vector<int> result;
  for (int r = 0; r < rows; ++r)
    if (selected[static_cast<size_t>(r)]) result.push_back(r);
  return result;
}

// The rows (ascending) as a selection of runs of adjacent rows, across every column.
inline QItemSelection RowRanges(const QAbstractItemModel& aModel, const std::vector<int>& aRows) {
  QItemSelection selection;
  const int lastColumn = std::max(aModel.columnCount() - 1, 0);
  for (size_t i = 0; i < aRows.size();) {
    size_t j = i;
    while (j + 1 < aRows.size() && aRows[j + 1] == aRows[j] + 1) ++j;
    selection.append(QItemSelectionRange(aModel.index(aRows[i], 0), aModel.index(aRows[j], lastColumn)));
    i = j + 1;
  }
  return selection;
}

// Adds the rows (ascending) to the selection with one call.
inline void SelectRowsAtOnce(QItemSelectionModel& aSelection, const std::vector<int>& aRows) {
  if (aRows.empty() || !aSelection.model()) return;
  aSelection.select(RowRanges(*aSelection.model(), aRows), QItemSelectionModel::Select);
}

// A current row outside a selection moves to the first selected row (the selection itself is
// left as it is): what the user sees selected is what the current row stands for.
inline void KeepCurrentInSelection(QItemSelectionModel& aSelection) {
  const QModelIndex current = aSelection.currentIndex();
  if (!aSelection.hasSelection() || (current.isValid() && aSelection.isRowSelected(current.row(), current.parent())))
    return;
  const std::vector<int> rows = SelectedRowsOf(aSelection);
  if (!rows.empty())
    aSelection.setCurrentIndex(aSelection.model()->index(rows.front(), 0), QItemSelectionModel::NoUpdate);
}

// The keys that build a scattered selection from the keyboard (Ctrl+Up and Ctrl+Down belong to
// the instance commands): Alt+Up and Alt+Down move the current row alone, Ctrl+Space adds it to
// the selection or takes it out. Returns whether aKey was one of them.
inline bool HandleSelectionWalkKey(QAbstractItemView& aView, const QKeyEvent& aKey) {
  QItemSelectionModel* const selection = aView.selectionModel();
  const QAbstractItemModel* const model = aView.model();
  if (!selection || !model || model->rowCount() == 0) return false;
  const Qt::KeyboardModifiers mods = aKey.modifiers() & ~Qt::KeypadModifier;
  const int current = selection->currentIndex().isValid() ? selection->currentIndex().row() : -1;
  if (mods == Qt::AltModifier && (aKey.key() == Qt::Key_Up || aKey.key() == Qt::Key_Down)) {
    const int row = std::clamp(current + (aKey.key() == Qt::Key_Up ? -1 : 1), 0, model->rowCount() - 1);
    selection->setCurrentIndex(model->index(row, 0), QItemSelectionModel::NoUpdate);
    aView.scrollTo(model->index(row, 0));
    return true;
  }
  if (mods == Qt::ControlModifier && aKey.key() == Qt::Key_Space && current >= 0) {
    selection->select(model->index(current, 0), QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
    return true;
  }
  return false;
}
