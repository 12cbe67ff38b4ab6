#pragma once
// The modal review of one QA run: the unknown words found by the check on the left, the words the
// user moved aside on the right. OK hands the outcome back to the run; the working mode decides
// whether the right list holds false alarms (wmDiscard) or the confirmed misspellings (wmAccept).

#include "model/UZVSpellerClasses.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QKeySequence>
#include <QMap>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QSplitter;
class QStatusBar;
class QTextEdit;
class QToolButton;
class QTreeView;
class TSpellerConfirmOptionsFrame;
class TVtAddendumFile;
class TVtAddendumFilesList;

// The run's segments in the order the host delivered them; the run owns them.
using TSegmentDataList = std::vector<std::unique_ptr<TSegmentData>>;

class TSpellerConfirmDialog;

// The left list's content: references to the words of the last check, in display order. Sorted
// only when asked; Add appends.
class TUnknownWordSortedList {
public:
  using TCompare = std::function<int(const TUnknownWord&, const TUnknownWord&)>;
  explicit TUnknownWordSortedList(TCompare aCompare) : FCompare(std::move(aCompare)) {}

  int Count() const { return static_cast<int>(FItems.size()); }
  TUnknownWord* At(int aIndex) const { return FItems[static_cast<size_t>(aIndex)]; }
  void Add(TUnknownWord* aWord) { FItems.push_back(aWord); }
  void Delete(int aIndex) { FItems.erase(FItems.begin() + aIndex); }
  void Clear() { FItems.clear(); }
  void Sort();
  // Index of the first word whose Text equals aText exactly (ordinal), or -1.
  int IndexOfText(const QString& aText) const;

private:
  TCompare FCompare;
  std::vector<TUnknownWord*> FItems;  // not owned
};

// The virtual model behind the left list: a row count and texts fetched from the word list when
// the view asks for them. The row count is set by the dialog, as with a virtual list control.
class TUnknownWordsModel : public QAbstractTableModel {
  Q_OBJECT
public:
  enum TColumn { ColWord = 0, ColInstances = 1, ColSample = 2, ColumnCount = 3 };

  explicit TUnknownWordsModel(const TUnknownWordSortedList& aWords, QObject* aParent = nullptr)
      : QAbstractTableModel(aParent), FWords(aWords) {}

  int rowCount(const QModelIndex& aParent = {}) const override;
  int columnCount(const QModelIndex& aParent = {}) const override;
  QVariant data(const QModelIndex& aIndex, int aRole = Qt::DisplayRole) const override;
  QVariant headerData(int aSection, Qt::Orientation aOrientation, int aRole = Qt::DisplayRole) const override;

  // The word shown in a row, or nil for a row outside the word list.
  TUnknownWord* WordAt(int aRow) const;
  // A new row count after the words were replaced or reordered.
  void SetRowCount(int aCount);
  // One row left the word list / one word was appended to it.
  void RowRemoved(int aRow);
  void RowAppended();
  // While a bulk change is open single-row notices are dropped; the end resets the view once.
  void BeginBulkChange() { ++FBulk; }
  void EndBulkChange();

private:
  const TUnknownWordSortedList& FWords;
  int FRowCount = 0;
  int FBulk = 0;
};

class TSpellerConfirmDialog : public QDialog {
  Q_OBJECT
public:
  using TWorkingMode = ::TWorkingMode;

  // The run options exchanged with the caller.
  struct TOptions {
    TWorkingMode WorkingMode = wmDiscard;
    TZVSpellerOptions Speller = kDefaultSpellerOptions;
    TVtAddendumFilesList* Addendums = nullptr;  // the caller's; never freed or replaced here
  };

  enum TSortKey : std::uint8_t { LsNone, LsWord, LsCount, LsItem };

  // Runs the first check, shows the review modally and, on OK, writes the options and the
  // outcome back: aConfirmed then holds the words to report, aDiscarded the remembered false
  // alarms (wmDiscard). Returns 1 for OK and 2 otherwise. Frees the progress window on every path.
  // When no window may be shown, the review ends as if OK were pressed at once in wmDiscard
  // mode (see ExecuteWithoutWindow).
  static int Execute(QWidget* aOwner, TOptions& aOptions, const TSegmentDataList& aSegments,
                     TUnknownWordList& aConfirmed, TUnknownWordList& aDiscarded, const IZVSpellerPtr& aSpeller);
  // The review of a batch run: the first check, then every unknown word is confirmed except the
  // words remembered as false alarms (aDiscarded, when the saved mode is wmDiscard). aOptions is
  // left untouched. Returns 1, or 2 when the check did not run or was cancelled.
  static int ExecuteWithoutWindow(const TOptions& aOptions, const TSegmentDataList& aSegments,
                                  TUnknownWordList& aConfirmed, TUnknownWordList& aDiscarded,
                                  const IZVSpellerPtr& aSpeller);

  explicit TSpellerConfirmDialog(QWidget* aOwner = nullptr);
  ~TSpellerConfirmDialog() override;

  // Is this exact word in the right list; aIndex receives its position or -1.
  bool IsDiscarded(const QString& aWord, int& aIndex) const;
  bool IsDiscarded(const QString& aWord) const;
  void AcceptWord(const QString& aWord);
  void DiscardWord(const QString& aWord);

  const TOptions& Options() const { return FOptions; }
  void SetOptions(const TOptions& aOptions);
  TWorkingMode WorkingMode() const { return FOptions.WorkingMode; }
  void SetWorkingMode(TWorkingMode aValue);

  // ---- The review's building blocks, used by its commands (and exercised by the tests) ----
  void Initialize(const TOptions& aOptions, const TSegmentDataList& aSegments, TUnknownWordList& aConfirmed,
                  TUnknownWordList& aDiscarded, IZVSpellerPtr aSpeller);
  bool RunCheck(bool aKeepRightList);
  void StoreResults();
  void DiscardItem(int aIndex);
  void AcceptItem(int aIndex);
  void SwapLists();
  void ApplyFontSize(int aSize);
  int FontSize() const { return FFontSize; }
  // The idle-time update of the commands; runs by itself while the window is shown.
  void MainActionListUpdate();

  QAction* Action(const QString& aName) const { return FActions.value(aName); }
  QTreeView* WordListView() const { return FWordListView; }
  QListWidget* ExcludedListBox() const { return FExcludedListBox; }
  QLabel* ExcludedLabel() const { return FExcludedLabel; }
  QMenu* LeftListMenu() const { return FLeftListMenu; }
  QMenu* RightListMenu() const { return FRightListMenu; }
  QMenu* BackgroundMenu() const { return FBackgroundMenu; }
  QProgressBar* CheckProgressBar() const { return FProgressBar; }
  TSpellerConfirmOptionsFrame* OptionsFrame() const { return FOptionsFrame; }
  const TUnknownWordSortedList& UnknownWords() const { return FUnknownWords; }
  const TUnknownWordList& Pending() const { return *FPending; }
  QString StatusText() const;
  TSortKey SortCol() const { return FSortCol; }
  bool SortDesc() const { return FSortDesc; }
  std::uint32_t ElapsedTime() const { return FElapsedTime; }
  int WordCount() const { return FWordCount; }
  // Texts of the right list in its order.
  QStringList RightListTexts() const;

protected:
  void changeEvent(QEvent* aEvent) override;
  void showEvent(QShowEvent* aEvent) override;
  void hideEvent(QHideEvent* aEvent) override;
  void contextMenuEvent(QContextMenuEvent* aEvent) override;
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
  void reject() override;

private:
  struct TActionSpec;
  void CreateActions();
  void CreateControls();
  void CreateMenus();
  QAction* NewAction(const TActionSpec& aSpec);
  QAction* MenuItem(QMenu* aMenu, QAction* aAction);
  void FormActivate();

  bool DoSpellCheck();
  void SaveRightList();
  void RestoreRightList();
  void UpdateRightListCaption();
  void UpdateModeCaptions();
  void UpdateStatusBar();
  void SelectFirstItems();
  void RefitColumns();
  void LayoutWordArea();
  void SegmentPanelResize();
  void ShowCheckProgressBar();
  void SortUnknownWords();
  int CompareWords(const TUnknownWord& a, const TUnknownWord& b) const;

  // Commands
  void OptionsFrameApply();
  void SwapWorkingMode();
  void ShowHelp();
  void DiscardSelection();
  void DiscardAll();
  void AcceptSelection();
  void AcceptAll();
  void AcceptWhere(const std::function<bool(const QListWidgetItem&)>& aTest);
  void FocusActiveList(QWidget* aFallback);
  void InstallListShortcuts(bool aLeftList);
  void RemoveListShortcuts();

  // Addendum commands
  void CreateAddendumCommands();
  void WordListPopupPopup();
  void ExcludedPopupPopup();
  void RebuildAddendumItems(QMenu* aMenu, std::vector<QAction*>& aItems, void (TSpellerConfirmDialog::*aClick)(int));
  void miWordAddToAddendumClick(int aIndex);
  void miExcludedAddToAddendumClick(int aIndex);
  // Puts the forms of aWord that the user picks into aFile and drops the instances they cover;
  // false when the user cancelled the choice (nothing changed).
  bool AddWordToAddendum(TUnknownWord& aWord, TVtAddendumFile& aFile);
  std::unique_ptr<TUnknownWord> TakeIfNoInstanceLeft(const TUnknownWord& aWord);
  void ManageAddendums();
  void SetAddendumsDir();
  TUnknownWord* RightListWord(int aIndex) const;

  int SelectedWordCount() const;
  int FocusedRow() const;
  void SelectRow(int aRow, bool aMakeCurrent);
  void AddRightListEntry(TUnknownWord* aWord);

  TOptions FOptions;
  const TSegmentDataList* FSegments = nullptr;
  std::unique_ptr<TUnknownWordList> FPending;
  TUnknownWordList* FConfirmed = nullptr;
  TUnknownWordList* FDiscarded = nullptr;
  TUnknownWordSortedList FUnknownWords;
  IZVSpellerPtr FSpeller;
  TSortKey FSortCol = LsCount;
  bool FSortDesc = true;
  bool FDoListResize = false;
  bool FRefitting = false;  // the refit's own section resizes are not the user's
  QWidget* FActiveList = nullptr;
  std::uint32_t FElapsedTime = 0;
  int FWordCount = 0;
  int FBitsPerPixel = 0;
  int FFontSize = 9;
  int FLastListWidth = 0;
  bool FActivatedOnce = false;
  bool FLostToOwnWindow = false;
  int FLabelTop = 0;
  int FListTop = 0;

  // Controls
  TUnknownWordsModel* FModel = nullptr;
  QSplitter* FSplitter = nullptr;
  QWidget* FWordArea = nullptr;
  QWidget* FSegmentArea = nullptr;
  TSpellerConfirmOptionsFrame* FOptionsFrame = nullptr;
  QLabel* FUnknownLabel = nullptr;
  QTreeView* FWordListView = nullptr;
  QLabel* FExcludedLabel = nullptr;
  QListWidget* FExcludedListBox = nullptr;
  QToolButton* FDiscardButton = nullptr;
  QToolButton* FDiscardMenuButton = nullptr;
  QToolButton* FAcceptButton = nullptr;
  QToolButton* FAcceptMenuButton = nullptr;
  QLabel* FInstanceLabel = nullptr;
  QSpinBox* FCurrentSegmentEdit = nullptr;
  QLabel* FSegmentCountLabel = nullptr;
  QTextEdit* FSourceSegmentEdit = nullptr;
  QTextEdit* FTargetSegmentEdit = nullptr;
  QPushButton* FOkButton = nullptr;
  QPushButton* FCancelButton = nullptr;
  QPushButton* FHelpButton = nullptr;
  QPushButton* FAboutButton = nullptr;
  QStatusBar* FStatusBar = nullptr;
  QLabel* FStatusPanel = nullptr;
  QProgressBar* FProgressBar = nullptr;
  QTimer* FIdleTimer = nullptr;

  // Commands and menus
  QMap<QString, QAction*> FActions;
  QMenu* FDiscardMenu = nullptr;
  QMenu* FAcceptMenu = nullptr;
  QMenu* FLeftListMenu = nullptr;
  QMenu* FRightListMenu = nullptr;
  QMenu* FLeftVerbMenu = nullptr;
  QMenu* FRightVerbMenu = nullptr;
  QMenu* FLeftExportMenu = nullptr;
  QMenu* FRightExportMenu = nullptr;
  QMenu* FBackgroundMenu = nullptr;
  QAction* FLeftDiscardSelectionItem = nullptr;
  QAction* FLeftDiscardAllItem = nullptr;
  QAction* FRightAcceptSelectionItem = nullptr;
  QAction* FRightAcceptAllItem = nullptr;
  // Menu items that stand for an action under another caption, kept in step with it.
  std::vector<std::pair<QAction*, QAction*>> FProxyItems;
  // Commands whose work is not part of this dialog yet: they stay disabled.
  std::vector<QAction*> FUnavailable;
  // The "Add to addendum: " items of the last opening of each list's menu.
  std::vector<QAction*> FLeftAddendumItems;
  std::vector<QAction*> FRightAddendumItems;
};
