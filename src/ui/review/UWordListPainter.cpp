#include "ui/review/UWordListPainter.h"

#include "model/UZVSpellerClasses.h"
#include "ui/review/UReviewText.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <vector>

namespace {

constexpr int kTextMargin = 4;      // space between a cell's edge and its text
constexpr int kInstancesRight = 6;  // the Instances column keeps its text off the next column

// Cell texts show ampersands as they are: no mnemonic flags anywhere.
constexpr int kLineFlags = Qt::AlignVCenter | Qt::TextSingleLine;

// Line breaks and tabs of a segment show as spaces on the one line of a cell; positions stay.
QString OneLine(QString aText) {
  for (QChar& c : aText)
    if (c.unicode() < 0x20) c = u' ';
  return aText;
}

// Draws aText on one line from aRect's left edge, vertically centred, and returns its width when
// aMeasure is set. Drawn at a base line rather than laid out in the rectangle: a cell draws
// three such parts, and the list many cells.
int DrawPart(QPainter& aPainter, const QRect& aRect, const QString& aText, bool aMeasure) {
  if (aText.isEmpty()) return 0;
  const QFontMetrics fm = aPainter.fontMetrics();
  const int baseline = aRect.top() + (aRect.height() - fm.height()) / 2 + fm.ascent();
  aPainter.drawText(QPoint(aRect.left(), baseline), aText);
  return aMeasure ? fm.horizontalAdvance(aText) : 0;
}

// Draws [aFrom, aTo) of aText from aRect's left edge like DrawPart, the code ranges of aCode in
// aMuted and the rest in the painter's pen; returns the width when aMeasure is set.
int DrawRuns(QPainter& aPainter, QRect aRect, const QString& aText, int aFrom, int aTo,
             const std::vector<TTextRange>& aCode, const QColor& aMuted, bool aMeasure) {
  const int left = aRect.left();
  int at = aFrom;
  while (at < aTo) {
    int end = aTo;
    bool muted = false;
    for (const TTextRange& code : aCode) {
      if (code.End() <= at || code.Start >= aTo) continue;
      if (code.Start <= at) {
        muted = true;
        end = std::min(aTo, code.End());
        break;
      }
      end = std::min(end, code.Start);
    }
    const QString part = aText.mid(at, end - at);
    if (muted) {
      aPainter.save();
      aPainter.setPen(aMuted);
    }
    aRect.setLeft(aRect.left() + DrawPart(aPainter, aRect, part, true));
    if (muted) aPainter.restore();
    at = end;
  }
  return aMeasure ? aRect.left() - left : 0;
}

void DrawElided(QPainter& aPainter, const QRect& aRect, const QString& aText, Qt::Alignment aAlign) {
  const QString shown = ElidedRight(aText, aRect.width(), aPainter.fontMetrics());
  aPainter.drawText(aRect, kLineFlags | static_cast<int>(aAlign.toInt()), shown);
}

// The target of the instance that the Sample cell shows: the preview's instance on the row it
// belongs to, else the first; nil when the word has no segment there.
const TSegmentData* SampleSegment(const TWordListCell& aCell) {
  const auto& data = aCell.Word->Data();
  if (data.empty()) return nullptr;
  const int count = static_cast<int>(data.size());
  const bool own = aCell.ShowsInstance && aCell.Instance >= 1 && aCell.Instance <= count;
  return data[static_cast<size_t>(own ? aCell.Instance - 1 : 0)];
}

QRect PaintSample(QPainter& aPainter, QRect aRect, const TItemColors& aColors, const TWordListCell& aCell) {
  aRect.setLeft(aRect.left() + 2);
  const TSegmentData* const segment = aCell.Word ? SampleSegment(aCell) : nullptr;
  if (!segment) return {};
  TSample sample = BuildSample(segment->Target(), aCell.Word->Text(), aRect, aPainter.fontMetrics());
  sample.Text = OneLine(std::move(sample.Text));
  const QColor muted = MutedColor(aColors.Text, aColors.Background);
  if (sample.Length == 0) {
    const QString shown = ElidedRight(sample.Text, aRect.width(), aPainter.fontMetrics());
    DrawRuns(aPainter, aRect, shown, 0, static_cast<int>(shown.size()), sample.Code, muted, false);
    return {};
  }
  aRect.setLeft(aRect.left() + DrawRuns(aPainter, aRect, sample.Text, 0, sample.Start - 1, sample.Code, muted, true));

  const QString marked = sample.Text.mid(sample.Start - 1, sample.Length);
  QFont underlined = aPainter.font();
  underlined.setUnderline(true);
  aPainter.save();
  aPainter.setFont(underlined);
  const int w = aPainter.fontMetrics().horizontalAdvance(marked);
  aPainter.fillRect(QRect(aRect.left(), aRect.top(), w, aRect.height()), aColors.HighlightBackground);
  aPainter.setPen(aColors.HighlightText);
  DrawPart(aPainter, aRect, marked, false);
  aPainter.restore();
  // Both edges belong to the area, as the pointer test takes them.
  const QRect hot(QPoint(aRect.left(), aRect.top()), QPoint(aRect.left() + w + 1, aRect.bottom()));
  aRect.setLeft(aRect.left() + w);

  DrawRuns(aPainter, aRect, sample.Text, sample.Start - 1 + sample.Length, static_cast<int>(sample.Text.size()),
           sample.Code, muted, false);
  return hot;
}

void PaintInstances(QPainter& aPainter, QRect aRect, const TWordListCell& aCell) {
  aRect.setRight(aRect.right() - kInstancesRight);
  if (!aCell.ShowsInstance || !aCell.Word) {
    const QString count = aCell.Word ? QString::number(aCell.Word->Data().size()) : QStringLiteral("0");
    DrawElided(aPainter, aRect, count, Qt::AlignRight);
    return;
  }
  const QString text = InstancesText(aCell.Instance, static_cast<int>(aCell.Word->Data().size()));
  if (aPainter.fontMetrics().horizontalAdvance(text) > aRect.width()) {
    QFont smaller = aPainter.font();
    if (smaller.pointSizeF() > 0) smaller.setPointSizeF(std::max(1.0, smaller.pointSizeF() - 2));
    else smaller.setPixelSize(std::max(1, smaller.pixelSize() - 2));
    aPainter.setFont(smaller);
    aRect.setTop(aRect.top() + 2);
  }
  DrawElided(aPainter, aRect, text, Qt::AlignRight);
}

}  // namespace

QRect PaintWordListCell(QPainter& aPainter, const QRect& aRect, const QFont& aFont, const TListColors& aColors,
                        const TWordListCell& aCell) {
  const TItemColors colors = GetItemColors(aColors, aCell.Focused, aCell.Selected, aCell.ListHasFocus);
  const bool plainRow = !aCell.Focused && !aCell.Selected;
  const bool tinted = plainRow && aCell.SortColumn && aCell.Column != TUnknownWordsModel::ColSample;

  aPainter.save();
  aPainter.setFont(aFont);
  aPainter.fillRect(aRect, tinted ? aColors.ColorSorted : colors.Background);
  aPainter.setPen(tinted ? SortedTextColor(aColors, aCell.BitsPerPixel) : colors.Text);
  QRect hot;
  switch (aCell.Column) {
    case TUnknownWordsModel::ColWord:
      DrawElided(aPainter, aRect.adjusted(kTextMargin, 0, -kTextMargin, 0),
                 aCell.Word ? aCell.Word->Text() : QStringLiteral("???"), Qt::AlignLeft);
      break;
    case TUnknownWordsModel::ColInstances: PaintInstances(aPainter, aRect, aCell); break;
    default: hot = PaintSample(aPainter, aRect, colors, aCell); break;
  }
  aPainter.restore();
  return hot;
}
