#include "ui/review/USpellerConfirmDialog.h"

#include "platform/Platform.h"
#include "ui/UDesktopOpen.h"
#include "ui/UOfficeExport.h"
#include "ui/UProgressDialog.h"
#include "ui/about/UBaseAboutBox.h"
#include "ui/about/UVersionInfo.h"
#include "ui/review/UInstancePreview.h"
#include "ui/review/UPaintSuspender.h"
#include "ui/review/UReviewMenus.h"
#include "ui/review/URightList.h"
#include "ui/review/URowSelection.h"
#include "ui/review/USpellerConfirmOptionsFrame.h"
#include "ui/review/UUnknownWordsModel.h"
#include "ui/review/UWordListView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

const QString kFallbackCaption = QStringLiteral("Velto Zorvik Spell Checker");
const QString kHelpFile = QStringLiteral("ZorvikSpellerOLH.html");

constexpr int kRightListWidth = 140;
constexpr int kLeftListShare = 4;  // of the width beyond the lists' least widths, per share of the right list
constexpr int kButtonColumnWidth = 80;
constexpr int kMoveButtonWidth = 28;
constexpr int kMenuButtonWidth = 16;
constexpr int kMoveButtonHeight = 26;
constexpr int kMoveButtonStep = 32;  // from the top of "►" to the top of "◄"
constexpr int kIdleInterval = 50;    // ms between idle updates while the window is shown

// The word area: its lists and labels are laid out by a layout; the options frame lies over them
// as a free child that follows the area's width.
class TWordArea : public QWidget {
public:
  explicit TWordArea(QWidget* aParent) : QWidget(aParent) {}
  std::function<void()> OnResize;

protected:
  void resizeEvent(QResizeEvent* aEvent) override {
    QWidget::resizeEvent(aEvent);
    if (OnResize) OnResize();
  }
  void moveEvent(QMoveEvent* aEvent) override {
    QWidget::moveEvent(aEvent);
    if (OnResize) OnResize();
  }
};

// Dismisses the run's progress window once the first check is over, on every path: the review
// shows without it, and its later checks move the dialog's own bar.
struct TProgressWindowGuard {
  TProgressWindowGuard() = default;
  TProgressWindowGuard(const TProgressWindowGuard&) = delete;
  TProgressWindowGuard& operator=(const TProgressWindowGuard&) = delete;
  ~TProgressWindowGuard() { Dismiss(); }
  static void Dismiss() {
    if (ProgressDialog) ProgressDialog->Dismiss();
  }
};

// A button enabled exactly while its action is.
void FollowAction(QAbstractButton* aButton, QAction* aAction) {
  aButton->setEnabled(aAction->isEnabled());
  QObject::connect(aAction, &QAction::enabledChanged, aButton, &QWidget::setEnabled);
  QObject::connect(aButton, &QAbstractButton::clicked, aAction, &QAction::trigger);
}

bool IsEnterKey(const QEvent* aEvent) {
  if (aEvent->type() != QEvent::KeyPress) return false;
  const int key = static_cast<const QKeyEvent*>(aEvent)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool IsShiftF10(const QEvent* aEvent) {
  if (aEvent->type() != QEvent::KeyPress) return false;
  const auto* const key = static_cast<const QKeyEvent*>(aEvent);
  return key->key() == Qt::Key_F10 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier;
}

QString DialogCaption() {
  const TVersionStrings* const strings = GetModuleVersionStrings();
  return strings && !strings->FileDescription.isEmpty() ? strings->FileDescription : kFallbackCaption;
}

}  // namespace

// The progress of a check run from the dialog: with a progress window it counts there; without
// one the dialog's own bar moves, at most about once a second, since the check handles no events.
class TSpellerConfirmDialog::TCheckProgress : public TProgressWindowReport {
public:
  explicit TCheckProgress(QProgressBar* aBar) : FBar(aBar) {}

  bool SegmentChecked(int aIndex, int aReported, int aWordCount, int aPendingCount) override {
    if (ProgressDialog) return TProgressWindowReport::SegmentChecked(aIndex, aReported, aWordCount, aPendingCount);
    const std::uint32_t now = platform::TickCount();
    // The bar is looked at on every 4096th segment (& 0xFFF), the progress window's rhythm, and
    // moves only when a second has passed: a repaint costs more than many short segments.
    if (aIndex == 0) {
      FDeadline = now + 1000;
    } else if ((aIndex & 0xFFF) == 0 && static_cast<std::int32_t>(now - FDeadline) > 0) {
      FDeadline += 1000;
      FBar->setValue(aIndex + 1);
      FBar->repaint();
    }
    return true;
  }

  void Finished() override {
    if (!ProgressDialog) return;
    ProgressDialog->UpdateData();
    QThread::msleep(10);  // a pause too short to see, so that the last counts reach the screen first
    if (QWidget* window = ProgressDialog->Window(); window && !ProgressDialog->UserCancel()) window->show();
  }

private:
  QProgressBar* FBar;
  std::uint32_t FDeadline = 0;
};

// ---- Creation -----------------------------------------------------------------------------------------------

TSpellerConfirmDialog::TSpellerConfirmDialog(QWidget* aOwner)
    : QDialog(aOwner), FPending(std::make_unique<TUnknownWordList>()), FUnknownWords([this] {
        return TSortOrder{FSortCol, FSortDesc};
      }) {
  setObjectName(QStringLiteral("SpellerConfirmDialog"));
  setWindowFlags((windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint) &
                 ~Qt::WindowMinimizeButtonHint & ~Qt::WindowContextHelpButtonHint);
  setModal(true);
  setSizeGripEnabled(true);
  setMinimumSize(540, 360);
  setWindowTitle(DialogCaption());

  FCommands = new TReviewCommands(this);
  FModel = new TUnknownWordsModel(FUnknownWords, this);

  auto* const mainLayout = new QVBoxLayout(this);
  mainLayout->setContentsMargins(0, 0, 0, 0);
  mainLayout->setSpacing(0);
  auto* const body = new QHBoxLayout;
  body->setContentsMargins(6, 6, 6, 6);
  mainLayout->addLayout(body, 1);
  FSplitter = new QSplitter(Qt::Vertical, this);
  FSplitter->setChildrenCollapsible(false);
  body->addWidget(FSplitter, 1);
  CreateWordArea(FSplitter);
  FPreview = new TInstancePreview(FSplitter);
  FPreview->setMinimumHeight(120);
  FSplitter->addWidget(FWordArea);
  FSplitter->addWidget(FPreview);
  FSplitter->setStretchFactor(0, 3);
  FSplitter->setStretchFactor(1, 2);
  CreateButtonColumn(body);
  CreateStatusBar(mainLayout);

  CreateCommands();
  FMenus = new TReviewMenus(this, *FCommands);
  layout()->setMenuBar(FMenus->MenuBar());
  // F10 takes the keyboard to the main menu, opening its first menu.
  auto* const toMenu = new QShortcut(QKeySequence(Qt::Key_F10), this);
  connect(toMenu, &QShortcut::activated, this, [this] {
    QMenuBar* const bar = FMenus->MenuBar();
    if (!bar->actions().isEmpty()) bar->setActiveAction(bar->actions().first());
  });
  connect(FWordListView, &QWidget::customContextMenuRequested, this, &TSpellerConfirmDialog::WordListPopupPopup);
  connect(FExcludedListBox, &QWidget::customContextMenuRequested, this, &TSpellerConfirmDialog::ExcludedPopupPopup);
  // A double click moves the selection across.
  connect(FWordListView, &QAbstractItemView::doubleClicked, Action(ActionDiscardSelection), &QAction::trigger);
  connect(FExcludedListBox, &QListWidget::itemDoubleClicked, Action(ActionAcceptSelection), &QAction::trigger);

  FOptions.Speller = kDefaultSpellerOptions;
  // The dialog's typeface: Segoe UI on Windows, Tahoma elsewhere (the desktop's substitute
  // stands in where it is not installed).
  QFont typeface = font();
#ifdef Q_OS_WIN
  typeface.setFamily(QStringLiteral("Segoe UI"));
#else
  typeface.setFamily(QStringLiteral("Tahoma"));
#endif
  setFont(typeface);
  // 9 points while it is built; the first activation lays it out again at 10, with its real size.
  ApplyFontSize(9);

  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect desktop = screen->geometry();
    resize(std::max(minimumWidth(), static_cast<int>(desktop.width() * 0.8)),
           std::max(minimumHeight(), static_cast<int>(desktop.height() * 0.8)));
    move(desktop.center() - rect().center());
    FBitsPerPixel = screen->depth();
    FWordListView->SetBitsPerPixel(FBitsPerPixel);
  }

  FIdleTimer = new QTimer(this);
  FIdleTimer->setInterval(kIdleInterval);
  connect(FIdleTimer, &QTimer::timeout, this, &TSpellerConfirmDialog::MainActionListUpdate);
}

TSpellerConfirmDialog::~TSpellerConfirmDialog() {
  // The views refer to the words: let go of them before the words go.
  FRightList->Clear();
  FModel->Clear();
}

void TSpellerConfirmDialog::CreateCommands() {
  TReviewCommands& c = *FCommands;
  CreateMoveCommands();
  c.Bind(ActionLayoutIncFontSize, [this] { ApplyFontSize(std::min(TReviewCommands::kMaxFontSize, FFontSize + 1)); });
  c.Bind(ActionLayoutDecFontSize, [this] { ApplyFontSize(std::max(TReviewCommands::kMinFontSize, FFontSize - 1)); });
  c.Bind(ActionLayoutSwapWorkingMode, [this] { SwapWorkingMode(); });
  c.Bind(ActionSpellerCheck, [this] { RunCheck(true); });
  c.Bind(ActionHelpHelp, [this] { ShowHelp(); });
  c.Bind(ActionHelpAbout, [this] { TBaseAboutDialog::Execute(this, 0, QString()); });
  c.Bind(ActionExclusions, [this] { OpenExclusions(); });
  CreateAddendumCommands();
  CreateInstanceCommands();
}

void TSpellerConfirmDialog::CreateWordArea(QWidget* aParent) {
  auto* const area = new TWordArea(aParent);
  FWordArea = area;
  FWordArea->setObjectName(QStringLiteral("WordPanel"));
  FWordArea->setMinimumHeight(120);
  area->OnResize = [this] {
    PlaceOptionsFrame();
    if (FExcludedListBox) UpdateRightListCaption();  // the long caption once the right list is wide enough
  };

  // The frame belongs to the dialog and lies over the word area's top: expanded, it drops down
  // over the lists, and over the segment area when the splitter left the word area too short.
  FOptionsFrame = new TSpellerConfirmOptionsFrame(this);
  FOptionsFrame->setObjectName(QStringLiteral("OptionsFrame"));
  connect(FOptionsFrame, &TSpellerConfirmOptionsFrame::Applied, this, [this] { OptionsFrameApply(); });
  connect(FOptionsFrame, &TSpellerConfirmOptionsFrame::FocusLeftWhileExpanded, this,
          [this] { MainActionListUpdate(); });
  // Collapsed by its button, the frame spans the word area as it is now, not as it was when it
  // expanded.
  connect(FOptionsFrame->ActionSettings(), &QAction::triggered, this, [this] { PlaceOptionsFrame(); });
  // Enter on the focused "Exclusions" button works that button, as on any other button.
  FOptionsFrame->ExpandButton()->installEventFilter(this);

  FWordListView = new TWordListView(FModel, FWordArea);
  FUnknownLabel = new QLabel(QStringLiteral("&Unknown Words"), FWordArea);
  FUnknownLabel->setObjectName(QStringLiteral("UnknownWordsLabel"));
  FUnknownLabel->setBuddy(FWordListView);

  FExcludedListBox = new QListWidget(FWordArea);
  FExcludedListBox->setObjectName(QStringLiteral("ExcludedListBox"));
  FRightList = new TRightList(FExcludedListBox);
  connect(FModel, &TUnknownWordsModel::BulkChangeEnded, FRightList, &TRightList::Place);
  FExcludedListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FExcludedListBox->setContextMenuPolicy(Qt::CustomContextMenu);
  // At least its first width; beyond it the right list takes a share of what the window gains.
  FExcludedListBox->setMinimumWidth(kRightListWidth);
  FExcludedLabel = new QLabel(FWordArea);
  FExcludedLabel->setObjectName(QStringLiteral("ExcludedLabel"));
  FExcludedLabel->setBuddy(FExcludedListBox);
  // The label never widens the right list's column: a caption too wide gives way to a short one.
  FExcludedLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  for (QWidget* list : {static_cast<QWidget*>(FWordListView), static_cast<QWidget*>(FExcludedListBox)})
    list->installEventFilter(this);

  // The four buttons between the lists, "◄" one step below "►", each with its "▼" beside it.
  auto* const buttons = new QWidget(FWordArea);
  buttons->setObjectName(QStringLiteral("MoveButtons"));
  auto* const buttonGrid = new QGridLayout(buttons);
  buttonGrid->setContentsMargins(0, 0, 0, 0);
  buttonGrid->setHorizontalSpacing(0);
  buttonGrid->setVerticalSpacing(kMoveButtonStep - kMoveButtonHeight);
  FDiscardButton = NewMoveButton(ActionDiscardSelection, QStringLiteral("\u25BA"), 19);
  FDiscardButton->setObjectName(QStringLiteral("DiscardButton"));
  FDiscardMenuButton = NewMoveButton(ActionDiscardMenu, QStringLiteral("\u25BC"), 8);
  FDiscardMenuButton->setObjectName(QStringLiteral("DiscardMenuButton"));
  FAcceptButton = NewMoveButton(ActionAcceptSelection, QStringLiteral("\u25C4"), 19);
  FAcceptButton->setObjectName(QStringLiteral("AcceptButton"));
  FAcceptMenuButton = NewMoveButton(ActionAcceptMenu, QStringLiteral("\u25BC"), 8);
  FAcceptMenuButton->setObjectName(QStringLiteral("AcceptMenuButton"));
  buttonGrid->addWidget(FDiscardButton, 0, 0);
  buttonGrid->addWidget(FDiscardMenuButton, 0, 1);
  buttonGrid->addWidget(FAcceptButton, 1, 0);
  buttonGrid->addWidget(FAcceptMenuButton, 1, 1);
  for (QToolButton* b : {FDiscardButton, FAcceptButton}) b->setFixedSize(kMoveButtonWidth, kMoveButtonHeight);
  for (QToolButton* b : {FDiscardMenuButton, FAcceptMenuButton}) b->setFixedSize(kMenuButtonWidth, kMoveButtonHeight);

  // Labels over the lists; between the left list and the buttons 4 pixels, between the buttons
  // and the right list 8. The top margin leaves room for the collapsed options frame.
  auto* const grid = new QGridLayout(FWordArea);
  grid->setObjectName(QStringLiteral("WordAreaLayout"));
  grid->setHorizontalSpacing(0);
  grid->setVerticalSpacing(3);
  grid->addWidget(FUnknownLabel, 0, 0);
  grid->addWidget(FExcludedLabel, 0, 4);
  grid->addWidget(FWordListView, 1, 0);
  grid->addWidget(buttons, 1, 2, Qt::AlignTop);
  grid->addWidget(FExcludedListBox, 1, 4);
  grid->setColumnMinimumWidth(1, 4);
  grid->setColumnMinimumWidth(3, 8);
  grid->setColumnStretch(0, kLeftListShare);
  grid->setColumnStretch(4, 1);
  grid->setRowStretch(1, 1);
  FOptionsFrame->raise();
}

// A button that runs its command and follows its enabled state, under a caption of its own.
QToolButton* TSpellerConfirmDialog::NewMoveButton(TReviewAction aAction, const QString& aCaption, int aPixelSize) {
  QAction* const action = Action(aAction);
  auto* const button = new QToolButton(FWordArea);
  button->setText(aCaption);
  button->setFocusPolicy(Qt::NoFocus);
  QFont f = button->font();
  f.setPixelSize(aPixelSize);
  button->setFont(f);
  FollowAction(button, action);
  return button;
}

void TSpellerConfirmDialog::CreateButtonColumn(QLayout* aLayout) {
  auto* const column = new QWidget(this);
  column->setObjectName(QStringLiteral("ButtonColumn"));
  column->setFixedWidth(kButtonColumnWidth);
  auto* const buttons = new QVBoxLayout(column);
  buttons->setContentsMargins(0, 0, 0, 0);
  // Every button takes Enter while it has the focus; OK takes it when no button has the focus.
  const auto button = [this, buttons](const QString& aCaption, const char* aName) {
    auto* const b = new QPushButton(aCaption, this);
    b->setObjectName(QLatin1String(aName));
    b->setFixedWidth(kButtonColumnWidth - 6);
    b->setAutoDefault(true);
    buttons->addWidget(b);
    return b;
  };
  FOkButton = button(QStringLiteral("OK"), "OkButton");
  FOkButton->setDefault(true);
  connect(FOkButton, &QPushButton::clicked, this, [this] { done(mrOk); });
  FCancelButton = button(QStringLiteral("Cancel"), "CancelButton");
  connect(FCancelButton, &QPushButton::clicked, this, &TSpellerConfirmDialog::reject);
  FHelpButton = button(QStringLiteral("Help"), "HelpButton");
  FollowAction(FHelpButton, Action(ActionHelpHelp));
  FAboutButton = button(QStringLiteral("About..."), "AboutButton");
  FollowAction(FAboutButton, Action(ActionHelpAbout));
  buttons->addStretch(1);
  aLayout->addWidget(column);
}

void TSpellerConfirmDialog::CreateStatusBar(QLayout* aLayout) {
  // One text panel; the progress bar of in-dialog checks lies over it.
  FStatusBar = new QStatusBar(this);
  FStatusBar->setObjectName(QStringLiteral("StatusBar"));
  FStatusBar->setSizeGripEnabled(true);
  FStatusPanel = new QLabel(FStatusBar);
  FStatusPanel->setObjectName(QStringLiteral("StatusPanel"));
  FStatusBar->addWidget(FStatusPanel, 1);
  aLayout->addWidget(FStatusBar);
  FProgressBar = new QProgressBar(this);
  FProgressBar->setObjectName(QStringLiteral("CheckProgressBar"));
  FProgressBar->setTextVisible(false);
  FProgressBar->hide();
}

QMenu* TSpellerConfirmDialog::LeftListMenu() const { return FMenus->LeftListMenu(); }
QMenu* TSpellerConfirmDialog::RightListMenu() const { return FMenus->RightListMenu(); }
QMenu* TSpellerConfirmDialog::BackgroundMenu() const { return FMenus->BackgroundMenu(); }

// ---- Execute --------------------------------------------------------------------------------------------------

int TSpellerConfirmDialog::Execute(QWidget* aOwner, TOptions& aOptions, const TSegmentDataList& aSegments,
                                   TUnknownWordList& aConfirmed, TUnknownWordList& aDiscarded,
                                   const IZVSpellerPtr& aSpeller) {
  // The run decides whether a window may be shown, and comes here only when one may.
  Q_ASSERT(qobject_cast<QApplication*>(QCoreApplication::instance()));
  const TProgressWindowGuard progressGuard;

  TSpellerConfirmDialog dialog(aOwner);
  dialog.Initialize(aOptions, aSegments, aConfirmed, aDiscarded, aSpeller);
  if (!dialog.RunCheck(false)) return mrCancel;
  TProgressWindowGuard::Dismiss();

  const int result = dialog.exec() == mrOk ? mrOk : mrCancel;
  if (result == mrOk) {
    aOptions = dialog.FOptions;
    dialog.StoreResults();
  }
  return result;
}

// ---- Initialize and options ---------------------------------------------------------------------------------

void TSpellerConfirmDialog::Initialize(const TOptions& aOptions, const TSegmentDataList& aSegments,
                                       TUnknownWordList& aConfirmed, TUnknownWordList& aDiscarded,
                                       IZVSpellerPtr aSpeller) {
  SetOptions(aOptions);
  FSegments = &aSegments;
  FConfirmed = &aConfirmed;
  FDiscarded = &aDiscarded;
  FSpeller = std::move(aSpeller);
  FSortCol = LsCount;
  FSortDesc = WorkingMode() != wmAccept;
  FWordListView->SetSortKey(FSortCol);
  FWordListView->SetSpeller(FSpeller);
}

void TSpellerConfirmDialog::SetOptions(const TOptions& aOptions) {
  SetWorkingMode(aOptions.WorkingMode);
  FOptions = aOptions;
  UpdateModeCaptions();
  FOptionsFrame->SetOptions(aOptions.Speller);
}

void TSpellerConfirmDialog::SetWorkingMode(TWorkingMode aValue) {
  if (aValue == FOptions.WorkingMode) return;
  FOptions.WorkingMode = aValue;
  UpdateRightListCaption();
  UpdateModeCaptions();
  if (FRightList->Count() > 0) SwapLists();
}

void TSpellerConfirmDialog::UpdateRightListCaption() {
  const bool discard = WorkingMode() == wmDiscard;
  FExcludedLabel->setText(discard ? QStringLiteral("&False Alarms") : QStringLiteral("Real &Misspellings"));
  if (FExcludedLabel->sizeHint().width() > FExcludedListBox->width())
    FExcludedLabel->setText(discard ? QStringLiteral("&False Al.") : QStringLiteral("&Misspellings"));
}

void TSpellerConfirmDialog::UpdateModeCaptions() { FMenus->UpdateModeCaptions(WorkingMode()); }

// ---- The check --------------------------------------------------------------------------------------------------

void TSpellerConfirmDialog::ShowCheckProgressBar() {
  const QRect bar = FStatusBar->geometry();
  FProgressBar->setGeometry(bar.left() + 1, bar.top() + 2, bar.width() * 2 / 3, bar.height() - 2);
  FProgressBar->setRange(0, FSegments ? static_cast<int>(FSegments->size()) : 0);
  FProgressBar->setValue(0);
  FProgressBar->show();
  FProgressBar->raise();
}

bool TSpellerConfirmDialog::RunCheck(bool aKeepRightList) {
  if (!FSegments || !FConfirmed || !FDiscarded) return false;  // not initialised with a run
  const bool withProgressWindow = ProgressDialog != nullptr;
  if (!withProgressWindow) ShowCheckProgressBar();
  struct TFinish {
    QProgressBar* Bar;
    ~TFinish() {
      if (Bar) Bar->hide();
    }
  } finish{withProgressWindow ? nullptr : FProgressBar};
  TPaintSuspender suspend{FWordListView, FExcludedListBox};

  if (aKeepRightList) SaveRightList();
  FPreview->Forget();  // the words it showed are freed by the check
  const bool result = DoSpellCheck();
  RestoreRightList();
  UpdateStatusBar();
  FModel->Sort();
  RefitColumns();
  SelectFirstItems();
  return result;
}

void TSpellerConfirmDialog::SaveRightList() {
  FConfirmed->Clear();
  FDiscarded->Clear();
  TUnknownWordList& remembered = WorkingMode() == wmAccept ? *FConfirmed : *FDiscarded;
  for (const QString& text : FRightList->Texts()) remembered.Add(text, nullptr);
}

void TSpellerConfirmDialog::RestoreRightList() {
  // Every remembered word that the check found again goes to the right list. Texts are unique
  // among the found words, so one pass over the left list does what a DiscardWord per
  // remembered text would do.
  const TUnknownWordList& list = WorkingMode() == wmAccept ? *FConfirmed : *FDiscarded;
  QSet<QString> remembered;
  for (int i = 0; i < list.Count(); ++i) remembered.insert(list.GetUnknownWord(i)->Text());
  if (remembered.isEmpty()) return;
  const TBulkChange bulk(*FModel);
  for (int i = FUnknownWords.Count() - 1; i >= 0; --i)
    if (remembered.contains(FUnknownWords.At(i)->Text())) DiscardItem(i);
}

bool TSpellerConfirmDialog::DoSpellCheck() {
  if (ProgressDialog)
    if (QWidget* window = ProgressDialog->Window()) window->raise();

  // The views let go of the previous check's words before they are freed.
  FModel->Clear();
  FRightList->Clear();
  FPending->Clear();
  TCheckProgress progress(FProgressBar);
  const TReviewCheck check = CheckSegments(FSpeller.get(), *FSegments, FOptions.Speller, *FPending, progress);
  FElapsedTime = check.ElapsedTime;
  FWordCount = check.WordCount;
  if (!check.Completed) return false;

  const TBulkChange bulk(*FModel);
  for (int i = 0; i < FPending->Count(); ++i) FModel->Append(FPending->GetUnknownWord(i));
  return true;
}

void TSpellerConfirmDialog::UpdateStatusBar() {
  const std::uint32_t t = FElapsedTime;
  const QLocale locale = QLocale::system();
  QString s =
      t < 10000 ? QStringLiteral("Elapsed Time %1ms").arg(t) : QStringLiteral("Elapsed Time: %1s").arg(t / 1000);
  s += QStringLiteral("    Total Words: ") + locale.toString(static_cast<qlonglong>(FWordCount)).leftJustified(10);
  if (t > 0) {
    const auto rate = static_cast<qlonglong>(std::llround(static_cast<double>(FWordCount) / t * 1000.0));
    s += QStringLiteral("   (") + locale.toString(rate) + QStringLiteral(" word/s)");
  }
  FStatusPanel->setText(s);
}

QString TSpellerConfirmDialog::StatusText() const { return FStatusPanel->text(); }

void TSpellerConfirmDialog::RefitColumns() { FWordListView->RefitColumns(); }

void TSpellerConfirmDialog::SelectFirstItems() {
  FWordListView->ClearSelection();
  if (FUnknownWords.Count() > 0) FWordListView->SelectRow(0, true);
  FExcludedListBox->clearSelection();
  if (FExcludedListBox->count() > 0) FExcludedListBox->item(0)->setSelected(true);
}

QStringList TSpellerConfirmDialog::RightListTexts() const { return FRightList->Texts(); }

TUnknownWord* TSpellerConfirmDialog::RightListWord(int aIndex) const { return FRightList->WordAt(aIndex); }

void TSpellerConfirmDialog::StoreResults() {
  StoreReviewOutcome(WorkingMode(), *FPending, FUnknownWords, RightListTexts(), *FConfirmed, *FDiscarded);
  // The words now belong to the caller: the views let go of them.
  FRightList->Clear();
  FModel->Clear();
}

// ---- Moves between the lists ------------------------------------------------------------------------------------

TUnknownWord* TSpellerConfirmDialog::EntryWord(const QListWidgetItem* aItem) { return TRightList::WordOf(aItem); }

void TSpellerConfirmDialog::DiscardItem(int aIndex) {
  if (aIndex < 0 || aIndex >= FUnknownWords.Count()) return;
  // Within a bulk change of the left list the new entry takes its place when the change ends.
  FRightList->Insert(FUnknownWords.At(aIndex), FModel->InBulkChange());
  FModel->RemoveAt(aIndex);
}

void TSpellerConfirmDialog::AcceptItem(int aIndex) {
  if (TUnknownWord* const word = FRightList->Take(aIndex)) FModel->Append(word);
}

bool TSpellerConfirmDialog::IsDiscarded(const QString& aWord, int& aIndex) const {
  // The index finds the exact form among the case variants of the word, however the collation
  // orders them (with nl_NL "ijsje", "IJSJE" and the ligature "\u0133sje" may stand in any order).
  aIndex = FRightList->RowOf(aWord);
  return aIndex >= 0;
}

bool TSpellerConfirmDialog::IsDiscarded(const QString& aWord) const {
  int index;
  return IsDiscarded(aWord, index);
}

void TSpellerConfirmDialog::AcceptWord(const QString& aWord) {
  int index;
  if (IsDiscarded(aWord, index)) AcceptItem(index);
}

void TSpellerConfirmDialog::DiscardWord(const QString& aWord) {
  if (!aWord.isEmpty()) DiscardItem(FUnknownWords.IndexOfText(aWord));
}

void TSpellerConfirmDialog::SwapLists() {
  TPaintSuspender suspend{FWordListView, FExcludedListBox};
  FWordListView->ClearSelection();
  FExcludedListBox->clearSelection();
  {
    // Every left word goes right; then every former right entry comes back, in the right list's
    // order, to the end of the left list, which is not re-sorted.
    const TBulkChange bulk(*FModel);
    const std::vector<TUnknownWord*> formerRight = FRightList->TakeAll();
    for (int i = FUnknownWords.Count() - 1; i >= 0; --i) DiscardItem(i);
    for (TUnknownWord* word : formerRight) FModel->Append(word);
  }
  FWordListView->ClearSelection();
  FExcludedListBox->clearSelection();
  if (FUnknownWords.Count() > 0) FWordListView->SelectOnly(0);
  if (FRightList->Count() > 0) FExcludedListBox->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
}

// ---- Working mode and the other commands ---------------------------------------------------------------------------

void TSpellerConfirmDialog::SwapWorkingMode() {
  FChanged = true;
  if (WorkingMode() == wmAccept) {
    SetWorkingMode(wmDiscard);
    platform::ShowMessage(platform::MessageCaption(),
                          QStringLiteral("You are now in False Alarms mode.\nPlease move to the False Alarms list "
                                         "box all words that are not spelling errors."));
  } else {
    SetWorkingMode(wmAccept);
    platform::ShowMessage(platform::MessageCaption(),
                          QStringLiteral("You are now in Real Misspellings mode.\nPlease move to the Real "
                                         "Misspellings list box all words that are spelling errors."));
  }
}

void TSpellerConfirmDialog::OptionsFrameApply() {
  PlaceOptionsFrame();  // collapsed by Apply: across the word area's width of now
  if (FOptions.Speller != FOptionsFrame->Options()) FChanged = true;
  FOptions.Speller = FOptionsFrame->Options();
  RunCheck(true);
  FWordListView->setFocus();
}

// The exclusions from the keyboard: the frame opens (as its button opens it) with the focus on
// its first box, from where Tab walks its boxes and buttons.
void TSpellerConfirmDialog::OpenExclusions() {
  if (!FOptionsFrame->Expanded()) FOptionsFrame->ActionSettings()->trigger();
  FOptionsFrame->CheckBox(0)->setFocus(Qt::ShortcutFocusReason);
}

void TSpellerConfirmDialog::ShowHelp() {
  const QString page = platform::ModuleDir() + kHelpFile;
  if (ui::OpenWithDesktopApplication(page)) return;
  platform::ShowMessage(platform::MessageCaption(),
                        QStringLiteral("The help page \"%1\" could not be opened: no application is set up to show it.")
                            .arg(QDir::toNativeSeparators(page)),
                        platform::MessageKind::Error);
}

// ---- Layout ---------------------------------------------------------------------------------------------------

void TSpellerConfirmDialog::ApplyFontSize(int aSize) {
  FFontSize = aSize;
  QFont f = font();
  f.setPointSize(aSize);
  setFont(f);
  FOptionsFrame->SetFontSize(aSize);
  // The labels stand 8 pixels below the collapsed options frame.
  FWordArea->layout()->setContentsMargins(0, FOptionsFrame->CollapsedHeight() + 8, 0, 0);
  PlaceOptionsFrame();
  FPreview->ApplyFont(f);
  UpdateRightListCaption();
}

void TSpellerConfirmDialog::PlaceOptionsFrame() {
  const QPoint top = FWordArea->mapTo(this, QPoint(0, 0));
  if (!FOptionsFrame->Expanded())
    FOptionsFrame->setGeometry(top.x(), top.y(), FWordArea->width(), FOptionsFrame->CollapsedHeight());
  else FOptionsFrame->move(top);
  FOptionsFrame->raise();
}

// ---- Window events ---------------------------------------------------------------------------------------------

void TSpellerConfirmDialog::showEvent(QShowEvent* aEvent) {
  QDialog::showEvent(aEvent);
  FIdleTimer->start();
}

void TSpellerConfirmDialog::hideEvent(QHideEvent* aEvent) {
  FIdleTimer->stop();
  QDialog::hideEvent(aEvent);
}

void TSpellerConfirmDialog::changeEvent(QEvent* aEvent) {
  QDialog::changeEvent(aEvent);
  if (aEvent->type() != QEvent::ActivationChange) return;
  if (isActiveWindow()) {
    // Activation: at the first show, and when the focus comes back from another window of ours
    // (a message box, the About box, an addendum dialog) — not from another program.
    if (!FActivatedOnce) {
      FormActivate();
    } else if (FLostToOwnWindow) {
      ReturnFromOwnWindow();
    }
    FActivatedOnce = true;
    FLostToOwnWindow = false;
  } else {
    FLostToOwnWindow = QApplication::activeWindow() != nullptr;
  }
}

void TSpellerConfirmDialog::FormActivate() {
  ApplyFontSize(10);
  if (FUnknownWords.Count() > 0) {
    FWordListView->SelectRow(0, true);
    FWordListView->setFocus();
  }
  FExcludedListBox->clearSelection();
  if (FExcludedListBox->count() == 0) {
    FWordListView->setFocus();
  } else {
    FExcludedListBox->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    if (!FWordListView->hasFocus()) FExcludedListBox->setFocus();
  }
}

// Back from another window of ours (a message box, the About box, an addendum dialog): the list
// the user worked in takes the focus again with its selection as it was, so that the next move
// carries exactly the words the user chose. Only a list without a focused entry gets its first
// one.
void TSpellerConfirmDialog::ReturnFromOwnWindow() {
  ApplyFontSize(10);
  QWidget* const list = FActiveList ? FActiveList : FWordListView;
  if (list == FWordListView) {
    if (FWordListView->FocusedRow() < 0 && FUnknownWords.Count() > 0) FWordListView->SelectRow(0, true);
  } else if (FExcludedListBox->currentRow() < 0 && FExcludedListBox->count() > 0) {
    FExcludedListBox->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
  }
  list->setFocus(Qt::ActiveWindowFocusReason);
}

void TSpellerConfirmDialog::contextMenuEvent(QContextMenuEvent* aEvent) {
  BackgroundMenu()->popup(aEvent->globalPos());
  aEvent->accept();
}

// Cancel, Esc and closing the window throw the review away: once the user has moved a word or
// changed an option, only after a No-by-default question, so that a stray Esc loses nothing.
void TSpellerConfirmDialog::reject() {
  if (FChanged) {
    QMessageBox question(QMessageBox::Question, platform::MessageCaption(),
                         QStringLiteral("Discard the changes of this review?"), QMessageBox::Yes | QMessageBox::No,
                         this);
    question.setDefaultButton(QMessageBox::No);
    question.setEscapeButton(QMessageBox::No);
    if (question.exec() != QMessageBox::Yes) return;
  }
  done(mrCancel);
}

void TSpellerConfirmDialog::keyPressEvent(QKeyEvent* aEvent) {
  const QWidget* const focus = focusWidget();
  if (aEvent->key() == Qt::Key_Escape && aEvent->modifiers() == Qt::NoModifier && FOptionsFrame->Expanded() && focus &&
      (focus == FOptionsFrame || FOptionsFrame->isAncestorOf(focus))) {
    // The unapplied boxes go back to the options in force; the review stays as it is.
    FOptionsFrame->Undo();
    FOptionsFrame->SetExpanded(false);
    PlaceOptionsFrame();
    FOptionsFrame->ExpandButton()->setFocus(Qt::OtherFocusReason);
    aEvent->accept();
    return;
  }
  QDialog::keyPressEvent(aEvent);
}

bool TSpellerConfirmDialog::eventFilter(QObject* aWatched, QEvent* aEvent) {
  if (aWatched == FOptionsFrame->ExpandButton() && IsEnterKey(aEvent)) {
    FOptionsFrame->ExpandButton()->click();
    return true;
  }
  const bool left = aWatched == FWordListView;
  if (left || aWatched == FExcludedListBox) {
    if (aEvent->type() == QEvent::FocusIn) {
      FActiveList = static_cast<QWidget*>(aWatched);
      FCommands->InstallListShortcuts(left);
    } else if (aEvent->type() == QEvent::FocusOut) {
      // While a menu is open over the list its keys stay, and the menu shows them.
      if (static_cast<QFocusEvent*>(aEvent)->reason() != Qt::PopupFocusReason) FCommands->RemoveListShortcuts();
    } else if (IsShiftF10(aEvent)) {
      // Shift+F10 opens the list's menu, as the Menu key does, at its current entry.
      auto* const view = static_cast<QAbstractItemView*>(aWatched);
      const QModelIndex current = view->currentIndex();
      const QPoint at = current.isValid() ? view->visualRect(current).center() : QPoint(5, 5);
      if (left) WordListPopupPopup(at);
      else ExcludedPopupPopup(at);
      return true;
    } else if (aEvent->type() == QEvent::KeyPress &&
               HandleSelectionWalkKey(*static_cast<QAbstractItemView*>(aWatched), *static_cast<QKeyEvent*>(aEvent))) {
      if (left) FWordListView->NoteSelectionWalk();
      return true;
    } else if (aEvent->type() == QEvent::ShortcutOverride) {
      // The item views would take Ctrl+arrows for themselves; the move commands come first.
      const auto* key = static_cast<QKeyEvent*>(aEvent);
      if (FCommands->IsMoveShortcut(QKeySequence(key->keyCombination()))) {
        aEvent->ignore();
        return true;
      }
    }
  }
  return QDialog::eventFilter(aWatched, aEvent);
}

// ---- Idle update ------------------------------------------------------------------------------------------------

TReviewState TSpellerConfirmDialog::CommandState() const {
  TReviewState s;
  s.FontSize = FFontSize;
  s.LeftHasSelection = FWordListView->selectionModel()->hasSelection();
  s.LeftHasWords = FModel->rowCount() > 0;
  s.UnknownWords = FUnknownWords.Count() > 0;
  s.RightHasEntries = FRightList->Count() > 0;
  s.RightHasSelection = s.RightHasEntries && FExcludedListBox->selectionModel()->hasSelection();
  return s;
}

void TSpellerConfirmDialog::MainActionListUpdate() {
  // Unapplied option changes are dropped when the focus has moved, inside the dialog, to a control
  // outside the expanded frame. The dialog's own focus control counts, not the application's:
  // while another program is active there is none, and the frame stays as the user left it.
  if (FOptionsFrame->Expanded()) {
    const QWidget* const focus = focusWidget();
    if (focus && focus != FOptionsFrame && !FOptionsFrame->isAncestorOf(focus)) {
      FOptionsFrame->Undo();
      FOptionsFrame->SetExpanded(false);
      PlaceOptionsFrame();
    }
  }
  FWordListView->IdleUpdate();
  FCommands->Update(CommandState());
  UpdatePreview();
}
