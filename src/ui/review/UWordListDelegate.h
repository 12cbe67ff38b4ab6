#pragma once
// Draws the cells of the review's left list: the word, its instances ("k of n" on the focused row
// while the preview follows the list) and the Sample excerpt with its word underlined, in the
// list's colours with the sort column tinted. The marked word's area goes into the list's hot
// rectangles, where the suggestion tip looks for it.

#include <QStyledItemDelegate>

class TWordListView;

class TWordListDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  explicit TWordListDelegate(TWordListView* aView);

  void paint(QPainter* aPainter, const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override;

private:
  TWordListView* FView;
};
