#pragma once
// Draws the cells of the review's left list. The cells are drawn as the style draws them; the
// sort-column tint, the "k of n" of the focused row and the Sample excerpt with its word
// underlined belong here.

#include <QStyledItemDelegate>

class TWordListDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  explicit TWordListDelegate(QObject* aParent = nullptr);
};
