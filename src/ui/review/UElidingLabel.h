#pragma once
// A one-line label that ends its text with an ellipsis where the text does not fit, and then
// offers the whole text as its tip. text() stays the whole text.

#include <QLabel>

class TElidingLabel final : public QLabel {
public:
  using QLabel::QLabel;

  // Sets the text and the tip that goes with it.
  void SetWholeText(const QString& aText);
  // Whether the text is cut at its present width.
  bool Elided() const;

protected:
  void paintEvent(QPaintEvent* aEvent) override;
  void resizeEvent(QResizeEvent* aEvent) override;
  void changeEvent(QEvent* aEvent) override;

private:
  // Where the text stands: inside the margins, after the indent on the left.
  QRect TextRect() const;
  void UpdateTip();
};
