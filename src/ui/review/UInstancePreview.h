#pragma once
// The review's segment area: the current word's instance number ("&Instance", a field with a
// spinner whose position is the instance shown, 0 for none), the "of N" label, and two read-only
// panes with the source and the target text of that instance's segment.

#include <QWidget>

class QLabel;
class QSpinBox;
class QTextEdit;

class TInstancePreview : public QWidget {
  Q_OBJECT
public:
  explicit TInstancePreview(QWidget* aParent = nullptr);

  // The panes take the font (name and size) as their font and default character format.
  void ApplyFont(const QFont& aFont);

  QSpinBox* CurrentSegmentEdit() const { return FCurrentSegmentEdit; }
  QLabel* SegmentCountLabel() const { return FSegmentCountLabel; }
  QTextEdit* SourceSegmentEdit() const { return FSourceSegmentEdit; }
  QTextEdit* TargetSegmentEdit() const { return FTargetSegmentEdit; }

private:
  QLabel* FInstanceLabel;
  QSpinBox* FCurrentSegmentEdit;
  QLabel* FSegmentCountLabel;
  QTextEdit* FSourceSegmentEdit;
  QTextEdit* FTargetSegmentEdit;
};
