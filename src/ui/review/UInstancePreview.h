#pragma once
// The review's segment area: the current word's instance number ("&Instance", a field with a
// spinner whose position is the instance shown, 0 for none), the "of N" label, and two read-only
// panes with the source and the target text of that instance's segment, the word marked bold and
// red in the target.

#include <QSpinBox>
#include <QString>
#include <QWidget>

class QLabel;
class QTextEdit;
class TUnknownWord;

// The instance number field. A number typed into it is taken and clamped to the range, and the
// field shows the clamped number at once; the arrows, keys and the instance commands stop at its
// ends (nothing wraps).
class TInstanceSpinBox : public QSpinBox {
  Q_OBJECT
public:
  explicit TInstanceSpinBox(QWidget* aParent = nullptr);

protected:
  QValidator::State validate(QString& aInput, int& aPos) const override;
  int valueFromText(const QString& aText) const override;
};

class TInstancePreview : public QWidget {
  Q_OBJECT
public:
  explicit TInstancePreview(QWidget* aParent = nullptr);

  // The panes take the font (name and size) as their font and default character format.
  void ApplyFont(const QFont& aFont);

  // The spinner's range for a current word of aCount instances (0 … 0 without one), its
  // position kept within it; returns the position, the instance to show.
  int FitTo(int aCount);
  // One instance back or on (Previous Instance, Next Instance), within the range.
  void Step(int aDelta);
  // Shows instance aInstance of aWord with every whole occurrence of aText marked, unless word,
  // instance and text are those shown already. Returns whether anything changed.
  bool Update(TUnknownWord* aWord, int aInstance, const QString& aText);
  // The words shown may be gone: the next update fills the panes again.
  void Forget();
  // "of n", the segment's source and target as plain text and the marks (ShowInstance).
  void ShowInstance(const TUnknownWord* aWord, int aInstance, const QString& aText);

  QSpinBox* CurrentSegmentEdit() const { return FCurrentSegmentEdit; }
  QLabel* SegmentCountLabel() const { return FSegmentCountLabel; }
  QTextEdit* SourceSegmentEdit() const { return FSourceSegmentEdit; }
  QTextEdit* TargetSegmentEdit() const { return FTargetSegmentEdit; }

private:
  static void MuteCode(QTextEdit* aPane, const QString& aText);

  QLabel* FInstanceLabel;
  TInstanceSpinBox* FCurrentSegmentEdit;
  QLabel* FSegmentCountLabel;
  QTextEdit* FSourceSegmentEdit;
  QTextEdit* FTargetSegmentEdit;
  // What the last update showed (initially none, 0 and empty).
  const TUnknownWord* FShownWord = nullptr;
  int FShownInstance = 0;
  QString FShownText;
};
