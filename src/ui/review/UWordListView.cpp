#include "ui/review/UWordListView.h"

#include "ui/review/URowSelection.h"

#include "platform/Platform.h"
#include "ui/review/UReviewText.h"
#include "ui/review/UUnknownWordsModel.h"

#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QToolTip>
#include <algorithm>

namespace {

// The tip's text as rich text, so that nothing in a word is taken for markup.
QString TipHtml(const QString& aText) {
  QString html = aText.toHtmlEscaped();
  html.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
  return QStringLiteral("<p style='white-space:pre'>") + html + QStringLiteral("</p>");
}

constexpr int kWordWidth = 100;  // the first widths of "Word" and "Instances"
constexpr int kInstancesWidth = 68;
constexpr int kWordCellMargin = 8;  // the painter's margins around a word, and a little air

}  // namespace

TWordListView::TWordListView(TUnknownWordsModel* aModel, QWidget* aParent)
    : QTreeView(aParent),
      FModel(aModel),
      FDelegate(new TWordListDelegate(*aModel, FPaintState, this)),
      FColors(TListColors::FromPalette(palette())),
      FSuggestions(new TSuggestionSource(this)) {
  setObjectName(QStringLiteral("WordListView"));
  setModel(aModel);
  setItemDelegate(FDelegate);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setContextMenuPolicy(Qt::CustomContextMenu);
  setMouseTracking(true);  // the pointer over a marked word readies the tip

  QHeaderView* const head = header();
  head->setStretchLastSection(true);
  head->setSectionsMovable(false);
  head->setSectionsClickable(true);
  head->setMinimumSectionSize(40);
  head->resizeSection(TUnknownWordsModel::ColWord, kWordWidth);
  head->resizeSection(TUnknownWordsModel::ColInstances, kInstancesWidth);
  // The header watch: a divider dragged or double-clicked asks for a refit, and the column keeps
  // the width the user gave it.
  connect(head, &QHeaderView::sectionResized, this, [this](int aColumn) {
    if (FRefitting || FAutoSizing) return;
    RequestRefit();
    if (aColumn >= 0 && aColumn < static_cast<int>(FUserSized.size())) FUserSized[static_cast<size_t>(aColumn)] = true;
  });
  connect(head, &QHeaderView::sectionHandleDoubleClicked, this, [this] { RequestRefit(); });
  connect(head, &QHeaderView::sectionClicked, this, &TWordListView::ColumnClicked);
  connect(FSuggestions, &TSuggestionSource::Ready, this, &TWordListView::SuggestionsReady);
  // Any other change of the selection ends a walk (the walk's own toggle notes it again after).
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { FSelectionWalk = false; });
}

TUnknownWord* TWordListView::WordAt(int aRow) const { return FModel->WordAt(aRow); }

void TWordListView::RefitColumns() {
  // The last column stretches over the width the others leave; make the header lay out again.
  // The sections this moves are not a divider the user moved: they must not ask for another
  // refit, or the idle update would refit for ever.
  FitColumns();
  QHeaderView* const head = header();
  FRefitting = true;
  head->setStretchLastSection(false);
  head->setStretchLastSection(true);
  FRefitting = false;
}

void TWordListView::NoteSelectionWalk() { FSelectionWalk = true; }

void TWordListView::IdleUpdate() {
  const int focused = FocusedRow();
  if (!FSelectionWalk && SelectedCount() <= 1 && FModel->rowCount() > 0 && focused >= 0 &&
      !selectionModel()->isRowSelected(focused, {})) {
    ClearSelection();
    SelectRow(focused, false);
  }
  const int width = viewport()->width();
  if (width != FLastWidth || FDoListResize) {
    FLastWidth = width;
    FDoListResize = false;
    RefitColumns();
  }
}

int TWordListView::FocusedRow() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? current.row() : -1;
}

int TWordListView::SelectedCount() const {
  int count = 0;
  for (const QItemSelectionRange& range : selectionModel()->selection()) count += range.height();
  return count;
}

void TWordListView::SelectRow(int aRow, bool aMakeCurrent) {
  const QModelIndex index = FModel->index(aRow, 0);
  if (aMakeCurrent) selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TWordListView::SelectOnly(int aRow) {
  ClearSelection();
  SelectRow(aRow, true);
  scrollTo(FModel->index(aRow, 0));
}

void TWordListView::ClearSelection() { selectionModel()->clearSelection(); }

// ---- Sorting from the column headers ----------------------------------------------------------------------

void TWordListView::ColumnClickSort(int aColumn, TSortKey& aSortCol, bool& aSortDesc) {
  const auto byKey = [&](TSortKey aKey) {
    aSortDesc = aSortCol == aKey ? !aSortDesc : false;
    aSortCol = aKey;
  };
  if (aColumn == TUnknownWordsModel::ColWord) byKey(LsWord);
  if (aColumn == TUnknownWordsModel::ColInstances) byKey(LsCount);
}

int TWordListView::ColumnOf(TSortKey aSortCol) {
  switch (aSortCol) {
    case LsWord: return TUnknownWordsModel::ColWord;
    case LsCount: return TUnknownWordsModel::ColInstances;
    default: return -1;
  }
}

void TWordListView::SetSortKey(TSortKey aSortCol) {
  if (aSortCol == FSortCol) return;
  FSortCol = aSortCol;
  viewport()->update();
}

void TWordListView::KeepSelectionAcross(const std::function<void()>& aSort) {
  const TUnknownWord* const focusedWord = WordAt(FocusedRow());
  const QString focusedText = focusedWord ? focusedWord->Text() : QString();
  QStringList selectedTexts;
  for (const QModelIndex& index : selectionModel()->selectedRows())
    if (const TUnknownWord* word = WordAt(index.row())) selectedTexts << word->Text();

  aSort();

  // The rows of the texts through the list's text index; runs of rows are selected as one range each.
  const TUnknownWordSortedList& words = FModel->Words();
  std::vector<int> selectedRows;
  for (const QString& text : selectedTexts)
    if (const int row = words.IndexOfText(text); row >= 0) selectedRows.push_back(row);
  std::sort(selectedRows.begin(), selectedRows.end());
  selectionModel()->select(RowRanges(*FModel, selectedRows),
                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  if (const int row = focusedText.isEmpty() ? -1 : words.IndexOfText(focusedText); row >= 0) {
    const QModelIndex focused = FModel->index(row, 0);
    selectionModel()->setCurrentIndex(focused, QItemSelectionModel::NoUpdate);
    scrollTo(focused);
  }
}

// ---- What the cells show ----------------------------------------------------------------------------------

void TWordListView::SetShownInstance(int aInstance, bool aFollowsThisList) {
  if (aInstance == FShownInstance && aFollowsThisList == FPreviewFollows) return;
  FShownInstance = aInstance;
  FPreviewFollows = aFollowsThisList;
  // Only the focused row shows the instance: its Instances and Sample cells change.
  if (currentIndex().isValid()) {
    const QRect cell = visualRect(currentIndex());
    viewport()->update(QRect(0, cell.top(), viewport()->width(), cell.height()));
  }
}

int TWordListView::TopRow() const {
  const QModelIndex top = indexAt(QPoint(0, 0));
  return top.isValid() ? top.row() : 0;
}

int TWordListView::VisibleRowCount() const {
  if (FModel->rowCount() == 0) return 0;
  const int height = std::max(1, visualRect(FModel->index(TopRow(), 0)).height());
  return (viewport()->height() + height - 1) / height;
}

const THotRects& TWordListView::HotRects() const { return FDelegate->HotRects(); }

void TWordListView::paintEvent(QPaintEvent* aEvent) {
  FPaintState.FocusedRow = FocusedRow();
  FPaintState.ListHasFocus = hasFocus();
  FPaintState.PreviewFollows = FPreviewFollows;
  FPaintState.ShownInstance = FShownInstance;
  FPaintState.SortColumn = ColumnOf(FSortCol);
  FPaintState.BitsPerPixel = FBitsPerPixel;
  FPaintState.TopRow = TopRow();
  FPaintState.VisibleRows = VisibleRowCount();
  FPaintState.Colors = FColors;
  QTreeView::paintEvent(aEvent);
}

void TWordListView::changeEvent(QEvent* aEvent) {
  QTreeView::changeEvent(aEvent);
  if (aEvent->type() == QEvent::PaletteChange) FColors = TListColors::FromPalette(palette());
  // Measured once the header has the new font too: it takes it over after the view.
  if (aEvent->type() == QEvent::FontChange)
    QMetaObject::invokeMethod(this, &TWordListView::FitColumns, Qt::QueuedConnection);
}

int TWordListView::LongestWordWidth() const {
  // The widest word is among the longest: only those are measured, however many words there are.
  constexpr size_t kMeasured = 64;
  std::vector<std::pair<qsizetype, int>> lengths;
  lengths.reserve(static_cast<size_t>(FModel->rowCount()));
  for (int row = 0; row < FModel->rowCount(); ++row)
    if (const TUnknownWord* const word = WordAt(row)) lengths.push_back({word->Text().size(), row});
  const size_t measured = std::min(kMeasured, lengths.size());
  std::partial_sort(lengths.begin(), lengths.begin() + static_cast<std::ptrdiff_t>(measured), lengths.end(),
                    [](const auto& a, const auto& b) { return a.first > b.first; });
  const QFontMetrics metrics(font());
  int widest = 0;
  for (size_t i = 0; i < measured; ++i)
    widest = std::max(widest, metrics.horizontalAdvance(WordAt(lengths[i].second)->Text()));
  return widest;
}

void TWordListView::FitColumns() {
  QHeaderView* const head = header();
  FAutoSizing = true;
  if (!FUserSized[TUnknownWordsModel::ColWord]) {
    const int cap = std::max(kWordWidth, viewport()->width() * 2 / 5);
    const int wanted = LongestWordWidth() + 2 * kWordCellMargin;
    head->resizeSection(TUnknownWordsModel::ColWord, std::clamp(wanted, kWordWidth, cap));
  }
  if (!FUserSized[TUnknownWordsModel::ColInstances])
    head->resizeSection(TUnknownWordsModel::ColInstances,
                        std::max(kInstancesWidth, head->sectionSizeHint(TUnknownWordsModel::ColInstances)));
  FAutoSizing = false;
}

// ---- Type-ahead ------------------------------------------------------------------------------------------

void TWordListView::keyboardSearch(const QString& aSearch) {
  if (aSearch.isEmpty()) return;
  // Keys typed in quick succession extend the text; a pause starts a new one.
  const bool extends = FTypedClock.isValid() && FTypedClock.elapsed() <= QApplication::keyboardInputInterval();
  FTyped = extends ? FTyped + aSearch : aSearch;
  FTypedClock.start();
  // Always from the first row, whatever row has the focus; no match changes nothing.
  const bool byCount = FSortCol == LsCount;
  const int rows = FModel->rowCount();
  for (int row = 0; row < rows; ++row) {
    const TUnknownWord* const word = WordAt(row);
    if (!word || !TypeAheadMatches(*word, FTyped, byCount)) continue;
    // Through the view, so that the found word also becomes where a Shift selection starts;
    // the found word alone is selected even when Shift was held to type a capital.
    FTypingAhead = true;
    setCurrentIndex(FModel->index(row, 0));
    FTypingAhead = false;
    scrollTo(currentIndex());
    return;
  }
}

QItemSelectionModel::SelectionFlags TWordListView::selectionCommand(const QModelIndex& aIndex,
                                                                    const QEvent* aEvent) const {
  if (FTypingAhead) return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
  return QTreeView::selectionCommand(aIndex, aEvent);
}

// ---- The suggestion tip ----------------------------------------------------------------------------------

QString TWordListView::RowCaption(int aRow) const {
  const TUnknownWord* const word = WordAt(aRow);
  return word ? word->Text() : QStringLiteral("???");
}

bool TWordListView::OverMarkedWord(QPoint aPoint) const {
  return HotRects().Hit(aPoint, TopRow(), VisibleRowCount(), FModel->rowCount());
}

void TWordListView::mouseMoveEvent(QMouseEvent* aEvent) {
  FTip.MouseMove(aEvent->position().toPoint(), [this](QPoint aPoint) { return OverMarkedWord(aPoint); });
  QTreeView::mouseMoveEvent(aEvent);
}

void TWordListView::ShowTip(const QPoint& aGlobalPos, int aRow) {
  const std::uint32_t now = platform::TickCount();
  const QString text =
      FTip.InfoTip(RowCaption(aRow), now, [this](const QString& aWord) { return FSuggestions->Lookup(aWord); });
  if (text.isEmpty()) {
    QToolTip::hideText();
    return;
  }
  // The tip goes when its text does.
  const int remaining = static_cast<int>(static_cast<std::int32_t>(FTip.Timer() - now));
  QToolTip::showText(aGlobalPos, TipHtml(text), viewport(), QRect(), std::max(1, remaining));
}

bool TWordListView::viewportEvent(QEvent* aEvent) {
  if (aEvent->type() != QEvent::ToolTip) return QTreeView::viewportEvent(aEvent);
  const auto* const help = static_cast<QHelpEvent*>(aEvent);
  // The request is where the pointer is, also when its moves went to the tip shown over the list
  // rather than to the list: the tip follows the pointer onto another marked word.
  FTip.MouseMove(help->pos(), [this](QPoint aPoint) { return OverMarkedWord(aPoint); });
  const QModelIndex index = indexAt(help->pos());
  if (index.isValid()) ShowTip(help->globalPos(), index.row());
  else QToolTip::hideText();
  return true;
}

void TWordListView::SuggestionsReady(const QString& aWord) {
  // Shown at once if the pointer still rests on the word whose suggestions were due.
  if (FTip.Status() != 2 || FTip.Caption() != aWord) return;
  const QPoint global = QCursor::pos();
  const QModelIndex index = indexAt(viewport()->mapFromGlobal(global));
  if (index.isValid()) ShowTip(global, index.row());
}
