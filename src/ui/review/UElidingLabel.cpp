/*
 * Paints the label's text cut to the free width and keeps the tip in step with it. Elided() and
 * the painting both measure against TextRect(), so the tip appears just when the text is cut.
 */
#include "ui/review/UElidingLabel.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>

void TElidingLabel::SetWholeText(const QString& aText) {
  setText(aText);
  UpdateTip();
}

bool TElidingLabel::Elided() const { return fontMetrics().horizontalAdvance(text()) > TextRect().width(); }

QRect TElidingLabel::TextRect() const {
  // A negative indent, Qt's default, counts as 0. Contents 100 wide with margin 2 and indent 5
  // leave 91 for the text.
  return contentsRect().adjusted(margin() + std::max(indent(), 0), margin(), -margin(), -margin());
}

void TElidingLabel::UpdateTip() { setToolTip(Elided() ? text() : QString()); }

void TElidingLabel::paintEvent(QPaintEvent* /*aEvent*/) {
  QPainter painter(this);
  drawFrame(&painter);
  const QRect area = TextRect();
  const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
  style()->drawItemText(&painter, area, static_cast<int>(alignment()), palette(), isEnabled(), shown, foregroundRole());
}

void TElidingLabel::resizeEvent(QResizeEvent* aEvent) {
  QLabel::resizeEvent(aEvent);
  UpdateTip();
}

// A new font may cut the text where the old one did not, at the same width.
void TElidingLabel::changeEvent(QEvent* aEvent) {
  QLabel::changeEvent(aEvent);
  if (aEvent->type() == QEvent::FontChange) UpdateTip();
}
