#pragma once
// The modal review of one QA run: the unknown words found by the check on the left, the words the
// user moved aside on the right. OK hands the outcome back to the run; the working mode decides
// whether the right list holds false alarms (wmDiscard) or the confirmed misspellings (wmAccept).
//
// The dialog keeps its own work: creation, activation, the working modes, the moves between the
// lists, the status bar and the idle update, which asks each part to bring itself up to date. Its
// parts live beside it: the word-list model (UUnknownWordsModel), the left list (UWordListView)
// and its cells (UWordListDelegate), the right list's order and index (URightList), the
// instance preview (UInstancePreview), the commands
// (UReviewCommands), the menus (UReviewMenus), the export (UWordListExport) and the exclusion
// options (USpellerConfirmOptionsFrame). The accept and discard commands and the addendum
// commands have a .cpp of the unit each. The review logic without a window is
// speller/USpellerReview.

#include "model/UZVSpellerClasses.h"
#include "speller/USpellerReview.h"
#include "ui/review/UReviewCommands.h"

#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class IOfficeExport;
class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QProgressBar;
class QPushButton;
class QSplitter;
class QStatusBar;
class QTimer;
class QToolButton;
class TInstancePreview;
class TReviewMenus;
class TRightList;
class TSpellerConfirmOptionsFrame;
class TUnknownWordsModel;
class TVtAddendumFile;
class TWordListView;
enum class TExportTarget;
enum class TWordTest;

class TSpellerConfirmDialog : public QDialog {
  Q_OBJECT
public:
  using TWorkingMode = ::TWorkingMode;
  using TOptions = TReviewOptions;
  using TSortKey = ::TSortKey;
  using enum ::TSortKey;

  // Runs the first check, shows the review modally and, on OK, writes the options and the
  // outcome back: aConfirmed then holds the words to report, aDiscarded the remembered false
  // alarms (wmDiscard). Returns mrOk or mrCancel. The run's progress window counts the first
  // check and is dismissed after it on every path (its owner, the run, frees it). Only for a run
  // that may show windows: without them the run reviews through ReviewWithoutWindow.
  static int Execute(QWidget* aOwner, TOptions& aOptions, const TSegmentDataList& aSegments,
                     TUnknownWordList& aConfirmed, TUnknownWordList& aDiscarded, const IZVSpellerPtr& aSpeller);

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
  void RefitColumns();
  // The idle-time update; runs by itself while the window is shown.
  void MainActionListUpdate();
  // Where "Open in MS Word" and "Open in MS Excel" send the words; the desktop's applications
  // unless replaced.
  void SetOfficeExport(std::unique_ptr<IOfficeExport> aOffice);

  // ---- Parts and controls ----
  QAction* Action(TReviewAction aAction) const { return FCommands->Action(aAction); }
  TReviewCommands& Commands() const { return *FCommands; }
  TReviewMenus& Menus() const { return *FMenus; }
  TWordListView* WordListView() const { return FWordListView; }
  TUnknownWordsModel* WordsModel() const { return FModel; }
  QListWidget* ExcludedListBox() const { return FExcludedListBox; }
  QLabel* ExcludedLabel() const { return FExcludedLabel; }
  TInstancePreview* Preview() const { return FPreview; }
  QMenu* LeftListMenu() const;
  QMenu* RightListMenu() const;
  QMenu* BackgroundMenu() const;
  QProgressBar* CheckProgressBar() const { return FProgressBar; }
  TSpellerConfirmOptionsFrame* OptionsFrame() const { return FOptionsFrame; }

  // ---- State ----
  const TUnknownWordSortedList& UnknownWords() const { return FUnknownWords; }
  const TUnknownWordList& Pending() const { return *FPending; }
  QString StatusText() const;
  TSortKey SortCol() const { return FSortCol; }
  bool SortDesc() const { return FSortDesc; }
  std::uint32_t ElapsedTime() const { return FElapsedTime; }
  int WordCount() const { return FWordCount; }
  // The list (left or right) that last received the input focus; nil until one did.
  QWidget* ActiveList() const { return FActiveList; }
  // Texts of the right list in its order.
  QStringList RightListTexts() const;
  // The word of right-list entry aIndex, or nil outside the list.
  TUnknownWord* RightListWord(int aIndex) const;

protected:
  void changeEvent(QEvent* aEvent) override;
  void showEvent(QShowEvent* aEvent) override;
  void hideEvent(QHideEvent* aEvent) override;
  void contextMenuEvent(QContextMenuEvent* aEvent) override;
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
  // Esc inside the open exclusions closes them as clicking elsewhere does; elsewhere it cancels.
  void keyPressEvent(QKeyEvent* aEvent) override;
  // Cancel, Esc and closing the window; asks first when the review has changes.
  void reject() override;

private:
  class TCheckProgress;
  void CreateCommands();
  void CreateWordArea(QWidget* aParent);
  void CreateButtonColumn(QLayout* aLayout);
  void CreateStatusBar(QLayout* aLayout);
  QToolButton* NewMoveButton(TReviewAction aAction, const QString& aCaption, int aPixelSize);
  void FormActivate();
  void ReturnFromOwnWindow();

  bool DoSpellCheck();
  void SaveRightList();
  void RestoreRightList();
  void UpdateRightListCaption();
  void UpdateModeCaptions();
  void UpdateStatusBar();
  void SelectFirstItems();
  void PlaceOptionsFrame();
  void ShowCheckProgressBar();
  TReviewState CommandState() const;

  // Commands
  void OptionsFrameApply();
  void SwapWorkingMode();
  void OpenExclusions();
  void ShowHelp();

  // The accept and discard commands (USpellerConfirmDialogCommands.cpp).
  void CreateMoveCommands();
  void DiscardSelection();
  void DiscardAll();
  void AcceptSelection();
  void AcceptAll();
  void AcceptWhere(const std::function<bool(const QListWidgetItem&)>& aTest);
  void DiscardWhere(TWordTest aTest);
  void AcceptWhere(TWordTest aTest);
  void ExportWords(bool aFromRightList, TExportTarget aTarget);
  void FocusActiveList(QWidget* aFallback);
  void KeepCurrentsInSelections();
  void PopupBelow(QToolButton* aAnchor, QMenu* aMenu);

  // The addendum commands and the opening of the lists' context menus, which gives them one
  // "Add to addendum: " item per active addendum (USpellerConfirmDialogAddenda.cpp).
  void WordListPopupPopup(const QPoint& aPos);
  void ExcludedPopupPopup(const QPoint& aPos);
  void CreateAddendumCommands();
  void RebuildAddendumItems(QMenu* aMenu, std::vector<QAction*>& aItems, void (TSpellerConfirmDialog::*aClick)(int));
  void miWordAddToAddendumClick(int aIndex);
  void miExcludedAddToAddendumClick(int aIndex);
  // Puts the forms of aWord that the user picks into aFile and drops the instances they cover;
  // false when the user cancelled the choice (nothing changed).
  // Saves the words just added to aFile; when that fails, forgets them and says why.
  bool SaveAddedWords(TVtAddendumFile& aFile);
  std::unique_ptr<TUnknownWord> TakeIfNoInstanceLeft(const TUnknownWord& aWord);
  void ManageAddendums();
  void SetAddendumsDir();

  // The instance commands, the preview and the left list's column clicks
  // (USpellerConfirmDialogPreview.cpp).
  void CreateInstanceCommands();
  void GetCurrentInstance(TUnknownWord*& aWord, int& aInstance, QString& aText);
  void UpdatePreview();
  void WordListViewColumnClick(int aColumn);

  void AcceptRows(const std::vector<int>& aRows);
  // The word of a right-list entry.
  static TUnknownWord* EntryWord(const QListWidgetItem* aItem);

  TOptions FOptions;
  const TSegmentDataList* FSegments = nullptr;
  std::unique_ptr<TUnknownWordList> FPending;
  TUnknownWordList* FConfirmed = nullptr;
  TUnknownWordList* FDiscarded = nullptr;
  TUnknownWordSortedList FUnknownWords;
  IZVSpellerPtr FSpeller;
  TSortKey FSortCol = LsCount;
  bool FSortDesc = true;
  QWidget* FActiveList = nullptr;
  std::uint32_t FElapsedTime = 0;
  int FWordCount = 0;
  int FBitsPerPixel = 0;
  int FFontSize = 9;
  bool FActivatedOnce = false;
  bool FLostToOwnWindow = false;
  // The user moved a word, changed the working mode or applied other exclusions: Cancel asks.
  bool FChanged = false;

  // Parts (children of the dialog)
  TReviewCommands* FCommands = nullptr;
  TReviewMenus* FMenus = nullptr;
  TUnknownWordsModel* FModel = nullptr;
  TWordListView* FWordListView = nullptr;
  TInstancePreview* FPreview = nullptr;
  TSpellerConfirmOptionsFrame* FOptionsFrame = nullptr;
  std::unique_ptr<IOfficeExport> FOffice;  // made when first needed

  // Controls
  QSplitter* FSplitter = nullptr;
  QWidget* FWordArea = nullptr;
  QLabel* FUnknownLabel = nullptr;
  QLabel* FExcludedLabel = nullptr;
  QListWidget* FExcludedListBox = nullptr;
  TRightList* FRightList = nullptr;  // the right list's order, index and batched moves
  QToolButton* FDiscardButton = nullptr;
  QToolButton* FDiscardMenuButton = nullptr;
  QToolButton* FAcceptButton = nullptr;
  QToolButton* FAcceptMenuButton = nullptr;
  QPushButton* FOkButton = nullptr;
  QPushButton* FCancelButton = nullptr;
  QPushButton* FHelpButton = nullptr;
  QPushButton* FAboutButton = nullptr;
  QStatusBar* FStatusBar = nullptr;
  QLabel* FStatusPanel = nullptr;
  QProgressBar* FProgressBar = nullptr;
  QTimer* FIdleTimer = nullptr;
  // The "Add to addendum: " items of the last opening of each list's menu.
  std::vector<QAction*> FLeftAddendumItems;
  std::vector<QAction*> FRightAddendumItems;
};
