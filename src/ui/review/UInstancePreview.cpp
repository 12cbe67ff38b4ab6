/*
 * Shows one instance of a word at a time: plain text goes into the two panes first, then character
 * formats colour it. FitTo yields a valid position for the number field, and Update takes such a
 * position and redraws only when word, instance or text differ from what it remembers. Forget
 * spoils that memory to force the next redraw. The remembered word pointer is only compared, never
 * followed.
 */
#include "ui/review/UInstancePreview.h"

#include "model/UZVSpellerClasses.h"
#include "ui/review/UReviewText.h"
#include "ui/review/UWordListColors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kFieldWidth = 80;
constexpr int kGap = 8;       // between the label, the field and "of N"
constexpr int kRowGap = 6;    // between the instance row and the source pane
constexpr int kPaneGap = 10;  // between the panes, and below the target pane

QTextEdit* NewPane(QWidget* aParent, const char* aName) {
  auto* const pane = new QTextEdit(aParent);
  pane->setObjectName(QLatin1String(aName));
  pane->setReadOnly(true);
  // An always visible scroll bar keeps the text width, and so the line breaks, the same for short
  // and long segments.
  pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  return pane;
}

}  // namespace

// ---- TInstanceSpinBox ---------------------------------------------------------------------------------

TInstanceSpinBox::TInstanceSpinBox(QWidget* aParent) : QSpinBox(aParent) {
  // Zero stands for no instance, until FitTo sets a range.
  setRange(0, 0);
  setWrapping(false);
}

// Corrects the input while it is typed. With a range of 1 to 12, "50" turns into "12" and "0" into
// "1", with the cursor put at the end.
QValidator::State TInstanceSpinBox::validate(QString& aInput, int& aPos) const {
  // Lets the user clear the field before typing another number.
  if (aInput.isEmpty()) return QValidator::Intermediate;
  if (!std::all_of(aInput.begin(), aInput.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
    return QValidator::Invalid;
  // A number outside the range shows as the number taken, at once, not when the field is left.
  const QString taken = QString::number(valueFromText(aInput));
  // The second test compares values, so "05" is left as typed: it already means 5.
  if (aInput != taken && aInput.toLongLong() != taken.toLongLong()) {
    aInput = taken;
    aPos = static_cast<int>(taken.size());
  }
  return QValidator::Acceptable;
}

int TInstanceSpinBox::valueFromText(const QString& aText) const {
  bool ok = false;
  // Read as 64 bits, so that a number too large for int, such as 3000000000, is still clamped to
  // the maximum.
  const qlonglong typed = aText.toLongLong(&ok);
  if (!ok) return aText.isEmpty() ? minimum() : maximum();  // only digits get here: too many of them
  return static_cast<int>(std::clamp<qlonglong>(typed, minimum(), maximum()));
}

// ---- TInstancePreview ---------------------------------------------------------------------------------

TInstancePreview::TInstancePreview(QWidget* aParent)
    : QWidget(aParent),
      FInstanceLabel(new QLabel(QStringLiteral("&Instance"), this)),
      FCurrentSegmentEdit(new TInstanceSpinBox(this)),
      FSegmentCountLabel(new QLabel(QStringLiteral("of 0"), this)),
      FSourceSegmentEdit(NewPane(this, "SourceSegmentEdit")),
      FTargetSegmentEdit(NewPane(this, "TargetSegmentEdit")) {
  setObjectName(QStringLiteral("SegmentPanel"));
  FInstanceLabel->setObjectName(QStringLiteral("InstanceLabel"));
  FCurrentSegmentEdit->setObjectName(QStringLiteral("CurrentSegmentEdit"));
  FCurrentSegmentEdit->setAlignment(Qt::AlignRight);
  FCurrentSegmentEdit->setFixedWidth(kFieldWidth);
  FInstanceLabel->setBuddy(FCurrentSegmentEdit);
  FSegmentCountLabel->setObjectName(QStringLiteral("SegmentCountLabel"));

  auto* const row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(kGap);
  row->addWidget(FInstanceLabel);
  row->addWidget(FCurrentSegmentEdit);
  row->addWidget(FSegmentCountLabel);
  row->addStretch(1);

  // Two panes of equal height share what the instance row leaves.
  auto* const column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, kPaneGap);
  column->setSpacing(0);
  column->addLayout(row);
  column->addSpacing(kRowGap);
  column->addWidget(FSourceSegmentEdit, 1);
  column->addSpacing(kPaneGap);
  column->addWidget(FTargetSegmentEdit, 1);
}

void TInstancePreview::ApplyFont(const QFont& aFont) {
  for (QTextEdit* pane : {FSourceSegmentEdit, FTargetSegmentEdit}) {
    pane->setFont(aFont);
    // Muting and marking merge only colour and weight into the text, so they keep this font's
    // family and size.
    pane->document()->setDefaultFont(aFont);
  }
}

// Five instances give the range 1 to 5, and a position of 8 becomes 5. With no instances the range
// is 0 to 0; when instances appear again, position 0 becomes 1.
int TInstancePreview::FitTo(int aCount) {
  // Runs at every idle update: the field is touched only when its range changes.
  const int low = aCount > 0 ? 1 : 0;
  const int high = std::max(aCount, 0);
  const int k = std::clamp(FCurrentSegmentEdit->value(), low, high);
  if (FCurrentSegmentEdit->minimum() != low || FCurrentSegmentEdit->maximum() != high)
    FCurrentSegmentEdit->setRange(low, high);
  // setRange already pulls an outside value into the range, so this acts only where the two still
  // differ.
  if (FCurrentSegmentEdit->value() != k) FCurrentSegmentEdit->setValue(k);
  return k;
}

void TInstancePreview::Step(int aDelta) { FCurrentSegmentEdit->stepBy(aDelta); }

bool TInstancePreview::Update(TUnknownWord* aWord, int aInstance, const QString& aText) {
  // The word is compared by address: new instances in the same word object go unnoticed here until
  // Forget is called.
  if (aWord == FShownWord && aInstance == FShownInstance && aText == FShownText) return false;
  FShownWord = aWord;
  FShownInstance = aInstance;
  FShownText = aText;
  ShowInstance(aWord, aInstance, aText);
  return true;
}

void TInstancePreview::Forget() {
  FShownWord = nullptr;
  // FitTo never returns -1, so the next update redraws even for no word, position 0 and an empty
  // text.
  FShownInstance = -1;
  FShownText.clear();
}

// Tags and protected code runs of a pane's text are drawn muted; the text itself is unchanged.
void TInstancePreview::MuteCode(QTextEdit* aPane, const QString& aText) {
  // The ranges are offsets into aText and serve directly as document positions, so the pane must
  // already hold this same text.
  const std::vector<TTextRange> code = CodeRanges(aText);
  if (code.empty()) return;
  // The muted colour is derived from the pane's own text and background colours, so it follows the
  // palette in use.
  const QPalette palette = aPane->palette();
  QTextCharFormat muted;
  muted.setForeground(MutedColor(palette.color(QPalette::Text), palette.color(QPalette::Base)));
  QTextCursor cursor(aPane->document());
  for (const TTextRange& range : code) {
    cursor.setPosition(range.Start);
    // Keeping the anchor selects from Start up to, but not including, End().
    cursor.setPosition(range.End(), QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(muted);
  }
}

void TInstancePreview::ShowInstance(const TUnknownWord* aWord, int aInstance, const QString& aText) {
  const int count = aWord ? static_cast<int>(aWord->Data().size()) : 0;
  if (!aWord || aInstance <= 0) {
    FSegmentCountLabel->setText(QStringLiteral("of 0"));
    FSourceSegmentEdit->clear();
    FTargetSegmentEdit->clear();
    return;
  }
  // A word read from the word-list file has an instance without a segment: nothing to show.
  const TSegmentData* const segment = aInstance <= count ? aWord->Data()[static_cast<size_t>(aInstance - 1)] : nullptr;
  // The total is shown even when this instance has no segment and both panes stay empty.
  FSegmentCountLabel->setText(QStringLiteral("of %1").arg(count));
  FSourceSegmentEdit->setPlainText(segment ? segment->Source() : QString());
  FTargetSegmentEdit->setPlainText(segment ? segment->Target() : QString());
  if (!segment) return;
  MuteCode(FSourceSegmentEdit, segment->Source());
  // Muting comes before marking: the later format wins, so a marked word inside a code run ends up
  // red, not muted.
  MuteCode(FTargetSegmentEdit, segment->Target());
  if (aText.isEmpty()) return;

  QTextCharFormat mark;
  mark.setFontWeight(QFont::Bold);
  mark.setForeground(QColor(255, 0, 0));
  QTextCursor cursor(FTargetSegmentEdit->document());
  // Searches the string the pane was filled with, so the offsets fit: a match at 4 of length 4
  // selects positions 4 to 8.
  for (const TTextRange& range : WholeWordMarks(segment->Target(), aText)) {
    cursor.setPosition(range.Start);
    cursor.setPosition(range.Start + range.Length, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(mark);
  }
}
