#include "ui/review/UWordListView.h"

#include "platform/Platform.h"
#include "ui/review/UReviewText.h"
#include "ui/review/UWordListPainter.h"

#include <QApplication>
#include <QCursor>
#include <QHash>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <algorithm>

namespace review {

namespace {

// Draws every cell itself: the word list's colours, "k of n" and the sample with its mark, whose
// area goes into the view's hot rectangles.
class TWordListDelegate : public QStyledItemDelegate {
public:
  explicit TWordListDelegate(TWordListView* aView) : QStyledItemDelegate(aView), FView(aView) {}

  void paint(QPainter* aPainter, const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override {
    const int row = aIndex.row();
    const bool focused = FView->currentIndex().isValid() && FView->currentIndex().row() == row;
    TWordListCell cell;
    cell.Word = FView->WordAt(row);
    cell.Column = aIndex.column();
    cell.Focused = focused;
    cell.Selected = aOption.state.testFlag(QStyle::State_Selected);
    cell.ListHasFocus = FView->hasFocus();
    cell.ShowsInstance = focused && FView->PreviewFollows();
    cell.Instance = FView->ShownInstance();
    cell.SortColumn = aIndex.column() == FView->SortColumn();
    const QRect hot = PaintWordListCell(*aPainter, aOption.rect, aOption.font, FView->Colors(), cell);
    if (cell.Column == ColSample) FView->HotRects().Record(row, FView->TopRow(), FView->VisibleRowCount(), hot);
  }

private:
  TWordListView* FView;
};

// The tip's text as rich text, so that nothing in a word is taken for markup.
QString TipHtml(const QString& aText) {
  QString html = aText.toHtmlEscaped();
  html.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
  return QStringLiteral("<p style='white-space:pre'>") + html + QStringLiteral("</p>");
}

}  // namespace

TWordListView::TWordListView(QWidget* aParent)
    : QTreeView(aParent), FColors(TListColors::FromPalette(palette())), FSuggestions(new TSuggestionSource(this)) {
  setItemDelegate(new TWordListDelegate(this));
  setMouseTracking(true);
  header()->setSectionsClickable(true);
  connect(header(), &QHeaderView::sectionClicked, this, &TWordListView::ColumnClicked);
  connect(FSuggestions, &TSuggestionSource::Ready, this, &TWordListView::SuggestionsReady);
}

void TWordListView::SetSortColumn(int aColumn) {
  if (aColumn == FSortColumn) return;
  FSortColumn = aColumn;
  viewport()->update();
}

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
  if (!model() || model()->rowCount() == 0) return 0;
  const int height = std::max(1, visualRect(model()->index(TopRow(), 0)).height());
  return (viewport()->height() + height - 1) / height;
}

void TWordListView::changeEvent(QEvent* aEvent) {
  QTreeView::changeEvent(aEvent);
  if (aEvent->type() == QEvent::PaletteChange) FColors = TListColors::FromPalette(palette());
}

// ---- Keeping the selection across a re-sort ---------------------------------------------------------------

void TWordListView::KeepSelectionAcross(const std::function<void()>& aSort) {
  const QModelIndex current = currentIndex();
  const TUnknownWord* const focusedWord = current.isValid() ? WordAt(current.row()) : nullptr;
  const QString focusedText = focusedWord ? focusedWord->Text() : QString();
  QStringList selectedTexts;
  for (const QModelIndex& index : selectionModel()->selectedRows())
    if (const TUnknownWord* word = WordAt(index.row())) selectedTexts << word->Text();

  aSort();

  // The rows of the texts, found in one pass; runs of rows are selected as one range each.
  QHash<QString, int> rowOf;
  const int rows = model()->rowCount();
  rowOf.reserve(rows);
  for (int row = rows - 1; row >= 0; --row)
    if (const TUnknownWord* word = WordAt(row)) rowOf.insert(word->Text(), row);
  std::vector<int> selectedRows;
  for (const QString& text : selectedTexts)
    if (const auto found = rowOf.constFind(text); found != rowOf.cend()) selectedRows.push_back(*found);
  std::sort(selectedRows.begin(), selectedRows.end());
  QItemSelection selection;
  for (size_t i = 0; i < selectedRows.size();) {
    size_t j = i;
    while (j + 1 < selectedRows.size() && selectedRows[j + 1] <= selectedRows[j] + 1) ++j;
    selection.select(model()->index(selectedRows[i], 0), model()->index(selectedRows[j], model()->columnCount() - 1));
    i = j + 1;
  }
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  if (const auto found = rowOf.constFind(focusedText); !focusedText.isEmpty() && found != rowOf.cend()) {
    const QModelIndex focused = model()->index(*found, 0);
    selectionModel()->setCurrentIndex(focused, QItemSelectionModel::NoUpdate);
    scrollTo(focused);
  }
}

// ---- Type-ahead ------------------------------------------------------------------------------------------

void TWordListView::keyboardSearch(const QString& aSearch) {
  if (aSearch.isEmpty() || !model()) return;
  // Keys typed in quick succession extend the text; a pause starts a new one.
  const bool extends = FTypedClock.isValid() && FTypedClock.elapsed() <= QApplication::keyboardInputInterval();
  FTyped = extends ? FTyped + aSearch : aSearch;
  FTypedClock.start();
  // Always from the first row, whatever row has the focus.
  const bool byCount = FSortColumn == ColInstances;
  const int rows = model()->rowCount();
  for (int row = 0; row < rows; ++row) {
    const TUnknownWord* const word = WordAt(row);
    if (!word || !TypeAheadMatches(*word, FTyped, byCount)) continue;
    const QModelIndex found = model()->index(row, 0);
    selectionModel()->setCurrentIndex(found, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(found);
    return;
  }
}

// ---- The suggestion tip ----------------------------------------------------------------------------------

QString TWordListView::RowCaption(int aRow) const {
  const TUnknownWord* const word = WordAt(aRow);
  return word ? word->Text() : QStringLiteral("???");
}

bool TWordListView::OverMarkedWord(QPoint aPoint) const {
  return FHotRects.Hit(aPoint, TopRow(), VisibleRowCount(), model() ? model()->rowCount() : 0);
}

void TWordListView::mouseMoveEvent(QMouseEvent* aEvent) {
  FTip.MouseMove(aEvent->position().toPoint(), [this](QPoint aPoint) { return OverMarkedWord(aPoint); });
  QTreeView::mouseMoveEvent(aEvent);
}

void TWordListView::ShowTip(const QPoint& aGlobalPos, int aRow) {
  const std::uint32_t now = platform::TickCount();
  const QString text = FTip.InfoTip(RowCaption(aRow), now, [this](const QString& aWord) {
    return FSuggestions->Lookup(aWord);
  });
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
  const QModelIndex index = indexAt(help->pos());
  if (!index.isValid()) {
    QToolTip::hideText();
    return true;
  }
  ShowTip(help->globalPos(), index.row());
  return true;
}

void TWordListView::SuggestionsReady(const QString& aWord) {
  // Shown at once if the pointer still rests on the word whose suggestions were due.
  if (FTip.Status() != 2 || FTip.Caption() != aWord) return;
  const QPoint global = QCursor::pos();
  const QModelIndex index = indexAt(viewport()->mapFromGlobal(global));
  if (index.isValid()) ShowTip(global, index.row());
}

}  // namespace review
