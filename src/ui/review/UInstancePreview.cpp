#include "ui/review/UInstancePreview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int kFieldWidth = 80;
constexpr int kGap = 8;        // between the label, the field and "of N"
constexpr int kRowGap = 6;     // between the instance row and the source pane
constexpr int kPaneGap = 10;   // between the panes, and below the target pane

QTextEdit* NewPane(QWidget* aParent, const char* aName) {
  auto* const pane = new QTextEdit(aParent);
  pane->setObjectName(QLatin1String(aName));
  pane->setReadOnly(true);
  pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  return pane;
}

}  // namespace

TInstancePreview::TInstancePreview(QWidget* aParent)
    : QWidget(aParent),
      FInstanceLabel(new QLabel(QStringLiteral("&Instance"), this)),
      FCurrentSegmentEdit(new QSpinBox(this)),
      FSegmentCountLabel(new QLabel(QStringLiteral("of 0"), this)),
      FSourceSegmentEdit(NewPane(this, "SourceSegmentEdit")),
      FTargetSegmentEdit(NewPane(this, "TargetSegmentEdit")) {
  setObjectName(QStringLiteral("SegmentPanel"));
  FInstanceLabel->setObjectName(QStringLiteral("InstanceLabel"));
  FCurrentSegmentEdit->setObjectName(QStringLiteral("CurrentSegmentEdit"));
  FCurrentSegmentEdit->setAlignment(Qt::AlignRight);
  FCurrentSegmentEdit->setRange(0, 0);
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
    pane->document()->setDefaultFont(aFont);
  }
}
