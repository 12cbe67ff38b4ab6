#include "ui/review/USpellerConfirmDialog.h"

#include "platform/Platform.h"
#include "ui/UProgressDialog.h"
#include "ui/UiApplication.h"
#include "ui/about/UVersionInfo.h"
#include "ui/review/USpellerConfirmOptionsFrame.h"

#include <QAction>
#include <QApplication>
#include <QCollator>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

const QString kMessageCaption = QStringLiteral("Velto Zorvik SpellChecker");
const QString kFallbackCaption = QStringLiteral("Velto Zorvik Spell Checker");
const QString kHelpFile = QStringLiteral("ZorvikSpellerOLH.html");

constexpr int kRightListWidth = 140;
constexpr int kButtonColumnWidth = 80;
constexpr int kMoveButtonWidth = 28;
constexpr int kMenuButtonWidth = 16;
constexpr int kMoveButtonHeight = 26;
constexpr int kMinFontSize = 8;
constexpr int kMaxFontSize = 14;
constexpr int kIdleInterval = 50;  // ms between idle updates while the window is shown

// The right list keeps its entries in the user locale's order, ignoring case, so that the case
// variants of one word stand together.
const QCollator& CaseInsensitiveCollator() {
  static const QCollator collator = [] {
    QCollator c(QLocale::system());
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
  }();
  return collator;
}

class TRightListItem : public QListWidgetItem {
public:
  TRightListItem(TUnknownWord* aWord) : QListWidgetItem(aWord->Text()), FWord(aWord) {}
  TUnknownWord* Word() const { return FWord; }
  bool operator<(const QListWidgetItem& aOther) const override {
    return CaseInsensitiveCollator().compare(text(), aOther.text()) < 0;
  }

private:
  TUnknownWord* FWord;  // owned by the dialog's pending list
};

TUnknownWord* WordOf(const QListWidgetItem* aItem) { return static_cast<const TRightListItem*>(aItem)->Word(); }

// A plain widget that lays its children out by hand whenever it is resized.
class TLayoutArea : public QWidget {
public:
  explicit TLayoutArea(QWidget* aParent) : QWidget(aParent) {}
  std::function<void()> OnResize;

protected:
  void resizeEvent(QResizeEvent* aEvent) override {
    QWidget::resizeEvent(aEvent);
    if (OnResize) OnResize();
  }
};

// Suspends repainting of a set of widgets for the lifetime of the guard.
class TPaintSuspender {
public:
  explicit TPaintSuspender(std::initializer_list<QWidget*> aWidgets) : FWidgets(aWidgets) {
    for (QWidget* w : FWidgets) w->setUpdatesEnabled(false);
  }
  ~TPaintSuspender() {
    for (QWidget* w : FWidgets) w->setUpdatesEnabled(true);
  }
  TPaintSuspender(const TPaintSuspender&) = delete;
  TPaintSuspender& operator=(const TPaintSuspender&) = delete;

private:
  std::vector<QWidget*> FWidgets;
};

// The first check of a run, shared by the dialog and the windowless review: every segment in
// order, every unknown occurrence grouped into aPending. aAfterSegment gets the segment's index
// and reported count and returns false to stop. The caller reloads the special words first.
bool CheckSegments(IZVSpeller& aSpeller, const TSegmentDataList& aSegments, TZVSpellerOptions aOptions,
                   TUnknownWordList& aPending, int& aWordCount,
                   const std::function<bool(int aIndex, int aReported)>& aAfterSegment) {
  for (size_t i = 0; i < aSegments.size(); ++i) {
    TSegmentData* const segment = aSegments[i].get();
    int total = 0;
    const int reported = aSpeller.Check(*segment, aOptions, total,
                                        [&aPending, segment](const QString& aWord) { aPending.Add(aWord, segment); });
    aWordCount += total;
    if (!aAfterSegment(static_cast<int>(i), reported)) return false;
  }
  return true;
}

// Progress of the first check in the progress window; false once the user cancelled.
bool ReportToProgressWindow(bool aWithErrors, int aWordCount, int aWordErrorCount) {
  if (!ProgressDialog) return true;
  ProgressDialog->AddSegmentData(aWithErrors, aWordCount, aWordErrorCount);
  return !ProgressDialog->UserCancel();
}

// Words whose texts the caller remembers in aList.
QSet<QString> TextsOf(const TUnknownWordList& aList) {
  QSet<QString> texts;
  texts.reserve(aList.Count());
  for (int i = 0; i < aList.Count(); ++i) texts.insert(aList.GetUnknownWord(i)->Text());
  return texts;
}

QString DialogCaption() {
  const TVersionStrings* const strings = GetModuleVersionStrings();
  return strings && !strings->FileDescription.isEmpty() ? strings->FileDescription : kFallbackCaption;
}

}  // namespace

// ---- TUnknownWordSortedList ---------------------------------------------------------------------------

void TUnknownWordSortedList::Sort() {
  std::sort(FItems.begin(), FItems.end(),
            [this](const TUnknownWord* a, const TUnknownWord* b) { return FCompare(*a, *b) < 0; });
}

int TUnknownWordSortedList::IndexOfText(const QString& aText) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i]->Text() == aText) return static_cast<int>(i);
  return -1;
}

// ---- TUnknownWordsModel ---------------------------------------------------------------------------------

int TUnknownWordsModel::rowCount(const QModelIndex& aParent) const { return aParent.isValid() ? 0 : FRowCount; }

int TUnknownWordsModel::columnCount(const QModelIndex& aParent) const { return aParent.isValid() ? 0 : ColumnCount; }

TUnknownWord* TUnknownWordsModel::WordAt(int aRow) const {
  return aRow >= 0 && aRow < FWords.Count() ? FWords.At(aRow) : nullptr;
}

QVariant TUnknownWordsModel::data(const QModelIndex& aIndex, int aRole) const {
  if (!aIndex.isValid()) return {};
  if (aRole == Qt::TextAlignmentRole)
    return aIndex.column() == ColInstances ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                           : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
  if (aRole != Qt::DisplayRole) return {};
  const TUnknownWord* const word = WordAt(aIndex.row());
  switch (aIndex.column()) {
    case ColWord:
      return word ? word->Text() : QStringLiteral("???");
    case ColInstances:
      return word ? QString::number(word->Data().size()) : QStringLiteral("0");
    default:
      return {};
  }
}

QVariant TUnknownWordsModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const {
  if (aOrientation != Qt::Horizontal) return {};
  if (aRole == Qt::TextAlignmentRole)
    return aSection == ColInstances ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                    : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
  if (aRole != Qt::DisplayRole) return {};
  switch (aSection) {
    case ColWord:
      return QStringLiteral("Word");
    case ColInstances:
      return QStringLiteral("Instances");
    case ColSample:
      return QStringLiteral("Sample");
    default:
      return {};
  }
}

void TUnknownWordsModel::SetRowCount(int aCount) {
  beginResetModel();
  FRowCount = std::max(0, aCount);
  endResetModel();
}

void TUnknownWordsModel::RowRemoved(int aRow) {
  if (FBulk > 0) return;
  if (aRow < 0 || aRow >= FRowCount) {
    SetRowCount(FWords.Count());
    return;
  }
  beginRemoveRows({}, aRow, aRow);
  --FRowCount;
  endRemoveRows();
}

void TUnknownWordsModel::RowAppended() {
  if (FBulk > 0) return;
  beginInsertRows({}, FRowCount, FRowCount);
  ++FRowCount;
  endInsertRows();
}

void TUnknownWordsModel::EndBulkChange() {
  if (--FBulk <= 0) {
    FBulk = 0;
    SetRowCount(FWords.Count());
  }
}

// ---- The commands table ---------------------------------------------------------------------------------

struct TSpellerConfirmDialog::TActionSpec {
  const char* Name;
  const char* Category;
  const char* Caption;
  QKeySequence Shortcut;
};

void TSpellerConfirmDialog::CreateActions() {
  // The shortcuts that belong to a focused word list are installed when the list gets the focus.
  const TActionSpec specs[] = {
      {"ActionDiscardSelection", "Discard", "Selected Words", {}},
      {"ActionDiscardMenu", "Discard", "\u25BC", {}},
      {"ActionDiscardAll", "Discard", "All Words", {}},
      {"ActionDiscardUpper", "Discard", "UPPERCASE Words", {}},
      {"ActionDiscardUpperInSource", "Discard", "UPPERCASE Words also in Source", {}},
      {"ActionDiscardAbbreviations", "Discard", "Abbreviations", {}},
      {"ActionDiscardCopy", "Discard", "Copy to Clipboard", {}},
      {"ActionDiscardOpenMSWord", "Discard", "Open in MS Word", {}},
      {"ActionDiscardOpenMSExcel", "Discard", "Open in MS Excel", {}},
      {"ActionAcceptSelection", "Accept", "Selected Words", {}},
      {"ActionAcceptMenu", "Accept", "\u25BC", {}},
      {"ActionAcceptAll", "Accept", "All Words", {}},
      {"ActionAcceptUpper", "Accept", "UPPERCASE Words", {}},
      {"ActionAcceptUpperInSource", "Accept", "UPPERCASE Words also in Source", {}},
      {"ActionAcceptAbbreviations", "Accept", "Abbreviations", {}},
      {"ActionAcceptCopy", "Accept", "Copy to Clipboard", {}},
      {"ActionAcceptOpenMSWord", "Accept", "Open in MS Word", {}},
      {"ActionAcceptOpenMSExcel", "Accept", "Open in MS Excel", {}},
      {"ActionInstancePrevious", "Instance", "Previous Instance", QKeySequence(Qt::CTRL | Qt::Key_Down)},
      {"ActionInstanceNext", "Instance", "Next Instance", QKeySequence(Qt::CTRL | Qt::Key_Up)},
      {"ActionLayoutIncFontSize", "Layout", "Enlarge Font", QKeySequence(Qt::CTRL | Qt::Key_B)},
      {"ActionLayoutDecFontSize", "Layout", "Reduce Font", QKeySequence(Qt::CTRL | Qt::Key_S)},
      {"ActionLayoutSwapWorkingMode", "Layout", "Change Working Mode", QKeySequence(Qt::CTRL | Qt::Key_M)},
      {"ActionSpellerCheck", "Speller", "Check", QKeySequence(Qt::Key_F5)},
      {"ActionManageAddendums", "Speller", "Manage Addendums...", {}},
      {"ActionAddendumsDir", "Speller", "Set Addendum Folder...", {}},
      {"ActionHelpHelp", "Help", "Help", QKeySequence(Qt::Key_F1)},
      {"ActionHelpAbout", "Help", "About...", {}},
  };
  for (const TActionSpec& spec : specs) NewAction(spec);

  const auto on = [this](const char* aName, void (TSpellerConfirmDialog::*aHandler)()) {
    connect(Action(QLatin1String(aName)), &QAction::triggered, this, [this, aHandler] { (this->*aHandler)(); });
  };
  on("ActionDiscardSelection", &TSpellerConfirmDialog::DiscardSelection);
  on("ActionDiscardAll", &TSpellerConfirmDialog::DiscardAll);
  on("ActionAcceptSelection", &TSpellerConfirmDialog::AcceptSelection);
  on("ActionAcceptAll", &TSpellerConfirmDialog::AcceptAll);
  on("ActionLayoutSwapWorkingMode", &TSpellerConfirmDialog::SwapWorkingMode);
  on("ActionHelpHelp", &TSpellerConfirmDialog::ShowHelp);
  connect(Action(QStringLiteral("ActionSpellerCheck")), &QAction::triggered, this, [this] { RunCheck(true); });
  connect(Action(QStringLiteral("ActionLayoutIncFontSize")), &QAction::triggered, this,
          [this] { ApplyFontSize(std::min(kMaxFontSize, FFontSize + 1)); });
  connect(Action(QStringLiteral("ActionLayoutDecFontSize")), &QAction::triggered, this,
          [this] { ApplyFontSize(std::max(kMinFontSize, FFontSize - 1)); });

  // Commands whose work is done elsewhere and not available in this dialog yet.
  for (const char* name :
       {"ActionDiscardUpper", "ActionDiscardUpperInSource", "ActionDiscardAbbreviations", "ActionDiscardCopy",
        "ActionDiscardOpenMSWord", "ActionDiscardOpenMSExcel", "ActionAcceptUpper", "ActionAcceptUpperInSource",
        "ActionAcceptAbbreviations", "ActionAcceptCopy", "ActionAcceptOpenMSWord", "ActionAcceptOpenMSExcel",
        "ActionInstancePrevious", "ActionInstanceNext", "ActionHelpAbout"}) {
    QAction* const action = Action(QLatin1String(name));
    action->setEnabled(false);
    FUnavailable.push_back(action);
  }
}

QAction* TSpellerConfirmDialog::NewAction(const TActionSpec& aSpec) {
  auto* const action = new QAction(QString::fromUtf8(aSpec.Caption), this);
  action->setObjectName(QLatin1String(aSpec.Name));
  action->setProperty("category", QString::fromUtf8(aSpec.Category));
  action->setShortcut(aSpec.Shortcut);
  action->setShortcutContext(Qt::WindowShortcut);
  addAction(action);
  FActions.insert(action->objectName(), action);
  return action;
}

// A menu item under its own caption that runs aAction and follows its enabled and visible state.
QAction* TSpellerConfirmDialog::MenuItem(QMenu* aMenu, QAction* aAction) {
  QAction* const item = aMenu->addAction(aAction->text());
  connect(item, &QAction::triggered, aAction, &QAction::trigger);
  FProxyItems.emplace_back(item, aAction);
  return item;
}

// ---- Creation -----------------------------------------------------------------------------------------------

TSpellerConfirmDialog::TSpellerConfirmDialog(QWidget* aOwner)
    : QDialog(aOwner),
      FPending(std::make_unique<TUnknownWordList>()),
      FUnknownWords([this](const TUnknownWord& a, const TUnknownWord& b) { return CompareWords(a, b); }) {
  setWindowFlags((windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint) &
                 ~Qt::WindowMinimizeButtonHint & ~Qt::WindowContextHelpButtonHint);
  setModal(true);
  setSizeGripEnabled(true);
  setMinimumSize(540, 360);
  setWindowTitle(DialogCaption());

  CreateActions();
  CreateControls();
  CreateMenus();
  CreateAddendumCommands();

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
  ApplyFontSize(9);

  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect desktop = screen->geometry();
    resize(std::max(minimumWidth(), static_cast<int>(desktop.width() * 0.8)),
           std::max(minimumHeight(), static_cast<int>(desktop.height() * 0.8)));
    move(desktop.center() - rect().center());
    FBitsPerPixel = screen->depth();
  }

  FIdleTimer = new QTimer(this);
  FIdleTimer->setInterval(kIdleInterval);
  connect(FIdleTimer, &QTimer::timeout, this, &TSpellerConfirmDialog::MainActionListUpdate);
}

TSpellerConfirmDialog::~TSpellerConfirmDialog() {
  // The views refer to the words: let go of them before the words go.
  FExcludedListBox->clear();
  FUnknownWords.Clear();
  FModel->SetRowCount(0);
}

void TSpellerConfirmDialog::CreateControls() {
  auto* const mainLayout = new QVBoxLayout(this);
  mainLayout->setContentsMargins(0, 0, 0, 0);
  mainLayout->setSpacing(0);
  auto* const body = new QHBoxLayout;
  body->setContentsMargins(6, 6, 6, 6);
  mainLayout->addLayout(body, 1);

  FSplitter = new QSplitter(Qt::Vertical, this);
  FSplitter->setChildrenCollapsible(false);
  body->addWidget(FSplitter, 1);

  // The word area: the options frame, the two lists and the move buttons between them.
  auto* const wordArea = new TLayoutArea(FSplitter);
  FWordArea = wordArea;
  FWordArea->setMinimumHeight(120);
  FOptionsFrame = new TSpellerConfirmOptionsFrame(FWordArea);
  connect(FOptionsFrame, &TSpellerConfirmOptionsFrame::Applied, this, [this] { OptionsFrameApply(); });
  connect(FOptionsFrame, &TSpellerConfirmOptionsFrame::FocusLeftWhileExpanded, this, [this] { MainActionListUpdate(); });

  FModel = new TUnknownWordsModel(FUnknownWords, this);
  FWordListView = new QTreeView(FWordArea);
  FWordListView->setObjectName(QStringLiteral("WordListView"));
  FWordListView->setModel(FModel);
  FWordListView->setRootIsDecorated(false);
  FWordListView->setItemsExpandable(false);
  FWordListView->setUniformRowHeights(true);
  FWordListView->setAllColumnsShowFocus(true);
  FWordListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FWordListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  FWordListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FWordListView->setContextMenuPolicy(Qt::CustomContextMenu);
  QHeaderView* const header = FWordListView->header();
  header->setStretchLastSection(true);
  header->setSectionsMovable(false);
  header->setMinimumSectionSize(40);
  header->resizeSection(TUnknownWordsModel::ColWord, 100);
  header->resizeSection(TUnknownWordsModel::ColInstances, 68);
  // A divider dragged or double-clicked: the Sample column is refitted at the next idle update.
  connect(header, &QHeaderView::sectionResized, this, [this] {
    if (!FRefitting) FDoListResize = true;
  });
  connect(header, &QHeaderView::sectionHandleDoubleClicked, this, [this] { FDoListResize = true; });

  FUnknownLabel = new QLabel(QStringLiteral("&Unknown Words"), FWordArea);
  FUnknownLabel->setBuddy(FWordListView);

  FExcludedListBox = new QListWidget(FWordArea);
  FExcludedListBox->setObjectName(QStringLiteral("ExcludedListBox"));
  FExcludedListBox->setSortingEnabled(true);
  FExcludedListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FExcludedListBox->setContextMenuPolicy(Qt::CustomContextMenu);
  FExcludedLabel = new QLabel(FWordArea);
  FExcludedLabel->setBuddy(FExcludedListBox);

  // The buttons run their commands and follow their enabled state, under captions of their own.
  const auto moveButton = [this](const char* aAction, const QString& aCaption) {
    QAction* const action = Action(QLatin1String(aAction));
    auto* const button = new QToolButton(FWordArea);
    button->setText(aCaption);
    button->setFocusPolicy(Qt::NoFocus);
    button->setEnabled(action->isEnabled());
    connect(button, &QToolButton::clicked, action, &QAction::trigger);
    connect(action, &QAction::enabledChanged, button, &QWidget::setEnabled);
    return button;
  };
  FDiscardButton = moveButton("ActionDiscardSelection", QStringLiteral("\u25BA"));
  FDiscardMenuButton = moveButton("ActionDiscardMenu", QStringLiteral("\u25BC"));
  FAcceptButton = moveButton("ActionAcceptSelection", QStringLiteral("\u25C4"));
  FAcceptMenuButton = moveButton("ActionAcceptMenu", QStringLiteral("\u25BC"));
  for (QToolButton* b : {FDiscardButton, FAcceptButton}) {
    QFont f = b->font();
    f.setPixelSize(19);
    b->setFont(f);
  }
  for (QToolButton* b : {FDiscardMenuButton, FAcceptMenuButton}) {
    QFont f = b->font();
    f.setPixelSize(8);
    b->setFont(f);
  }
  wordArea->OnResize = [this] { LayoutWordArea(); };

  for (QWidget* list : {static_cast<QWidget*>(FWordListView), static_cast<QWidget*>(FExcludedListBox)})
    list->installEventFilter(this);
  FOptionsFrame->raise();

  // The segment area: the instance field and the two panes of the current instance.
  auto* const segmentArea = new TLayoutArea(FSplitter);
  FSegmentArea = segmentArea;
  FSegmentArea->setMinimumHeight(120);
  FInstanceLabel = new QLabel(QStringLiteral("&Instance"), FSegmentArea);
  FCurrentSegmentEdit = new QSpinBox(FSegmentArea);
  FCurrentSegmentEdit->setObjectName(QStringLiteral("CurrentSegmentEdit"));
  FCurrentSegmentEdit->setAlignment(Qt::AlignRight);
  FCurrentSegmentEdit->setRange(0, 0);
  FInstanceLabel->setBuddy(FCurrentSegmentEdit);
  FSegmentCountLabel = new QLabel(QStringLiteral("of 0"), FSegmentArea);
  FSourceSegmentEdit = new QTextEdit(FSegmentArea);
  FTargetSegmentEdit = new QTextEdit(FSegmentArea);
  for (QTextEdit* pane : {FSourceSegmentEdit, FTargetSegmentEdit}) {
    pane->setReadOnly(true);
    pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  }
  segmentArea->OnResize = [this] { SegmentPanelResize(); };

  FSplitter->addWidget(FWordArea);
  FSplitter->addWidget(FSegmentArea);
  FSplitter->setStretchFactor(0, 3);
  FSplitter->setStretchFactor(1, 2);

  // The button column.
  auto* const buttons = new QVBoxLayout;
  buttons->setContentsMargins(0, 0, 0, 0);
  const auto button = [this, buttons](const QString& aCaption) {
    auto* const b = new QPushButton(aCaption, this);
    b->setFixedWidth(kButtonColumnWidth - 6);
    buttons->addWidget(b);
    return b;
  };
  FOkButton = button(QStringLiteral("OK"));
  FOkButton->setDefault(true);
  FOkButton->setAutoDefault(false);
  connect(FOkButton, &QPushButton::clicked, this, [this] { done(1); });
  FCancelButton = button(QStringLiteral("Cancel"));
  FCancelButton->setAutoDefault(false);
  connect(FCancelButton, &QPushButton::clicked, this, [this] { done(2); });
  FHelpButton = button(QStringLiteral("Help"));
  FHelpButton->setAutoDefault(false);
  connect(FHelpButton, &QPushButton::clicked, Action(QStringLiteral("ActionHelpHelp")), &QAction::trigger);
  FAboutButton = button(QStringLiteral("About..."));
  FAboutButton->setAutoDefault(false);
  connect(FAboutButton, &QPushButton::clicked, Action(QStringLiteral("ActionHelpAbout")), &QAction::trigger);
  buttons->addStretch(1);
  auto* const buttonColumn = new QWidget(this);
  buttonColumn->setLayout(buttons);
  buttonColumn->setFixedWidth(kButtonColumnWidth);
  body->addWidget(buttonColumn);

  // The status bar with its one panel; the progress bar of in-dialog checks lies over it.
  FStatusBar = new QStatusBar(this);
  FStatusBar->setSizeGripEnabled(true);
  FStatusPanel = new QLabel(FStatusBar);
  FStatusBar->addWidget(FStatusPanel, 1);
  mainLayout->addWidget(FStatusBar);
  FProgressBar = new QProgressBar(this);
  FProgressBar->setTextVisible(false);
  FProgressBar->hide();
}

void TSpellerConfirmDialog::CreateMenus() {
  const auto act = [this](const char* aName) { return Action(QLatin1String(aName)); };

  auto* const menuBar = new QMenuBar(this);
  QMenu* const addendums = menuBar->addMenu(QStringLiteral("Addendums"));
  addendums->addAction(act("ActionManageAddendums"));
  QMenu* const settings = menuBar->addMenu(QStringLiteral("Settings"));
  settings->addAction(act("ActionLayoutSwapWorkingMode"));
  settings->addAction(act("ActionAddendumsDir"));
  QMenu* const help = menuBar->addMenu(QStringLiteral("Help"));
  help->addAction(act("ActionHelpHelp"));
  help->addAction(act("ActionHelpAbout"));
  layout()->setMenuBar(menuBar);

  FBackgroundMenu = new QMenu(this);
  FBackgroundMenu->addAction(act("ActionInstancePrevious"));
  FBackgroundMenu->addAction(act("ActionInstanceNext"));
  FBackgroundMenu->addSeparator();
  FBackgroundMenu->addAction(act("ActionLayoutIncFontSize"));
  FBackgroundMenu->addAction(act("ActionLayoutDecFontSize"));
  FBackgroundMenu->addSeparator();
  FBackgroundMenu->addAction(act("ActionLayoutSwapWorkingMode"));

  // The menus of the two "▼" buttons.
  const auto moveMenu = [&](const char* aPrefix) {
    auto* const menu = new QMenu(this);
    const QString p = QLatin1String(aPrefix);
    for (const char* tail : {"Selection", "All"}) menu->addAction(Action(p + QLatin1String(tail)));
    menu->addSeparator();
    for (const char* tail : {"Upper", "UpperInSource", "Abbreviations"}) menu->addAction(Action(p + QLatin1String(tail)));
    return menu;
  };
  FDiscardMenu = moveMenu("ActionDiscard");
  FAcceptMenu = moveMenu("ActionAccept");
  const auto popupBelow = [this](QToolButton* aAnchor, QMenu* aMenu) {
    aMenu->popup(FWordArea->mapToGlobal(QPoint(aAnchor->x() + 1, aAnchor->geometry().bottom() + 1)));
  };
  connect(act("ActionDiscardMenu"), &QAction::triggered, this, [=, this] { popupBelow(FDiscardButton, FDiscardMenu); });
  connect(act("ActionAcceptMenu"), &QAction::triggered, this, [=, this] { popupBelow(FAcceptButton, FAcceptMenu); });

  // The context menus of the lists; their verb captions follow the working mode.
  const auto listMenu = [&](bool aLeft, QAction*& aSelectionItem, QAction*& aAllItem, QMenu*& aVerbMenu,
                            QMenu*& aExportMenu) {
    const QString p = aLeft ? QStringLiteral("ActionDiscard") : QStringLiteral("ActionAccept");
    auto* const menu = new QMenu(this);
    aSelectionItem = MenuItem(menu, Action(p + QStringLiteral("Selection")));
    aAllItem = MenuItem(menu, Action(p + QStringLiteral("All")));
    aVerbMenu = menu->addMenu(QString());
    for (const char* tail : {"Upper", "UpperInSource", "Abbreviations"}) aVerbMenu->addAction(Action(p + QLatin1String(tail)));
    menu->addSeparator();
    menu->addAction(act("ActionInstancePrevious"));
    menu->addAction(act("ActionInstanceNext"));
    menu->addSeparator();
    aExportMenu = menu->addMenu(QStringLiteral("Export"));
    aExportMenu->addAction(Action(p + QStringLiteral("OpenMSWord")));
    aExportMenu->addAction(Action(p + QStringLiteral("OpenMSExcel")));
    aExportMenu->addSeparator();
    aExportMenu->addAction(Action(p + QStringLiteral("Copy")));
    QMenu* const settingsMenu = menu->addMenu(QStringLiteral("Settings"));
    settingsMenu->addAction(act("ActionLayoutIncFontSize"));
    settingsMenu->addAction(act("ActionLayoutDecFontSize"));
    settingsMenu->addSeparator();
    settingsMenu->addAction(act("ActionLayoutSwapWorkingMode"));
    settingsMenu->addSeparator();
    settingsMenu->addAction(act("ActionAddendumsDir"));
    menu->addSeparator();
    menu->addAction(act("ActionManageAddendums"));
    return menu;
  };
  FLeftListMenu = listMenu(true, FLeftDiscardSelectionItem, FLeftDiscardAllItem, FLeftVerbMenu, FLeftExportMenu);
  FRightListMenu = listMenu(false, FRightAcceptSelectionItem, FRightAcceptAllItem, FRightVerbMenu, FRightExportMenu);
  connect(FWordListView, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { FLeftListMenu->popup(FWordListView->viewport()->mapToGlobal(p)); });
  // A double click moves the selection across.
  connect(FWordListView, &QAbstractItemView::doubleClicked, act("ActionDiscardSelection"), &QAction::trigger);
  connect(FExcludedListBox, &QListWidget::itemDoubleClicked, act("ActionAcceptSelection"), &QAction::trigger);
  connect(FExcludedListBox, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { FRightListMenu->popup(FExcludedListBox->viewport()->mapToGlobal(p)); });
}

// ---- Execute --------------------------------------------------------------------------------------------------

int TSpellerConfirmDialog::Execute(QWidget* aOwner, TOptions& aOptions, const TSegmentDataList& aSegments,
                                   TUnknownWordList& aConfirmed, TUnknownWordList& aDiscarded,
                                   const IZVSpellerPtr& aSpeller) {
  if (!ui::EnsureApplication()) return ExecuteWithoutWindow(aOptions, aSegments, aConfirmed, aDiscarded, aSpeller);

  // The progress window goes on every path, also when the check raises an error.
  struct TProgressWindowGuard {
    ~TProgressWindowGuard() { FreeProgressDialog(); }
  } progressGuard;

  TSpellerConfirmDialog dialog(aOwner);
  dialog.Initialize(aOptions, aSegments, aConfirmed, aDiscarded, aSpeller);
  if (!dialog.RunCheck(false)) return 2;
  FreeProgressDialog();

  const int result = dialog.exec() == 1 ? 1 : 2;
  if (result == 1) {
    aOptions = dialog.FOptions;
    dialog.StoreResults();
  }
  return result;
}

int TSpellerConfirmDialog::ExecuteWithoutWindow(const TOptions& aOptions, const TSegmentDataList& aSegments,
                                                TUnknownWordList& aConfirmed, TUnknownWordList& aDiscarded,
                                                const IZVSpellerPtr& aSpeller) {
  struct TProgressWindowGuard {
    ~TProgressWindowGuard() { FreeProgressDialog(); }
  } progressGuard;

  if (!aSpeller || !aSpeller->Enabled()) return 2;
  if (ProgressDialog) {
    ProgressDialog->UpdateData();
    if (ProgressDialog->UserCancel()) return 2;
  }
  aSpeller->ReloadSpecialWords();
  TUnknownWordList pending;
  int wordCount = 0;
  const bool completed =
      CheckSegments(*aSpeller, aSegments, aOptions.Speller, pending, wordCount, [&](int, int aReported) {
        return ReportToProgressWindow(aReported > 0, wordCount, pending.Count());
      });
  if (!completed) return 2;
  if (ProgressDialog) ProgressDialog->UpdateData();

  // As OK at once in wmDiscard mode: the remembered false alarms that were found again stay
  // aside; everything else is confirmed.
  const QSet<QString> falseAlarms = aOptions.WorkingMode == wmDiscard ? TextsOf(aDiscarded) : QSet<QString>();
  aConfirmed.Clear();
  aDiscarded.Clear();
  for (int i = pending.Count() - 1; i >= 0; --i) {
    std::unique_ptr<TUnknownWord> word = pending.Extract(i);
    TUnknownWordList& target = falseAlarms.contains(word->Text()) ? aDiscarded : aConfirmed;
    target.Add(word);
  }
  return 1;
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
  if (FExcludedListBox->count() > 0) SwapLists();
}

void TSpellerConfirmDialog::UpdateRightListCaption() {
  const bool discard = WorkingMode() == wmDiscard;
  FExcludedLabel->setText(discard ? QStringLiteral("&False Alarms") : QStringLiteral("Real &Misspellings"));
  if (FExcludedLabel->sizeHint().width() > FExcludedListBox->width())
    FExcludedLabel->setText(discard ? QStringLiteral("&False Al.") : QStringLiteral("&Misspellings"));
  FExcludedLabel->adjustSize();
}

void TSpellerConfirmDialog::UpdateModeCaptions() {
  const bool discard = WorkingMode() == wmDiscard;
  const QString toRight = discard ? QStringLiteral("Discard") : QStringLiteral("Confirm");
  const QString toLeft = discard ? QStringLiteral("Accept") : QStringLiteral("Unconfirm");
  const auto caption = [this](const QString& aVerb, const char* aAction) {
    return aVerb + QLatin1Char(' ') + Action(QLatin1String(aAction))->text();
  };
  FLeftDiscardSelectionItem->setText(caption(toRight, "ActionDiscardSelection"));
  FLeftDiscardAllItem->setText(caption(toRight, "ActionDiscardAll"));
  FLeftVerbMenu->setTitle(toRight);
  FRightAcceptSelectionItem->setText(caption(toLeft, "ActionAcceptSelection"));
  FRightAcceptAllItem->setText(caption(toLeft, "ActionAcceptAll"));
  FRightVerbMenu->setTitle(toLeft);
  for (const char* name : {"ActionDiscardUpper", "ActionDiscardUpperInSource", "ActionDiscardAbbreviations"})
    Action(QLatin1String(name))->setVisible(discard);
  FLeftVerbMenu->menuAction()->setVisible(discard);
}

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
    TSpellerConfirmDialog* Dialog;
    bool HideBar;
    ~TFinish() {
      if (HideBar) Dialog->FProgressBar->hide();
    }
  } finish{this, !withProgressWindow};
  TPaintSuspender suspend{FWordListView, FExcludedListBox};

  if (aKeepRightList) SaveRightList();
  const bool result = DoSpellCheck();
  RestoreRightList();
  UpdateStatusBar();
  SortUnknownWords();
  RefitColumns();
  SelectFirstItems();
  return result;
}

void TSpellerConfirmDialog::SaveRightList() {
  FConfirmed->Clear();
  FDiscarded->Clear();
  TUnknownWordList& remembered = WorkingMode() == wmAccept ? *FConfirmed : *FDiscarded;
  for (int i = 0; i < FExcludedListBox->count(); ++i) remembered.Add(FExcludedListBox->item(i)->text(), nullptr);
}

void TSpellerConfirmDialog::RestoreRightList() {
  // Every remembered word that the check found again goes to the right list. Texts are unique
  // among the found words, so one pass over the left list does what a DiscardWord per
  // remembered text would do.
  const QSet<QString> remembered = TextsOf(WorkingMode() == wmAccept ? *FConfirmed : *FDiscarded);
  if (remembered.isEmpty()) return;
  FModel->BeginBulkChange();
  for (int i = FUnknownWords.Count() - 1; i >= 0; --i)
    if (remembered.contains(FUnknownWords.At(i)->Text())) DiscardItem(i);
  FModel->EndBulkChange();
}

bool TSpellerConfirmDialog::DoSpellCheck() {
  if (ProgressDialog)
    if (QWidget* window = ProgressDialog->Window()) window->raise();

  FElapsedTime = 0;
  FWordCount = 0;
  FModel->SetRowCount(0);
  FUnknownWords.Clear();
  FExcludedListBox->clear();
  FPending->Clear();
  if (!FSpeller || !FSpeller->Enabled()) return false;

  const std::uint32_t start = platform::TickCount();
  const auto stopClock = [&] { FElapsedTime = platform::TickCount() - start; };
  if (ProgressDialog) {
    ProgressDialog->UpdateData();
    if (ProgressDialog->UserCancel()) {
      stopClock();
      return false;
    }
  }

  FSpeller->ReloadSpecialWords();
  std::uint32_t deadline = 0;
  const bool completed = CheckSegments(
      *FSpeller, *FSegments, FOptions.Speller, *FPending, FWordCount, [&](int aIndex, int aReported) {
        if (ProgressDialog) return ReportToProgressWindow(aReported > 0, FWordCount, FPending->Count());
        // The in-dialog check handles no events: the bar is the only sign of life, moved at
        // most about once a second.
        const std::uint32_t now = platform::TickCount();
        if (aIndex == 0) {
          deadline = now + 1000;
        } else if ((aIndex & 0xFFF) == 0 && static_cast<std::int32_t>(now - deadline) > 0) {
          deadline += 1000;
          FProgressBar->setValue(aIndex + 1);
          FProgressBar->repaint();
        }
        return true;
      });
  if (!completed) {
    stopClock();
    return false;
  }

  for (int i = 0; i < FPending->Count(); ++i) FUnknownWords.Add(FPending->GetUnknownWord(i));
  FModel->SetRowCount(FUnknownWords.Count());
  stopClock();

  if (ProgressDialog) {
    ProgressDialog->UpdateData();
    QThread::msleep(10);
    if (QWidget* window = ProgressDialog->Window(); window && !ProgressDialog->UserCancel()) window->show();
  }
  return true;
}

int TSpellerConfirmDialog::CompareWords(const TUnknownWord& a, const TUnknownWord& b) const {
  int result = FSortCol == LsWord ? platform::CompareUserLocale(a.Text(), b.Text())
                                  : static_cast<int>(a.Data().size()) - static_cast<int>(b.Data().size());
  return FSortDesc ? -result : result;
}

void TSpellerConfirmDialog::SortUnknownWords() {
  FUnknownWords.Sort();
  FModel->SetRowCount(FUnknownWords.Count());
}

void TSpellerConfirmDialog::UpdateStatusBar() {
  const std::uint32_t t = FElapsedTime;
  const QLocale locale = QLocale::system();
  QString s = t < 10000 ? QStringLiteral("Elapsed Time %1ms").arg(t)
                        : QStringLiteral("Elapsed Time: %1s").arg(t / 1000);
  s += QStringLiteral("    Total Words: ") + locale.toString(static_cast<qlonglong>(FWordCount)).leftJustified(10);
  if (t > 0) {
    const auto rate = static_cast<qlonglong>(std::llround(static_cast<double>(FWordCount) / t * 1000.0));
    s += QStringLiteral("   (") + locale.toString(rate) + QStringLiteral(" word/s)");
  }
  FStatusPanel->setText(s);
}

QString TSpellerConfirmDialog::StatusText() const { return FStatusPanel->text(); }

void TSpellerConfirmDialog::RefitColumns() {
  // The last column stretches over the width the others leave; make the header lay out again.
  // The sections this moves are not a divider the user moved: they must not ask for another
  // refit, or the idle update would refit for ever.
  QHeaderView* const header = FWordListView->header();
  FRefitting = true;
  header->setStretchLastSection(false);
  header->setStretchLastSection(true);
  FRefitting = false;
}

// ---- Selection helpers ----------------------------------------------------------------------------------------

int TSpellerConfirmDialog::FocusedRow() const {
  const QModelIndex current = FWordListView->currentIndex();
  return current.isValid() ? current.row() : -1;
}

int TSpellerConfirmDialog::SelectedWordCount() const {
  int count = 0;
  for (const QItemSelectionRange& range : FWordListView->selectionModel()->selection()) count += range.height();
  return count;
}

void TSpellerConfirmDialog::SelectRow(int aRow, bool aMakeCurrent) {
  QItemSelectionModel* const selection = FWordListView->selectionModel();
  const QModelIndex index = FModel->index(aRow, 0);
  if (aMakeCurrent) selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TSpellerConfirmDialog::SelectFirstItems() {
  FWordListView->selectionModel()->clearSelection();
  if (FUnknownWords.Count() > 0) SelectRow(0, true);
  FExcludedListBox->clearSelection();
  if (FExcludedListBox->count() > 0) FExcludedListBox->item(0)->setSelected(true);
}

QStringList TSpellerConfirmDialog::RightListTexts() const {
  QStringList texts;
  for (int i = 0; i < FExcludedListBox->count(); ++i) texts << FExcludedListBox->item(i)->text();
  return texts;
}

TUnknownWord* TSpellerConfirmDialog::RightListWord(int aIndex) const { return WordOf(FExcludedListBox->item(aIndex)); }

// ---- Moves between the lists ------------------------------------------------------------------------------------

void TSpellerConfirmDialog::AddRightListEntry(TUnknownWord* aWord) {
  auto* const item = new TRightListItem(aWord);
  FExcludedListBox->addItem(item);
  item->setSelected(true);
}

void TSpellerConfirmDialog::DiscardItem(int aIndex) {
  if (aIndex < 0 || aIndex >= FUnknownWords.Count()) return;
  AddRightListEntry(FUnknownWords.At(aIndex));
  FUnknownWords.Delete(aIndex);
  FModel->RowRemoved(aIndex);
}

void TSpellerConfirmDialog::AcceptItem(int aIndex) {
  if (aIndex < 0 || aIndex >= FExcludedListBox->count()) return;
  QListWidgetItem* const item = FExcludedListBox->item(aIndex);
  FUnknownWords.Add(WordOf(item));
  delete item;
  FModel->RowAppended();
}

bool TSpellerConfirmDialog::IsDiscarded(const QString& aWord, int& aIndex) const {
  aIndex = -1;
  if (aWord.isEmpty()) return false;
  // The case variants of a word stand together in the right list: find the first of them, then
  // look for the exact form among them. The group ends at the first entry that differs in more
  // than letter case, accented capitals included (CAFÉ and café belong to one group).
  int i = 0;
  const int count = FExcludedListBox->count();
  while (i < count && FExcludedListBox->item(i)->text().compare(aWord, Qt::CaseInsensitive) != 0) ++i;
  for (; i < count; ++i) {
    const QString text = FExcludedListBox->item(i)->text();
    if (text.compare(aWord, Qt::CaseInsensitive) != 0) return false;
    if (text == aWord) {
      aIndex = i;
      return true;
    }
  }
  return false;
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
  const QStringList rightTexts = RightListTexts();
  TPaintSuspender suspend{FWordListView, FExcludedListBox};
  FWordListView->selectionModel()->clearSelection();
  FExcludedListBox->clearSelection();
  FModel->BeginBulkChange();
  for (int i = FUnknownWords.Count() - 1; i >= 0; --i) DiscardItem(i);
  for (const QString& text : rightTexts) AcceptWord(text);
  FModel->EndBulkChange();
  FWordListView->selectionModel()->clearSelection();
  FExcludedListBox->clearSelection();
  if (FUnknownWords.Count() > 0) {
    SelectRow(0, true);
    FWordListView->scrollTo(FModel->index(0, 0));
  }
  if (FExcludedListBox->count() > 0) {
    FExcludedListBox->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
  }
}

void TSpellerConfirmDialog::StoreResults() {
  FConfirmed->Clear();
  FDiscarded->Clear();
  if (WorkingMode() == wmDiscard) {
    // Texts are unique among the found words: a word still on the left is one whose text is there.
    QSet<QString> left;
    for (int i = 0; i < FUnknownWords.Count(); ++i) left.insert(FUnknownWords.At(i)->Text());
    for (int i = FPending->Count() - 1; i >= 0; --i) {
      std::unique_ptr<TUnknownWord> word = FPending->Extract(i);
      (left.contains(word->Text()) ? FConfirmed : FDiscarded)->Add(word);
    }
  } else {
    for (int i = FPending->Count() - 1; i >= 0; --i) {
      std::unique_ptr<TUnknownWord> word = FPending->Extract(i);
      // The right list's exact-string search ignores case: a left word in capitals is confirmed
      // along with the same word in small letters on the right.
      const bool onRight = !FExcludedListBox->findItems(word->Text(), Qt::MatchFixedString).isEmpty();
      if (onRight) FConfirmed->Add(word);
    }
  }
  // The words now belong to the caller: the views let go of them.
  FExcludedListBox->clear();
  FUnknownWords.Clear();
  FModel->SetRowCount(0);
}

// ---- Working mode, commands --------------------------------------------------------------------------------------

void TSpellerConfirmDialog::SwapWorkingMode() {
  if (WorkingMode() == wmAccept) {
    SetWorkingMode(wmDiscard);
    platform::ShowMessage(kMessageCaption,
                          QStringLiteral("You are now in False Alarms mode.\nPlease move to the False Alarms list "
                                         "box all words that are not spelling errors."));
  } else {
    SetWorkingMode(wmAccept);
    platform::ShowMessage(kMessageCaption,
                          QStringLiteral("You are now in Real Misspellings mode.\nPlease move to the Real "
                                         "Misspellings list box all words that are spelling errors."));
  }
}

void TSpellerConfirmDialog::OptionsFrameApply() {
  FOptions.Speller = FOptionsFrame->Options();
  RunCheck(true);
  FWordListView->setFocus();
}

void TSpellerConfirmDialog::ShowHelp() {
  // A missing file or viewer is reported by the desktop itself.
  QDesktopServices::openUrl(QUrl::fromLocalFile(platform::ModuleDir() + kHelpFile));
}

void TSpellerConfirmDialog::FocusActiveList(QWidget* aFallback) {
  QWidget* const target = FActiveList ? FActiveList : aFallback;
  if (target->isVisible()) target->setFocus();
}

void TSpellerConfirmDialog::DiscardSelection() {
  const QModelIndexList selected = FWordListView->selectionModel()->selectedRows();
  if (selected.isEmpty()) return;
  std::vector<int> rows;
  rows.reserve(static_cast<size_t>(selected.size()));
  for (const QModelIndex& index : selected) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  const int focused = FocusedRow();
  {
    TPaintSuspender suspend{FWordListView, FExcludedListBox};
    FExcludedListBox->clearSelection();
    FModel->BeginBulkChange();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) DiscardItem(*it);
    FModel->EndBulkChange();
    FWordListView->selectionModel()->clearSelection();
    if (focused >= 0 && FUnknownWords.Count() > 0) {
      const auto before = std::lower_bound(rows.begin(), rows.end(), focused) - rows.begin();
      const int row = std::min(focused - static_cast<int>(before), FUnknownWords.Count() - 1);
      SelectRow(row, true);
      FWordListView->scrollTo(FModel->index(row, 0));
    }
  }
  FocusActiveList(FWordListView);
}

void TSpellerConfirmDialog::DiscardAll() {
  if (FUnknownWords.Count() == 0) return;
  {
    TPaintSuspender suspend{FWordListView, FExcludedListBox};
    FExcludedListBox->clearSelection();
    FModel->BeginBulkChange();
    for (int i = FUnknownWords.Count() - 1; i >= 0; --i) DiscardItem(i);
    FModel->EndBulkChange();
  }
  FocusActiveList(FWordListView);
}

void TSpellerConfirmDialog::AcceptSelection() {
  if (FExcludedListBox->selectedItems().isEmpty()) return;
  AcceptWhere([](const QListWidgetItem& aItem) { return aItem.isSelected(); });
}

void TSpellerConfirmDialog::AcceptAll() {
  if (FExcludedListBox->count() == 0) return;
  AcceptWhere([](const QListWidgetItem&) { return true; });
  if (FUnknownWords.Count() > 0) {
    SelectRow(0, true);
    FWordListView->scrollTo(FModel->index(0, 0));
  }
}

// Moves the right-list entries that pass aTest back to the left list, where they end up selected
// at their sorted places, the first of them in alphabetical order focused.
void TSpellerConfirmDialog::AcceptWhere(const std::function<bool(const QListWidgetItem&)>& aTest) {
  QStringList moved;
  int lowest = -1;
  {
    TPaintSuspender suspend{FWordListView, FExcludedListBox};
    FModel->BeginBulkChange();
    for (int i = FExcludedListBox->count() - 1; i >= 0; --i) {
      if (!aTest(*FExcludedListBox->item(i))) continue;
      moved << FExcludedListBox->item(i)->text();
      AcceptItem(i);
      lowest = i;
    }
    if (lowest >= 0 && FExcludedListBox->count() > 0)
      FExcludedListBox->setCurrentRow(std::min(lowest, FExcludedListBox->count() - 1),
                                      QItemSelectionModel::ClearAndSelect);
    FUnknownWords.Sort();
    FModel->EndBulkChange();
    FWordListView->selectionModel()->clearSelection();
    std::sort(moved.begin(), moved.end(),
              [](const QString& a, const QString& b) { return platform::CompareUserLocale(a, b) < 0; });
    int anchor = -1;
    for (const QString& text : moved) {
      const int row = FUnknownWords.IndexOfText(text);
      if (row < 0) continue;
      SelectRow(row, false);
      if (anchor < 0) anchor = row;
    }
    if (anchor < 0 && FUnknownWords.Count() > 0) anchor = 0;
    if (anchor >= 0) {
      FWordListView->selectionModel()->setCurrentIndex(FModel->index(anchor, 0), QItemSelectionModel::NoUpdate);
      FWordListView->scrollTo(FModel->index(anchor, 0));
    }
  }
  FocusActiveList(FExcludedListBox);
}

// The move shortcuts belong to whichever word list has the focus.
void TSpellerConfirmDialog::InstallListShortcuts(bool aLeftList) {
  const auto bind = [this](const char* aName, QKeySequence aKeys) { Action(QLatin1String(aName))->setShortcut(aKeys); };
  bind("ActionDiscardSelection", QKeySequence(Qt::CTRL | Qt::Key_Right));
  bind("ActionDiscardAll", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Right));
  bind("ActionAcceptSelection", QKeySequence(Qt::CTRL | Qt::Key_Left));
  bind("ActionAcceptAll", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Left));
  const char* const prefix = aLeftList ? "ActionDiscard" : "ActionAccept";
  const auto bindExport = [&](const char* aTail, QKeySequence aKeys) {
    Action(QLatin1String(prefix) + QLatin1String(aTail))->setShortcut(aKeys);
  };
  bindExport("OpenMSWord", QKeySequence(Qt::CTRL | Qt::Key_W));
  bindExport("OpenMSExcel", QKeySequence(Qt::CTRL | Qt::Key_E));
  bindExport("Copy", QKeySequence(Qt::CTRL | Qt::Key_C));
}

void TSpellerConfirmDialog::RemoveListShortcuts() {
  for (const char* name : {"ActionDiscardSelection", "ActionDiscardAll", "ActionAcceptSelection", "ActionAcceptAll",
                           "ActionDiscardOpenMSWord", "ActionDiscardOpenMSExcel", "ActionDiscardCopy",
                           "ActionAcceptOpenMSWord", "ActionAcceptOpenMSExcel", "ActionAcceptCopy"})
    Action(QLatin1String(name))->setShortcut(QKeySequence());
}

bool TSpellerConfirmDialog::eventFilter(QObject* aWatched, QEvent* aEvent) {
  const bool left = aWatched == FWordListView;
  if (left || aWatched == FExcludedListBox) {
    if (aEvent->type() == QEvent::FocusIn) {
      FActiveList = static_cast<QWidget*>(aWatched);
      InstallListShortcuts(left);
    } else if (aEvent->type() == QEvent::FocusOut) {
      RemoveListShortcuts();
    } else if (aEvent->type() == QEvent::ShortcutOverride) {
      // The item views would take Ctrl+arrows for themselves; the move commands come first.
      const auto* key = static_cast<QKeyEvent*>(aEvent);
      const QKeySequence pressed(key->keyCombination());
      for (const char* name : {"ActionDiscardSelection", "ActionDiscardAll", "ActionAcceptSelection", "ActionAcceptAll"})
        if (Action(QLatin1String(name))->shortcut() == pressed) {
          aEvent->ignore();
          return true;
        }
    }
  }
  return QDialog::eventFilter(aWatched, aEvent);
}

// ---- Layout ---------------------------------------------------------------------------------------------------

void TSpellerConfirmDialog::ApplyFontSize(int aSize) {
  FFontSize = aSize;
  QFont f = font();
  f.setPointSize(aSize);
  setFont(f);
  FOptionsFrame->SetFontSize(aSize);

  const int frameBottom = FOptionsFrame->y() + FOptionsFrame->CollapsedHeight();
  FLabelTop = frameBottom + 8;
  FUnknownLabel->adjustSize();
  FListTop = FLabelTop + FUnknownLabel->height() + 3;

  for (QTextEdit* pane : {FSourceSegmentEdit, FTargetSegmentEdit}) {
    pane->setFont(f);
    pane->document()->setDefaultFont(f);
  }
  LayoutWordArea();
  UpdateRightListCaption();
  SegmentPanelResize();
}

void TSpellerConfirmDialog::LayoutWordArea() {
  const int w = FWordArea->width();
  const int h = FWordArea->height();
  if (!FOptionsFrame->Expanded()) FOptionsFrame->setGeometry(0, 0, w, FOptionsFrame->CollapsedHeight());
  FOptionsFrame->raise();

  const int rightLeft = w - kRightListWidth;
  const int buttonsLeft = rightLeft - kMoveButtonWidth - kMenuButtonWidth - 8;
  const int listHeight = std::max(0, h - FListTop);
  FUnknownLabel->move(0, FLabelTop);
  FExcludedLabel->move(rightLeft, FLabelTop);
  FWordListView->setGeometry(0, FListTop, std::max(0, buttonsLeft - 4), listHeight);
  FExcludedListBox->setGeometry(rightLeft, FListTop, kRightListWidth, listHeight);
  FDiscardButton->setGeometry(buttonsLeft, FListTop, kMoveButtonWidth, kMoveButtonHeight);
  FDiscardMenuButton->setGeometry(buttonsLeft + kMoveButtonWidth, FListTop, kMenuButtonWidth, kMoveButtonHeight);
  FAcceptButton->setGeometry(buttonsLeft, FListTop + 32, kMoveButtonWidth, kMoveButtonHeight);
  FAcceptMenuButton->setGeometry(buttonsLeft + kMoveButtonWidth, FListTop + 32, kMenuButtonWidth, kMoveButtonHeight);
}

void TSpellerConfirmDialog::SegmentPanelResize() {
  FInstanceLabel->adjustSize();
  FInstanceLabel->move(0, 4);
  const int fieldHeight = FCurrentSegmentEdit->sizeHint().height();
  FCurrentSegmentEdit->setGeometry(FInstanceLabel->width() + 8, 0, 80, fieldHeight);
  FInstanceLabel->move(0, (fieldHeight - FInstanceLabel->height()) / 2);
  FSegmentCountLabel->adjustSize();
  FSegmentCountLabel->move(FCurrentSegmentEdit->x() + FCurrentSegmentEdit->width() + 8,
                           (fieldHeight - FSegmentCountLabel->height()) / 2);

  const int h = FSegmentArea->height();
  const int top = FCurrentSegmentEdit->y() + fieldHeight + 6;
  const int paneHeight = std::max(0, (h - top) / 2 - 10);
  const int w = FSegmentArea->width();
  FSourceSegmentEdit->setGeometry(0, top, w, paneHeight);
  FTargetSegmentEdit->setGeometry(0, top + paneHeight + 10, w, paneHeight);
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
    if (!FActivatedOnce || FLostToOwnWindow) FormActivate();
    FActivatedOnce = true;
    FLostToOwnWindow = false;
  } else {
    FLostToOwnWindow = QApplication::activeWindow() != nullptr;
  }
}

void TSpellerConfirmDialog::FormActivate() {
  ApplyFontSize(10);
  if (FUnknownWords.Count() > 0) {
    SelectRow(0, true);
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

void TSpellerConfirmDialog::contextMenuEvent(QContextMenuEvent* aEvent) {
  FBackgroundMenu->popup(aEvent->globalPos());
  aEvent->accept();
}

void TSpellerConfirmDialog::reject() { done(2); }

// ---- Idle update ------------------------------------------------------------------------------------------------

void TSpellerConfirmDialog::MainActionListUpdate() {
  // 1. Unapplied option changes are dropped when the focus has left the expanded frame.
  if (FOptionsFrame->Expanded()) {
    const QWidget* const focus = QApplication::focusWidget();
    if (!focus || !FOptionsFrame->isAncestorOf(focus)) {
      FOptionsFrame->Undo();
      FOptionsFrame->SetExpanded(false);
      LayoutWordArea();
    }
  }

  // 2. A lone selection follows the focused word.
  const int selectedCount = SelectedWordCount();
  const int focused = FocusedRow();
  if (selectedCount <= 1 && FUnknownWords.Count() > 0 && focused >= 0 &&
      !FWordListView->selectionModel()->isRowSelected(focused, {})) {
    FWordListView->selectionModel()->clearSelection();
    SelectRow(focused, false);
  }

  // 3. Refit the Sample column when the list's width changed or a divider moved.
  const int listWidth = FWordListView->viewport()->width();
  if (listWidth != FLastListWidth || FDoListResize) {
    FLastListWidth = listWidth;
    FDoListResize = false;
    RefitColumns();
  }

  // 4. The enabled state of the commands.
  const auto enable = [this](const char* aName, bool aOn) { Action(QLatin1String(aName))->setEnabled(aOn); };
  const bool leftHasWords = FModel->rowCount() > 0;
  const bool leftHasSelection = FWordListView->selectionModel()->hasSelection();
  const bool rightHasEntries = FExcludedListBox->count() > 0;
  const bool rightHasSelection = !FExcludedListBox->selectedItems().isEmpty();
  enable("ActionLayoutIncFontSize", FFontSize < kMaxFontSize);
  enable("ActionLayoutDecFontSize", FFontSize > kMinFontSize);
  enable("ActionDiscardSelection", leftHasSelection);
  enable("ActionDiscardMenu", leftHasWords);
  for (const char* name : {"ActionDiscardAll", "ActionDiscardUpper", "ActionDiscardUpperInSource", "ActionDiscardAbbreviations"})
    enable(name, leftHasWords);
  FLeftVerbMenu->menuAction()->setEnabled(leftHasWords);
  for (const char* name : {"ActionDiscardCopy", "ActionDiscardOpenMSWord", "ActionDiscardOpenMSExcel"})
    enable(name, FUnknownWords.Count() > 0);
  FLeftExportMenu->menuAction()->setEnabled(FUnknownWords.Count() > 0);
  enable("ActionAcceptSelection", rightHasSelection);
  enable("ActionAcceptMenu", rightHasEntries);
  for (const char* name : {"ActionAcceptAll", "ActionAcceptUpper", "ActionAcceptUpperInSource", "ActionAcceptAbbreviations",
                           "ActionAcceptCopy", "ActionAcceptOpenMSWord", "ActionAcceptOpenMSExcel"})
    enable(name, rightHasEntries);
  FRightVerbMenu->menuAction()->setEnabled(rightHasEntries);
  FRightExportMenu->menuAction()->setEnabled(rightHasEntries);

  for (QAction* action : FUnavailable) action->setEnabled(false);
  for (const auto& [item, action] : FProxyItems) {
    item->setEnabled(action->isEnabled());
    item->setVisible(action->isVisible());
  }
}
