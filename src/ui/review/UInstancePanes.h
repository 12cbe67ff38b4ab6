#pragma once
// The preview of one instance of the current word: the instance number field whose spinner keeps
// the number within the word's instances, and the filling of the source and target panes with
// the word marked in the target.

#include <QSpinBox>

class QLabel;
class QTextEdit;
class TUnknownWord;

namespace review {

// The instance number field. A number typed into it is taken and clamped to the range (the
// arrows and keys stop at its ends; nothing wraps).
class TInstanceSpinBox : public QSpinBox {
  Q_OBJECT
public:
  explicit TInstanceSpinBox(QWidget* aParent = nullptr);

  // The range for a word of aCount instances (0 … 0 without a word), the position kept within it.
  // Returns the position: the instance to show.
  int FitTo(int aCount);

protected:
  QValidator::State validate(QString& aInput, int& aPos) const override;
  int valueFromText(const QString& aText) const override;
};

// Shows instance aInstance (1-based) of aWord: "of n" in aCountLabel, the segment's source and
// target as plain text, and every whole occurrence of aText in the target bold and red. Without a
// word or instance: "of 0" and both panes empty.
void ShowInstance(QLabel& aCountLabel, QTextEdit& aSource, QTextEdit& aTarget, const TUnknownWord* aWord,
                  int aInstance, const QString& aText);

}  // namespace review
