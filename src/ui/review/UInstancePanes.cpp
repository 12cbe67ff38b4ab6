/*
 * Keeps the instance number within the current word's instances and fills the preview panes for
 * it. FitTo() returns the number that ShowInstance() takes as its 1-based instance; 0 stands for
 * no word and empties both panes.
 */
#include "ui/review/UInstancePanes.h"

#include "model/UZVSpellerClasses.h"
#include "ui/review/UReviewText.h"

#include <QLabel>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <algorithm>

namespace review {

TInstanceSpinBox::TInstanceSpinBox(QWidget* aParent) : QSpinBox(aParent) {
  setRange(0, 0);
  setWrapping(false);
}

int TInstanceSpinBox::FitTo(int aCount) {
  if (aCount <= 0) {
    setRange(0, 0);
    return 0;
  }
  // A position past the end falls back to the last instance, and the 0 left from having no word
  // becomes 1: with 3 instances, 7 gives 3 and 0 gives 1.
  const int k = std::clamp(value(), 1, aCount);
  setRange(1, aCount);
  setValue(k);
  return k;
}

QValidator::State TInstanceSpinBox::validate(QString& aInput, int&) const {
  // Lets the field be emptied while a new number is typed.
  if (aInput.isEmpty()) return QValidator::Intermediate;
  return std::all_of(aInput.begin(), aInput.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })
             ? QValidator::Acceptable
             : QValidator::Invalid;
}

int TInstanceSpinBox::valueFromText(const QString& aText) const {
  bool ok = false;
  const qlonglong typed = aText.toLongLong(&ok);
  if (!ok) return aText.isEmpty() ? minimum() : maximum();  // only digits get here: too many of them
  // In a range of 1 to 5, "12" gives 5 and "0" gives 1.
  return static_cast<int>(std::clamp<qlonglong>(typed, minimum(), maximum()));
}

void ShowInstance(QLabel& aCountLabel, QTextEdit& aSource, QTextEdit& aTarget, const TUnknownWord* aWord,
                  int aInstance, const QString& aText) {
  const int count = aWord ? static_cast<int>(aWord->Data().size()) : 0;
  const TSegmentData* const segment =
      aWord && aInstance >= 1 && aInstance <= count ? aWord->Data()[static_cast<size_t>(aInstance - 1)] : nullptr;
  // Only 0 counts as no instance; another number out of range still shows the word's count, with
  // empty panes.
  if (!aWord || aInstance == 0) {
    aCountLabel.setText(QStringLiteral("of 0"));
    aSource.clear();
    aTarget.clear();
    return;
  }
  aCountLabel.setText(QStringLiteral("of %1").arg(count));
  aSource.setPlainText(segment ? segment->Source() : QString());
  aTarget.setPlainText(segment ? segment->Target() : QString());
  if (!segment || aText.isEmpty()) return;

  QTextCharFormat mark;
  mark.setFontWeight(QFont::Bold);
  mark.setForeground(QColor(255, 0, 0));
  QTextCursor cursor(aTarget.document());
  for (const TTextRange& range : WholeWordMarks(segment->Target(), aText)) {
    cursor.setPosition(range.Start);
    cursor.setPosition(range.Start + range.Length, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(mark);
  }
}

}  // namespace review
