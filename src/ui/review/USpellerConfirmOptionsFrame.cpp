#include "ui/review/USpellerConfirmOptionsFrame.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>

namespace {

struct TOptionText {
  const char* Caption;  // the box
  const char* Short;    // the summary
};

// In option order: box i stands for option i.
constexpr TOptionText kOptionTexts[kSpellerOptionCount] = {
    {"Words with numbers", "Words with numbers"},
    {"Words in mixed case with a match in source text", "Mixed case words in source"},
    {"Segments where target text matches source text", "Segments with source=target"},
    {"Words in UPPERCASE", "UPPERCASE words"},
    {"Words in UPPERCASE with a match in source text", "UPPERCASE words in source"},
    {"Abbreviations", "Abbreviations"},
    {"Compounds of known words", "Compounds of known words"},
};

constexpr int kBoxIndent = 16;  // CZvsoExcludeUppercaseWordsInSource stands under CZvsoExcludeUppercaseWords

TZVSpellerOption OptionAt(int aIndex) { return static_cast<TZVSpellerOption>(aIndex); }

// A push button that mirrors an action's caption and enabled state and triggers it when clicked.
QPushButton* ButtonFor(QAction* aAction, QWidget* aParent) {
  auto* const button = new QPushButton(aAction->text(), aParent);
  QObject::connect(button, &QPushButton::clicked, aAction, &QAction::trigger);
  QObject::connect(aAction, &QAction::changed, button, [button, aAction] {
    button->setText(aAction->text());
    button->setEnabled(aAction->isEnabled());
  });
  return button;
}

}  // namespace

TSpellerConfirmOptionsFrame::TSpellerConfirmOptionsFrame(QWidget* aOwner) : QWidget(aOwner) {
  setObjectName(QStringLiteral("SpellerConfirmOptionsFrame"));
  setAutoFillBackground(true);  // it lies over the word lists when expanded

  FActionSettings = new QAction(this);
  FActionSettings->setObjectName(QStringLiteral("ActionSettings"));
  FActionApply = new QAction(QStringLiteral("&Apply"), this);
  FActionApply->setObjectName(QStringLiteral("ActionApply"));
  FActionSetDefaults = new QAction(QStringLiteral("&Defaults"), this);
  FActionSetDefaults->setObjectName(QStringLiteral("ActionSetDefaults"));
  connect(FActionSettings, &QAction::triggered, this, [this] { ActionSettingsExecute(); });
  connect(FActionApply, &QAction::triggered, this, [this] { ActionApplyExecute(); });
  connect(FActionSetDefaults, &QAction::triggered, this, [this] { ActionSetDefaultsExecute(); });

  FTopPanel = new QWidget(this);
  FTopPanel->setObjectName(QStringLiteral("TopPanel"));
  FExpandButton = new QToolButton(FTopPanel);
  FExpandButton->setObjectName(QStringLiteral("ExpandButton"));
  FExpandButton->setDefaultAction(FActionSettings);
  // Out of the tab order, but a click takes the focus into the frame, so that leaving it collapses.
  FExpandButton->setFocusPolicy(Qt::ClickFocus);
  FSettingsBevel = new QFrame(FTopPanel);
  FSettingsBevel->setObjectName(QStringLiteral("SettingsBevel"));
  FSettingsBevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
  FSettingsLabel = new TElidingLabel(FTopPanel);
  FSettingsLabel->setObjectName(QStringLiteral("SettingsLabel"));
  FSettingsLabel->setTextFormat(Qt::PlainText);  // ampersands are shown as they are
  FSettingsLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  FSettingsLabel->setIndent(4);

  FMainPanel = new QFrame(this);
  FMainPanel->setObjectName(QStringLiteral("MainPanel"));
  FMainPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  FGroupBox = new QGroupBox(QStringLiteral("Exclude"), FMainPanel);
  FGroupBox->setObjectName(QStringLiteral("GroupBox1"));
  for (int i = 0; i < kSpellerOptionCount; ++i) {
    auto* const box = new QCheckBox(QString::fromUtf8(kOptionTexts[i].Caption), FGroupBox);
    box->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
    FChecks[static_cast<size_t>(i)] = box;
    connect(box, &QCheckBox::toggled, this, [this] { UpdateActions(); });
  }
  // The in-source UPPERCASE box follows the UPPERCASE box whenever that changes, by the user or by
  // SetChecks.
  connect(CheckBox(CZvsoExcludeUppercaseWords), &QCheckBox::toggled, this,
          [this](bool aOn) { CheckBox(CZvsoExcludeUppercaseWordsInSource)->setChecked(aOn); });
  FApplyButton = ButtonFor(FActionApply, FMainPanel);
  FApplyButton->setObjectName(QStringLiteral("ApplyButton"));
  FDefaultsButton = ButtonFor(FActionSetDefaults, FMainPanel);
  FDefaultsButton->setObjectName(QStringLiteral("DefaultsButton"));

  if (auto* const app = qobject_cast<QApplication*>(QCoreApplication::instance()))
    connect(app, &QApplication::focusChanged, this,
            [this](QWidget* aOld, QWidget* aNow) { OnFocusChanged(aOld, aNow); });

  FMainPanel->setEnabled(false);
  FActionSettings->setText(ExpandCaption());
  SetChecks(kDefaultSpellerOptions);
  // A first layout for the inherited font, so that the frame is usable before the owner lays it out.
  SetFontSize(font().pointSize());
  UpdateActions();
}

TSpellerConfirmOptionsFrame::~TSpellerConfirmOptionsFrame() = default;

QWidget* TSpellerConfirmOptionsFrame::MainPanel() const { return FMainPanel; }

QString TSpellerConfirmOptionsFrame::ExpandCaption() const {
  return FExpanded ? QStringLiteral("Exclusions \u25B2") : QStringLiteral("Exclusions \u25BC");
}

QString TSpellerConfirmOptionsFrame::OptionCaption(TZVSpellerOption aOption) {
  const int index = static_cast<int>(aOption);
  if (index < 0 || index >= kSpellerOptionCount) return {};
  return QString::fromUtf8(kOptionTexts[index].Short);
}

QString TSpellerConfirmOptionsFrame::BuildSummary(TZVSpellerOptions aOptions) {
  QStringList names;
  for (int i = 0; i < kSpellerOptionCount; ++i) {
    const TZVSpellerOption option = OptionAt(i);
    if (!aOptions.Contains(option)) continue;
    // "UPPERCASE words" already covers those with a match in the source.
    if (option == CZvsoExcludeUppercaseWordsInSource && aOptions.Contains(CZvsoExcludeUppercaseWords)) continue;
    names << OptionCaption(option);
  }
  return QStringLiteral("Currently Excluding: ") + names.join(QStringLiteral(", "));
}

void TSpellerConfirmOptionsFrame::SetChecks(TZVSpellerOptions aOptions) {
  // In option order: the in-source UPPERCASE box is set after the UPPERCASE box has pulled it along,
  // so it ends with its own bit.
  for (int i = 0; i < kSpellerOptionCount; ++i) CheckBox(i)->setChecked(aOptions.Contains(OptionAt(i)));
  UpdateActions();
}

TZVSpellerOptions TSpellerConfirmOptionsFrame::GetChecks() const {
  TZVSpellerOptions options;
  for (int i = 0; i < kSpellerOptionCount; ++i) options.Set(OptionAt(i), CheckBox(i)->isChecked());
  return options;
}

void TSpellerConfirmOptionsFrame::SetOptions(TZVSpellerOptions aValue) {
  FOptions = aValue;
  SetChecks(aValue);
}

void TSpellerConfirmOptionsFrame::Undo() { SetChecks(FOptions); }

void TSpellerConfirmOptionsFrame::SetExpanded(bool aValue) {
  // Expanding twice would save the expanded size as the collapsed one.
  if (aValue == FExpanded) return;
  FExpanded = aValue;
  FActionSettings->setText(ExpandCaption());
  if (aValue) {
    FMainPanel->setEnabled(true);
    FWidth = width();
    FHeight = height();
    resize(FExpWidth, FExpHeight);
    raise();  // over the word lists
  } else {
    FMainPanel->setEnabled(false);
    resize(FWidth, FHeight);
  }
  UpdateActions();
}

void TSpellerConfirmOptionsFrame::ActionSettingsExecute() { SetExpanded(!FExpanded); }

void TSpellerConfirmOptionsFrame::ActionApplyExecute() {
  SetOptions(GetChecks());
  SetExpanded(false);
  Q_EMIT Applied(this);
}

void TSpellerConfirmOptionsFrame::ActionSetDefaultsExecute() {
  // The first box (words with numbers) takes the focus before the defaults disable the button that
  // may hold it: a disabled focus widget would pass the focus on, out of the frame, which would
  // collapse it.
  CheckBox(0)->setFocus(Qt::OtherFocusReason);
  SetChecks(kDefaultSpellerOptions);
}

// Runs after every change rather than at idle time: the summary, the enabled state of the in-source
// UPPERCASE box and the Defaults action.
void TSpellerConfirmOptionsFrame::UpdateActions() {
  FSettingsLabel->SetWholeText(FExpanded ? QStringLiteral("Editing...") : BuildSummary(FOptions));
  CheckBox(CZvsoExcludeUppercaseWordsInSource)->setEnabled(!CheckBox(CZvsoExcludeUppercaseWords)->isChecked());
  FActionSetDefaults->setEnabled(GetChecks() != kDefaultSpellerOptions);
}

void TSpellerConfirmOptionsFrame::OnFocusChanged(QWidget* aOld, QWidget* aNow) {
  if (!FExpanded || !aOld || !aNow) return;
  const auto inside = [this](const QWidget* w) { return w == this || isAncestorOf(w); };
  if (inside(aOld) && !inside(aNow) && aNow->window() == window()) Q_EMIT FocusLeftWhileExpanded(this);
}

void TSpellerConfirmOptionsFrame::SetFontSize(int /*aSize*/) {
  const QFontMetrics metrics(FSettingsLabel->font());
  const int w = metrics.horizontalAdvance(FActionSettings->text());
  const int h = metrics.height();

  const int buttonWidth = w + 24;
  const int buttonHeight = h + 8;
  FExpandButton->setGeometry(0, 0, buttonWidth, buttonHeight);
  FCollapsedHeight = buttonHeight + 1;

  const int r = h + 3;
  const int groupLeft = 8;
  const int groupTop = 4;
  const int groupWidth = 4 * buttonWidth;
  const int groupHeight = (kSpellerOptionCount + 1) * r + 3;
  FGroupBox->setGeometry(groupLeft, groupTop, groupWidth, groupHeight);
  for (int i = 0; i < kSpellerOptionCount; ++i) {
    const int left = 8 + (i == CZvsoExcludeUppercaseWordsInSource ? kBoxIndent : 0);
    CheckBox(i)->setGeometry(left, r * (i + 1), groupWidth - left - 8, r);
  }
  const int applyTop = groupTop + groupHeight + 4;
  const int applyHeight = buttonHeight + 3;
  FApplyButton->setGeometry(groupLeft, applyTop, buttonWidth, applyHeight);
  FDefaultsButton->setGeometry(groupLeft + buttonWidth + 6, applyTop, buttonWidth, applyHeight);

  FExpHeight = FCollapsedHeight + applyTop + applyHeight + 6;
  FExpWidth = 4 * buttonWidth + 16;

  if (FExpanded) {
    FHeight = FCollapsedHeight;  // collapsing returns to the new row height
    resize(FExpWidth, FExpHeight);
  } else {
    resize(width(), FCollapsedHeight);
  }
  LayoutTopRow();
}

// The top row spans the frame; the summary and its bevel keep their distance to the right edge.
void TSpellerConfirmOptionsFrame::LayoutTopRow() {
  const int rowWidth = width();
  FTopPanel->setGeometry(0, 0, rowWidth, FCollapsedHeight);
  const QRect button = FExpandButton->geometry();
  const int labelLeft = button.left() + button.width() + 16;
  const int labelWidth = std::max(0, rowWidth - labelLeft - 4);
  FSettingsLabel->setGeometry(labelLeft, button.top(), labelWidth, button.height());
  FSettingsBevel->setGeometry(labelLeft - 2, button.top(), labelWidth + 4, FSettingsLabel->height() + 1);
  FMainPanel->setGeometry(0, FCollapsedHeight, rowWidth, std::max(0, height() - FCollapsedHeight));
}

void TSpellerConfirmOptionsFrame::resizeEvent(QResizeEvent* aEvent) {
  QWidget::resizeEvent(aEvent);
  LayoutTopRow();
}
