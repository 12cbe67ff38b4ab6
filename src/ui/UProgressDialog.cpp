#include "ui/UProgressDialog.h"

#include "platform/Platform.h"
#include "ui/UiApplication.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

TProgressDialog* ProgressDialog = nullptr;

namespace {

constexpr std::uint32_t kShowDelay = 2000;        // ms after creation before the window may appear
constexpr std::uint32_t kRefreshInterval = 1000;  // ms between two refreshes

// True when aNow lies after aDeadline on the wrapping 32-bit tick clock. The difference is read as
// signed, so a deadline that wrapped past zero (or a clock that did) still compares as expected;
// a plain unsigned comparison would show the window at once before the wrap and never refresh it
// again after it.
bool After(std::uint32_t aNow, std::uint32_t aDeadline) { return static_cast<std::int32_t>(aNow - aDeadline) > 0; }

// Standard error as tests see it: when replaced, a sink stands for a terminal and none for a file.
struct TConsoleOverride {
  bool Active = false;
  std::function<void(const QString&)> Sink;
};

TConsoleOverride& ConsoleOverride() {
  static TConsoleOverride value;
  return value;
}

void WriteConsole(const QString& aText) {
  if (ConsoleOverride().Active) {
    if (ConsoleOverride().Sink) ConsoleOverride().Sink(aText);
    return;
  }
  std::fputs(aText.toLocal8Bit().constData(), stderr);
  std::fflush(stderr);
}

bool ConsoleIsTerminal() {
  if (ConsoleOverride().Active) return static_cast<bool>(ConsoleOverride().Sink);
  return ::isatty(STDERR_FILENO) == 1;
}

// The window's own icon: a check mark on a blue square, drawn so that no resource file is needed.
QIcon ProgressIcon() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(0x1f, 0x5f, 0xa8));
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(1, 1, 30, 30, 6, 6);
  painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPolyline(QPolygon({QPoint(8, 17), QPoint(14, 23), QPoint(24, 9)}));
  return QIcon(pixmap);
}

}  // namespace

// The window itself: fixed layout in pixels at 96 dpi, as the counters are few and never move.
class TProgressForm : public QWidget {
public:
  explicit TProgressForm(TProgressDialog& aOwner)
      : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("ProgressDialog"));
    setWindowTitle(QStringLiteral("Velto Zorvik Spell Checker"));
    setWindowIcon(ProgressIcon());
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(250, 149);

    AddLabel(QStringLiteral("Label1"), QStringLiteral("Segments:"), {8, 13, 51, 13});
    SegmentCountEdit = AddEdit(QStringLiteral("SegmentCountEdit"), {96, 8, 65, 21});
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(176, 8, 65, 25);
    QObject::connect(CancelButton, &QPushButton::clicked, CancelButton, [&aOwner] { aOwner.CancelButtonClick(); });
    AddLabel(QStringLiteral("Label5"), QStringLiteral("Correct:"), {32, 35, 40, 13});
    CorrectEdit = AddEdit(QStringLiteral("CorrectEdit"), {96, 32, 65, 21});
    AddLabel(QStringLiteral("Label2"), QStringLiteral("With Errors:"), {32, 56, 58, 13});
    WithErrorsEdit = AddEdit(QStringLiteral("WithErrorsEdit"), {96, 53, 65, 21});
    AddLabel(QStringLiteral("Label3"), QStringLiteral("Words:"), {8, 80, 35, 13});
    WordCountEdit = AddEdit(QStringLiteral("WordCountEdit"), {96, 75, 65, 21});
    AddLabel(QStringLiteral("Label4"), QStringLiteral("Unknown:"), {32, 99, 48, 13});
    WordErrorEdit = AddEdit(QStringLiteral("WordErrorEdit"), {96, 96, 65, 21});
    MainProgressBar = new QProgressBar(this);
    MainProgressBar->setObjectName(QStringLiteral("MainProgressBar"));
    MainProgressBar->setRange(0, 100);
    MainProgressBar->setValue(0);
    MainProgressBar->setTextVisible(false);
    MainProgressBar->setGeometry(8, 123, 234, 17);
  }

  // Shows the window modeless, centred on the desktop the first time.
  void ShowCentred() {
    if (!FPlaced) {
      if (const QScreen* const screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
      FPlaced = true;
    }
    show();
  }

  QLineEdit* SegmentCountEdit = nullptr;
  QLineEdit* CorrectEdit = nullptr;
  QLineEdit* WithErrorsEdit = nullptr;
  QLineEdit* WordCountEdit = nullptr;
  QLineEdit* WordErrorEdit = nullptr;
  QPushButton* CancelButton = nullptr;
  QProgressBar* MainProgressBar = nullptr;

protected:
  // There is no close box; Cancel is the only way out, so a close request from the window
  // manager is ignored.
  void closeEvent(QCloseEvent* aEvent) override { aEvent->ignore(); }

private:
  void AddLabel(const QString& aName, const QString& aText, const QRect& aGeometry) {
    auto* const label = new QLabel(aText, this);
    label->setObjectName(aName);
    label->setGeometry(aGeometry);
    // Sized to its text, so that a font wider than the intended one does not clip the caption.
    label->adjustSize();
  }

  // Read-only, right-aligned, out of the tab order and in the window's colour: a framed label.
  QLineEdit* AddEdit(const QString& aName, const QRect& aGeometry) {
    auto* const edit = new QLineEdit(QStringLiteral("0"), this);
    edit->setObjectName(aName);
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setFocusPolicy(Qt::NoFocus);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    edit->setPalette(palette);
    edit->setGeometry(aGeometry);
    return edit;
  }

  bool FPlaced = false;
};

TProgressDialog::TProgressDialog() : TProgressDialog(ui::EnsureApplication() != nullptr) {}

TProgressDialog::TProgressDialog(bool aWithWindow) {
  if (!ProgressDialog) ProgressDialog = this;
  if (aWithWindow) FForm = std::make_unique<TProgressForm>(*this);
  else FConsole = ConsoleIsTerminal();
  FStartTime = FLastTime = platform::TickCount() + kShowDelay;
}

TProgressDialog::~TProgressDialog() {
  if (ProgressDialog == this) ProgressDialog = nullptr;
  if (FConsoleShown) WriteConsole(QStringLiteral("\n"));
}

void TProgressDialog::Dismiss() {
  if (ProgressDialog == this) ProgressDialog = nullptr;
  Hide();
  // The window itself goes now: the review may outlive the window system (a display that ends
  // takes the process with it), and no widget of the run's may be left for the exit to free.
  FForm.reset();
}

void TProgressDialog::Hide() {
  if (FForm) FForm->hide();
  if (FConsoleShown) {
    WriteConsole(QStringLiteral("\n"));
    FConsoleShown = false;
  }
}

void TProgressDialog::SetUserCancel(bool aValue) {
  if (aValue == FUserCancel) return;
  FUserCancel = aValue;
  if (!aValue) return;
  Hide();
}

void TProgressDialog::CancelButtonClick() {
  SetUserCancel(true);
  ProcessMessages();
}

void TProgressDialog::ProcessMessages() const {
  // Events are only pumped for our own window: a run without one leaves the host's queue alone.
  if (FForm) QCoreApplication::processEvents();
}

bool TProgressDialog::IsShown() const { return FForm ? FForm->isVisible() : FConsoleShown; }

QWidget* TProgressDialog::Window() const { return FForm.get(); }

void TProgressDialog::Show() {
  if (FForm) FForm->ShowCentred();
  else if (FConsole) FConsoleShown = true;
}

// Steps shared by both counting calls once the clock has been read: show the window when the
// delay has passed, and refresh it when a second has passed since the last refresh. The events let
// through just before may have run Cancel: a cancelled window stays hidden.
bool TProgressDialog::RefreshIfDue(std::uint32_t aNow) {
  if (!IsShown() && !FUserCancel && After(aNow, FStartTime)) Show();
  if (!IsShown() || !After(aNow, FLastTime)) return false;
  FLastTime = aNow + kRefreshInterval;
  UpdateData();
  return true;
}

bool TProgressDialog::AddSegment() {
  if (FUserCancel) return false;
  const int prior = FSegmentCount++;
  // The clock is skipped on every 16th call, which keeps counting next to free.
  if (prior % 16 == 0) return false;
  if (!RefreshIfDue(platform::TickCount())) return false;
  ProcessMessages();
  return true;
}

bool TProgressDialog::AddSegmentData(bool aWithErrors, int aWordCount, int aWordErrorCount) {
  if (FUserCancel) return false;
  const int prior = FSegmentsDone++;
  if (aWithErrors) ++FSegmentsWithErrors;
  FWordCount = aWordCount;
  FWordErrorCount = aWordErrorCount;
  if (prior % 4096 == 0) return false;
  // Events are let through on every other call so that Cancel stays responsive during the check.
  ProcessMessages();
  return RefreshIfDue(platform::TickCount());
}

bool TProgressDialog::LetMessagesThrough() {
  if (!FUserCancel) ProcessMessages();
  return !FUserCancel;
}

int TProgressDialog::Percent() const {
  if (FSegmentCount <= 0) return 0;
  // 64-bit so that large projects do not overflow; clamped for a bar of 0 to 100.
  const std::int64_t percent = std::int64_t{FSegmentsDone} * 100 / FSegmentCount;
  return static_cast<int>(std::clamp<std::int64_t>(percent, 0, 100));
}

QString TProgressDialog::FormatCount(std::int64_t aValue) {
  QLocale locale;  // the user locale (or the default that a caller pinned)
  locale.setNumberOptions(QLocale::DefaultNumberOptions);
  return locale.toString(static_cast<qlonglong>(aValue));
}

QString TProgressDialog::ConsoleLine() const {
  return QStringLiteral("Segments: %1  Correct: %2  With Errors: %3  Words: %4  Unknown: %5  %6%")
      .arg(FormatCount(FSegmentCount), FormatCount(FSegmentsDone), FormatCount(FSegmentsWithErrors),
           FormatCount(FWordCount), FormatCount(FWordErrorCount), QString::number(Percent()));
}

void TProgressDialog::UpdateData() {
  if (FForm) {
    FForm->SegmentCountEdit->setText(FormatCount(FSegmentCount));
    FForm->CorrectEdit->setText(FormatCount(FSegmentsDone));
    FForm->WithErrorsEdit->setText(FormatCount(FSegmentsWithErrors));
    FForm->WordCountEdit->setText(FormatCount(FWordCount));
    FForm->WordErrorEdit->setText(FormatCount(FWordErrorCount));
    FForm->MainProgressBar->setValue(Percent());
  }
  // The terminal line is rewritten in place; ESC[K clears what a longer earlier line left behind.
  if (FConsoleShown) WriteConsole(QStringLiteral("\r") + ConsoleLine() + QStringLiteral("\x1b[K"));
}

void TProgressDialog::SetConsoleForTesting(std::function<void(const QString&)> aSink) {
  ConsoleOverride() = {true, std::move(aSink)};
}

void TProgressDialog::ResetConsoleForTesting() { ConsoleOverride() = {}; }

// ---- TProgressWindowReport --------------------------------------------------------------------------

bool TProgressWindowReport::Started() {
  if (!ProgressDialog) return true;
  ProgressDialog->UpdateData();
  return !ProgressDialog->UserCancel();
}

bool TProgressWindowReport::SegmentChecked(int /*aIndex*/, int aReported, int aWordCount, int aPendingCount) {
  if (!ProgressDialog) return true;
  ProgressDialog->AddSegmentData(aReported > 0, aWordCount, aPendingCount);
  return !ProgressDialog->UserCancel();
}

void TProgressWindowReport::Finished() {
  if (ProgressDialog) ProgressDialog->UpdateData();
}

bool TProgressWindowReport::Waiting() { return !ProgressDialog || ProgressDialog->LetMessagesThrough(); }
