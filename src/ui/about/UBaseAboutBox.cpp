/*
 * Shows a fixed-size About dialog filled from a file's version information and from readings of
 * this computer. The free functions in namespace about turn raw values into captions and URLs and
 * touch no widget. The dialog's constructor first runs BuildWindow, which creates the widgets, and
 * then FormCreate, which fills them; the second step relies on the member pointers, label widths
 * and placeholder texts that the first one leaves. Clicks on the contact labels read the label
 * texts back and hand a URL to the desktop. Execute runs the dialog modally and settles who
 * deletes it.
 */
#include "ui/about/UBaseAboutBox.h"
#include "ui/about/UAboutSystem.h"

#include "platform/CodePage.h"
#include "platform/Log.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QDate>
#include <QDesktopServices>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QSysInfo>
#include <QTabWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace about {

namespace {

// The trailing space belongs to the prefix: "Velto Speller" becomes "Speller", while "Veltometer"
// stays whole.
constexpr QStringView kMakerPrefix = u"Velto ";

}  // namespace

// The description wins, and the application title serves only when it is empty. The prefix is cut
// from either one, once and with its case respected.
QString ProductTitle(const QString& aFileDescription, const QString& aApplicationTitle) {
  const QString title = aFileDescription.isEmpty() ? aApplicationTitle : aFileDescription;
  return title.startsWith(kMakerPrefix) ? title.mid(kMakerPrefix.size()) : title;
}

// Each 32-bit half packs two 16-bit numbers, the high one first: 0x00020005 and 0x0001000A give
// "Version 2.5 Build (1.10)". A null aInfo gives "Version 1.0 Build (0.0)".
QString VersionCaption(const TFixedFileInfo* aInfo) {
  const std::uint32_t ms = aInfo ? aInfo->dwProductVersionMS : (1u << 16);
  const std::uint32_t ls = aInfo ? aInfo->dwProductVersionLS : 0u;
  return QStringLiteral("Version %1.%2 Build (%3.%4)").arg(ms >> 16).arg(ms & 0xFFFF).arg(ls >> 16).arg(ls & 0xFFFF);
}

// The file's own line is returned untouched, even if it contains "%d"; the year goes only into
// aFormat.
QString CopyrightCaption(const QString& aLegalCopyright, const QString& aFormat, int aYear) {
  if (!aLegalCopyright.isEmpty()) return aLegalCopyright;
  return QString(aFormat).replace(QStringLiteral("%d"), QString::number(aYear));
}

// Every level but 3 and 4 ends up as a Pentium, even 6 or 15, so ProcessorLabelText asks for a
// name only for levels 3 to 5.
QString ProcessorName(int aLevel) {
  switch (aLevel) {
    case 3: return QStringLiteral("INTEL 80386");
    case 4: return QStringLiteral("INTEL 80486");
    default: return QStringLiteral("INTEL Pentium");
  }
}

// aRevision holds the model in bits 8 to 15 and the stepping in the low byte. Level 6 with 0x3A09
// reads "Model 58 Stepping 9"; below level 5 the model becomes a letter, so level 4 with 0x0103
// ends in "B3".
QString ProcessorText(const QString& aName, int aLevel, int aRevision) {
  const int model = (aRevision >> 8) & 0xFF;
  const int stepping = aRevision & 0xFF;
  if (aLevel >= 5) return QStringLiteral("%1 Model %2 Stepping %3").arg(aName).arg(model).arg(stepping);
  return QStringLiteral("%1 %2%3").arg(aName).arg(QChar(u'A' + model)).arg(stepping);
}

// Only the first processor's block is read. A field that has no line there keeps the value a new
// TCpuInfo starts with.
TCpuInfo ParseCpuInfo(QStringView aText) {
  TCpuInfo cpu;
  // Text that is no number and negative numbers both become -1, the mark for "unknown" that
  // ProcessorLabelText tests for in the family.
  const auto number = [](QStringView aValue) {
    bool ok = false;
    const int value = aValue.toInt(&ok);
    return ok && value >= 0 ? value : -1;
  };
  // Keeps blank lines ahead of the first field from being taken for the end of the block.
  bool seen = false;
  for (const QStringView line : aText.split(u'\n')) {
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0) {
      if (seen && line.trimmed().isEmpty()) break;  // the end of the first processor's block
      continue;
    }
    seen = true;
    // Keys are compared whole after the padding is trimmed, so "model name" is not mistaken for
    // "model". The split is at the first colon, so a value may contain more of them.
    const QStringView key = line.left(colon).trimmed();
    const QStringView value = line.mid(colon + 1).trimmed();
    if (key == u"vendor_id") cpu.Vendor = value.toString();
    else if (key == u"cpu family") cpu.Family = number(value);
    else if (key == u"model") cpu.Model = number(value);
    else if (key == u"stepping") cpu.Stepping = number(value);
    else if (key == u"model name") cpu.ModelName = value.toString().simplified();
  }
  return cpu;
}

// Without a family there is no level to choose a format by, so the bare name is returned: the
// model name, else the vendor, else aFallback.
QString ProcessorLabelText(const TCpuInfo& aCpu, const QString& aFallback) {
  const QString ownName = !aCpu.ModelName.isEmpty() ? aCpu.ModelName : !aCpu.Vendor.isEmpty() ? aCpu.Vendor : aFallback;
  if (aCpu.Family < 0) return ownName;
  // ProcessorName's names fit only these Intel families; a later one keeps its own name, as it
  // would otherwise be called a Pentium.
  const bool levelNamesIt = aCpu.Vendor == u"GenuineIntel" && aCpu.Family >= 3 && aCpu.Family <= 5;
  // The clamps turn an unknown -1 into 0 and keep each number within its byte, so that a large
  // stepping cannot spill into the model. Model 58 and stepping 9 give 58 * 256 + 9 = 14857, which
  // ProcessorText takes apart again.
  const int revision = (std::clamp(aCpu.Model, 0, 255) << 8) | std::clamp(aCpu.Stepping, 0, 255);
  return ProcessorText(levelNamesIt ? ProcessorName(aCpu.Family) : ownName, aCpu.Family, revision);
}

namespace {

// The name also selects the layout: WindowsVersionText compares it with "Windows" and "Windows NT"
// to decide whether the version number is shown, so those two texts must change in both places
// together.
QString WindowsName(const TWindowsVersion& aVersion) {
  if (aVersion.PlatformId == 1) return QStringLiteral("Windows 95");
  if (aVersion.PlatformId != 2) return QStringLiteral("Windows");
  if (aVersion.Major < 5) return QStringLiteral("Windows NT");
  if (aVersion.Major == 5) {
    if (aVersion.Minor == 0) return QStringLiteral("Windows 2000");
    if (aVersion.Minor == 2) return QStringLiteral("Windows 2003");
    return QStringLiteral("Windows XP");
  }
  // 6.0 and 6.1 have names of their own; 6.2 and later are newer than any name known here and
  // show their version numbers (6.2 is not Windows 7).
  if (aVersion.Major == 6 && aVersion.Minor <= 1) {
    // Only minor versions 0 and 1 get here, so non-zero means 6.1. Product type 1 is a
    // workstation, 2 and 3 are servers; another type falls through to the plain name.
    const bool r2 = aVersion.Minor != 0;
    if (aVersion.ProductType == 1) return r2 ? QStringLiteral("Windows 7") : QStringLiteral("Windows Vista");
    if (aVersion.ProductType == 2 || aVersion.ProductType == 3)
      return r2 ? QStringLiteral("Windows 2008 R2") : QStringLiteral("Windows 2008");
  }
  return QStringLiteral("Windows");
}

}  // namespace

// A name that does not tell the version is followed by its numbers: 10.0 gives "Windows 10.0 Build
// 19045", 6.1 gives "Windows 7 Build 7601  Service Pack 1". Without a service pack the two
// separating spaces stay at the end.
QString WindowsVersionText(const TWindowsVersion& aVersion) {
  const QString name = WindowsName(aVersion);
  if (name == u"Windows" || name == u"Windows NT")
    return QStringLiteral("%1 %2.%3 Build %4  %5")
        .arg(name)
        .arg(aVersion.Major)
        .arg(aVersion.Minor)
        .arg(aVersion.Build)
        .arg(aVersion.ServicePack);
  return QStringLiteral("%1 Build %2  %3").arg(name).arg(aVersion.Build).arg(aVersion.ServicePack);
}

QString SystemLabelText(const QString& aPrettyName, const QString& aKernelName, const QString& aKernelRelease) {
  // Trimming removes the joining space when the name or the release is missing, and leaves an
  // empty text when both are.
  const QString kernel = QStringList{aKernelName, aKernelRelease}.join(u' ').trimmed();
  if (aPrettyName.isEmpty()) return kernel;
  return kernel.isEmpty() ? aPrettyName : aPrettyName + u'\n' + kernel;
}

QString MemoryKb(std::uint64_t aBytes, const QLocale& aLocale) {
  // Rounds to the nearest Kb, halves upwards: 1535 bytes give 1 and 1536 give 2. Testing the
  // remainder avoids adding 512 to aBytes first, which could overflow near the top of the range.
  const std::uint64_t kb = aBytes / 1024 + (aBytes % 1024 >= 512 ? 1 : 0);
  return aLocale.toString(qulonglong(kb));
}

// Returns bytes: "MemAvailable: 2048 kB" gives 2097152. Zero stands for a missing or unreadable
// line, and the Linux ReadMemoryStatus then falls back to free plus buffer memory.
std::uint64_t ParseMemAvailable(QStringView aMemInfo) {
  for (const QStringView line : aMemInfo.split(u'\n')) {
    if (!line.startsWith(u"MemAvailable:")) continue;
    // 13 is the length of "MemAvailable:" and must follow any change of that text.
    const QStringView value = line.mid(13).trimmed();
    const QList<QStringView> parts = value.split(u' ', Qt::SkipEmptyParts);
    bool ok = false;
    // With no parts ok stays false, so an empty value leaves through the same return as an
    // unreadable one.
    const qulonglong amount = parts.isEmpty() ? 0 : parts.front().toULongLong(&ok);
    if (!ok) return 0;
    const bool inKb = parts.size() > 1 && parts[1] == u"kB";
    return inKb ? std::uint64_t(amount) * 1024 : std::uint64_t(amount);
  }
  return 0;
}

QUrl MailToUrl(const QString& aRecipient) {
  QUrl url;
  url.setScheme(QStringLiteral("mailto"));
  // Decoded mode takes the recipient as literal text, so a '%' in it is encoded instead of being
  // read as the start of an escape.
  url.setPath(aRecipient, QUrl::DecodedMode);
  return url;
}

QUrl WebPageUrl(const QString& aText) {
  const QString text = aText.trimmed();
  return QUrl(text.contains(u"://") ? text : QStringLiteral("https://") + text);
}

// Each word is percent-encoded before the words are joined with '+', so a '+' inside the address
// becomes %2B and is not read as a space. "Voorbeeldstraat 1" and "1000 AA Voorbeeldstad" give the
// query Voorbeeldstraat+1+1000+AA+Voorbeeldstad.
QUrl MapSearchUrl(const QString& aAddress1, const QString& aAddress2) {
  const QString address = aAddress1 + u' ' + aAddress2;
  QByteArrayList parts;
  for (const QString& part : address.split(u' ')) parts << QUrl::toPercentEncoding(part);
  return QUrl::fromEncoded("https://www.openstreetmap.org/search?query=" + parts.join('+'), QUrl::StrictMode);
}

// The order is the order of preference, because FindSystemInfoProgram stops at the first hit. The
// list is a function static, so the returned reference stays valid after the call.
const QStringList& SystemInfoPrograms() {
  // KDE's Info Center, the GTK system profilers, Xfce's About (with its System page), then the
  // system monitors of GNOME and MATE.
  static const QStringList programs{
      QStringLiteral("kinfocenter"),
      QStringLiteral("hardinfo2"),
      QStringLiteral("hardinfo"),
      QStringLiteral("xfce4-about"),
      QStringLiteral("gnome-system-monitor"),
      QStringLiteral("mate-system-monitor"),
  };
  return programs;
}

// Gives the full path of the first program found, or an empty text when none is installed, which
// SystemInfoButtonClick takes as nothing to start.
QString FindSystemInfoProgram(const QStringList& aPrograms) {
  for (const QString& program : aPrograms) {
    const QString path = QStandardPaths::findExecutable(program);
    if (!path.isEmpty()) return path;
  }
  return {};
}

}  // namespace about

namespace {

// The maker's contact details (fictitious: the example domain is reserved for such use).
constexpr QStringView kEMail = u"info@velto.example";
// Shown without a scheme; WebPageUrl adds it when the label is clicked.
constexpr QStringView kWebPage = u"www.velto.example";
constexpr QStringView kPhone = u"+31 20 000 0100";
constexpr QStringView kFax = u"+31 20 000 0101";
constexpr QStringView kAddress1 = u"Voorbeeldstraat 1";
constexpr QStringView kAddress2 = u"1000 AA Voorbeeldstad";
// The copyright line of a file without one; %d is the current year.
constexpr QStringView kDefaultCopyright = u"Copyright (C) %d Velto";

// The sizes depend on each other: 402 - 75 leaves 327 pixels for the main area and 350 - 41 leaves
// 309 above the buttons. The tab control, placed at 6, 140 with 306 by 166 pixels, ends at 312 and
// 306 and so just fits.
constexpr int kClientWidth = 402;
constexpr int kClientHeight = 350;
constexpr int kLeftWidth = 75;
constexpr int kButtonsHeight = 41;
constexpr int kTitleWidth = 281;
constexpr int kTitleHeight = 36;
constexpr int kTitlePixelSize = 29;
constexpr int kSmallestTitlePixelSize = 12;
// The form's own font, so that the fixed layout holds whatever the desktop's font is.
constexpr int kFormPixelSize = 11;

// A label that keeps its whole text but, on one line that is too narrow for it, draws it shortened
// with an ellipsis and offers the whole text as a tool tip; clicks run OnClick.
class TAboutLabel : public QLabel {
public:
  using QLabel::QLabel;

  // A minimum width of 0 lets a layout make the label narrower than its text; otherwise a long
  // text would widen its grid column instead of being shortened.
  QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
  // Blue, underlined and with a hand cursor; a click runs aOnClick.
  void SetLink(std::function<void()> aOnClick) {
    FOnClick = std::move(aOnClick);
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    setPalette(p);
    setCursor(Qt::PointingHandCursor);
  }

protected:
  // The tip appears only when the drawn text differs from the whole one; otherwise QLabel handles
  // the event as usual.
  bool event(QEvent* aEvent) override {
    if (aEvent->type() == QEvent::ToolTip && Shown() != text()) {
      QToolTip::showText(static_cast<QHelpEvent*>(aEvent)->globalPos(), text(), this);
      return true;
    }
    return QLabel::event(aEvent);
  }
  // Only the drawing is shortened. text() keeps the whole string, which the click handlers rely on
  // when they build a URL from it.
  void paintEvent(QPaintEvent* aEvent) override {
    const QString shown = Shown();
    if (shown == text()) {
      QLabel::paintEvent(aEvent);
      return;
    }
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), shown, foregroundRole());
  }
  // A release counts only inside the label, so a press can be cancelled by dragging away. Plain
  // labels have an empty FOnClick and do nothing.
  void mouseReleaseEvent(QMouseEvent* aEvent) override {
    QLabel::mouseReleaseEvent(aEvent);
    if (FOnClick && aEvent->button() == Qt::LeftButton && rect().contains(aEvent->position().toPoint())) FOnClick();
  }

private:
  // The text as drawn: each line shortened to the width, unless the label wraps its text.
  QString Shown() const {
    // Wrapped text runs on to further lines, so it is not cut to the width.
    if (wordWrap()) return text();
    QStringList lines = text().split(u'\n');
    // Lines are shortened one by one, as the system label may hold two: the distribution and the
    // kernel.
    for (QString& line : lines) line = fontMetrics().elidedText(line, Qt::ElideRight, contentsRect().width());
    return lines.join(u'\n');
  }

  // Empty until SetLink is called, which marks a label that is not clickable.
  std::function<void()> FOnClick;
};

TAboutLabel* NewLabel(QWidget* aParent, const QString& aName, const QString& aText = QString()) {
  auto* const label = new TAboutLabel(aText, aParent);
  label->setObjectName(aName);
  return label;
}

// The style hint guides the choice of a substitute where the family is not installed. Sizes are in
// pixels, not points, because the widgets around the text have fixed pixel positions.
void SetPixelFont(QWidget* aWidget, const QString& aFamily, QFont::StyleHint aHint, int aPixelSize,
                  bool aBold = false) {
  QFont f(aFamily);
  f.setStyleHint(aHint);
  f.setPixelSize(aPixelSize);
  f.setBold(aBold);
  aWidget->setFont(f);
}

// The largest pixel size up to the title's own at which the text fits the width; the smallest
// size tried when none does (the label then shortens it).
int FittingPixelSize(QFont aFont, const QString& aText, int aWidth) {
  // Tries 29 down to 13; 12 is returned unmeasured. aFont is a copy, so the caller's font is not
  // changed.
  for (int size = kTitlePixelSize; size > kSmallestTitlePixelSize; --size) {
    aFont.setPixelSize(size);
    if (QFontMetrics(aFont).horizontalAdvance(aText) <= aWidth) return size;
  }
  return kSmallestTitlePixelSize;
}

// The grid of a page's rows, close to the page's edges.
QGridLayout* NewSheetGrid(QWidget* aSheet) {
  // Constructing the grid with the sheet as parent installs it as the sheet's layout.
  auto* const grid = new QGridLayout(aSheet);
  grid->setContentsMargins(6, 6, 6, 6);
  grid->setVerticalSpacing(3);
  return grid;
}

}  // namespace

TBaseAboutDialog::TBaseAboutDialog(QWidget* aOwner, const QString& aFileName) : QDialog(aOwner) {
  setObjectName(QStringLiteral("BaseAboutDialog"));
  BuildWindow();
  FormCreate(aFileName);
}

void TBaseAboutDialog::BuildWindow() {
  setWindowTitle(QStringLiteral("About"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(kClientWidth, kClientHeight);
  SetPixelFont(this, QStringLiteral("Tahoma"), QFont::SansSerif, kFormPixelSize);

  const int mainHeight = kClientHeight - kButtonsHeight;
  auto* const left = new QFrame(this);
  left->setObjectName(QStringLiteral("LeftPanel"));
  left->setGeometry(0, 0, kLeftWidth, mainHeight);
  left->setFrameShape(QFrame::Panel);
  left->setFrameShadow(QFrame::Raised);
  auto* const iconPanel = new QFrame(left);
  iconPanel->setObjectName(QStringLiteral("IconPanel"));
  iconPanel->setGeometry(14, 14, 36, 36);
  iconPanel->setFrameShape(QFrame::Panel);
  iconPanel->setFrameShadow(QFrame::Sunken);
  // Kept so that FormCreate can hide the whole sunken frame, not just the picture, when the
  // application has no icon.
  FIconPanel = iconPanel;
  FProgramIcon = NewLabel(iconPanel, QStringLiteral("ProgramIcon"));
  FProgramIcon->setGeometry(2, 2, 32, 32);

  auto* const main = new QWidget(this);
  main->setGeometry(kLeftWidth, 0, kClientWidth - kLeftWidth, mainHeight);
  QLabel* const logo = NewLabel(main, QStringLiteral("Logo"), QStringLiteral("Velto"));
  SetPixelFont(logo, QStringLiteral("Times New Roman"), QFont::Serif, 40);
  QPalette blue = logo->palette();
  blue.setColor(QPalette::WindowText, Qt::blue);
  logo->setPalette(blue);
  logo->move(8, 8);
  logo->adjustSize();

  FProductName = NewLabel(main, QStringLiteral("ProductName"), QStringLiteral("Title"));
  SetPixelFont(FProductName, QStringLiteral("Tahoma"), QFont::SansSerif, kTitlePixelSize);
  FProductName->setGeometry(8, 56, kTitleWidth, kTitleHeight);

  // 327 pixels less an indent of 16 and a right margin of 8 leave 303.
  const int lineWidth = main->width() - 16 - 8;
  FVersion = NewLabel(main, QStringLiteral("Version"));
  FCopyright = NewLabel(main, QStringLiteral("Copyright"), kDefaultCopyright.toString());
  for (QLabel* const label : {FVersion, FCopyright}) {
    QFont bold = font();
    bold.setBold(true);
    label->setFont(bold);
  }
  FVersion->setGeometry(16, 96, lineWidth, 16);
  FCopyright->setGeometry(16, 112, lineWidth, 16);

  auto* const bevel = new QFrame(main);
  bevel->setObjectName(QStringLiteral("Bevel1"));
  bevel->setFrameShape(QFrame::HLine);
  bevel->setFrameShadow(QFrame::Sunken);
  bevel->setGeometry(0, 131, main->width(), 2);

  FInfoPageControl = new QTabWidget(main);
  FInfoPageControl->setObjectName(QStringLiteral("InfoPageControl"));
  FInfoPageControl->setGeometry(6, 140, 306, 166);
  // The pages are made without a parent; addTab below hands them to the tab control, which then
  // owns them.
  FSystemSheet = BuildSystemSheet();
  FVeltoSheet = BuildVeltoSheet();
  FAuthorSheet = new QWidget;
  FAuthorSheet->setObjectName(QStringLiteral("AuthorSheet"));
  FCommentsSheet = new QWidget;
  FCommentsSheet->setObjectName(QStringLiteral("CommentsSheet"));
  // The only child widget of this page. FormCreate counts on exactly one; the layout is no widget
  // and does not count.
  FDefCommentStatic = NewLabel(FCommentsSheet, QStringLiteral("DefCommentStatic"));
  FDefCommentStatic->setWordWrap(true);
  FDefCommentStatic->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  FDefCommentStatic->hide();
  (new QVBoxLayout(FCommentsSheet))->addWidget(FDefCommentStatic);
  FInfoPageControl->addTab(FSystemSheet, QStringLiteral("System Info"));
  FInfoPageControl->addTab(FVeltoSheet, QStringLiteral("Contact Us"));
  FInfoPageControl->addTab(FAuthorSheet, QStringLiteral("Author"));
  FInfoPageControl->addTab(FCommentsSheet, QStringLiteral("Comments"));

  auto* const buttons = new QWidget(this);
  buttons->setObjectName(QStringLiteral("ButtonsPanel"));
  buttons->setGeometry(0, mainHeight, kClientWidth, kButtonsHeight);
  FOkButton = new QPushButton(QStringLiteral("OK"), buttons);
  FOkButton->setObjectName(QStringLiteral("OkButton"));
  FOkButton->setGeometry(kClientWidth - 8 - 75, 8, 75, 25);
  FOkButton->setDefault(true);
  // Ends exec() with result 1. Escape arrives here too, through the button's click.
  connect(FOkButton, &QPushButton::clicked, this, [this] { done(1); });
}

// Rows 0 and 1 span the three columns, row 2 holds the headings and rows 3 and 4 the figures. The
// empty row 5 takes the spare height and so pushes the button to the bottom.
QWidget* TBaseAboutDialog::BuildSystemSheet() {
  auto* const sheet = new QWidget;
  sheet->setObjectName(QStringLiteral("SystemSheet"));
  QGridLayout* const grid = NewSheetGrid(sheet);
  FProcessorLabel = NewLabel(sheet, QStringLiteral("ProcessorLabel"));
  FWinVerLabel = NewLabel(sheet, QStringLiteral("WinVerLabel"));
  // A processor that names itself at length gets a second line.
  FProcessorLabel->setWordWrap(true);
  grid->addWidget(FProcessorLabel, 0, 0, 1, 3);
  grid->addWidget(FWinVerLabel, 1, 0, 1, 3);
  // Column 0 is left free for the captions of the rows below.
  int column = 1;
  for (const char* heading : {"Total", "Available"}) {
    QLabel* const label = NewLabel(sheet, QString(), QString::fromLatin1(heading));
    QFont underlined = label->font();
    underlined.setUnderline(true);
    label->setFont(underlined);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(label, 2, column++);
  }
  // The label pointers are taken by reference, so that each call sets two of the dialog's members
  // for FillSystemInfo to fill.
  const auto row = [&](int aRow, const char* aCaption, QLabel*& aTotal, const QString& aTotalName, QLabel*& aAvail,
                       const QString& aAvailName) {
    grid->addWidget(NewLabel(sheet, QString(), QString::fromLatin1(aCaption)), aRow, 0);
    aTotal = NewLabel(sheet, aTotalName);
    aAvail = NewLabel(sheet, aAvailName);
    for (QLabel* const value : {aTotal, aAvail}) value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(aTotal, aRow, 1);
    grid->addWidget(aAvail, aRow, 2);
  };
  row(3, "Physical memory (Kb):", FPhysMemLabel, QStringLiteral("PhysMemLabel"), FPhysAvailLabel,
      QStringLiteral("PhysAvailLabel"));
  row(4, "Paging file (Kb):", FPagingFileLabel, QStringLiteral("PagingFileLabel"), FPagingAvailLabel,
      QStringLiteral("PagingAvailLabel"));
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(5, 1);
  auto* const button = new QPushButton(QStringLiteral("&System Info..."), sheet);
  button->setObjectName(QStringLiteral("SystemInfoButton"));
  // Push buttons in a dialog are auto-default; without this, Enter would start the system program
  // instead of pressing OK while this button has the focus.
  button->setAutoDefault(false);
  connect(button, &QPushButton::clicked, this, &TBaseAboutDialog::SystemInfoButtonClick);
  grid->addWidget(button, 6, 0, 1, 3, Qt::AlignRight);
  return sheet;
}

QWidget* TBaseAboutDialog::BuildVeltoSheet() {
  auto* const sheet = new QWidget;
  sheet->setObjectName(QStringLiteral("VeltoSheet"));
  QGridLayout* const grid = NewSheetGrid(sheet);
  // A null caption leaves column 0 empty, as for the second address line. The label is returned as
  // TAboutLabel because SetLink is not part of QLabel.
  const auto value = [&](int aRow, const char* aCaption, const QString& aName, QStringView aText) {
    if (aCaption) grid->addWidget(NewLabel(sheet, QString(), QString::fromLatin1(aCaption)), aRow, 0);
    TAboutLabel* const label = NewLabel(sheet, aName, aText.toString());
    grid->addWidget(label, aRow, 1);
    return label;
  };
  TAboutLabel* const mail = value(0, "e-mail:", QStringLiteral("EMailLabel"), kEMail);
  TAboutLabel* const web = value(1, "Web:", QStringLiteral("WebPageLabel"), kWebPage);
  value(2, "Phone:", QStringLiteral("PhoneLabel"), kPhone);
  value(3, "Fax:", QStringLiteral("FaxLabel"), kFax);
  TAboutLabel* const address1 = value(4, "Address:", QStringLiteral("Address1Label"), kAddress1);
  TAboutLabel* const address2 = value(5, nullptr, QStringLiteral("Address2Label"), kAddress2);
  mail->SetLink([this] { EMailLabelClick(); });
  web->SetLink([this] { WebPageLabelClick(); });
  address1->SetLink([this] { AddressLabelClick(); });
  address2->SetLink([this] { AddressLabelClick(); });
  // The click handlers read their texts through these members, so they must be set before a click
  // can arrive.
  FEMailLabel = mail;
  FWebPageLabel = web;
  FAddress1Label = address1;
  FAddress2Label = address2;
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(6, 1);
  return sheet;
}

void TBaseAboutDialog::FormCreate(const QString& aFileName) {
  const QString file = aFileName.isEmpty() ? platform::ModuleFileName() : aFileName;
  TVersionStrings strings;
  GetFileVersionStrings(file, strings);
  FInfoPageControl->setCurrentWidget(FVeltoSheet);

  const QString title = about::ProductTitle(strings.FileDescription, QGuiApplication::applicationDisplayName());
  QFont titleFont = FProductName->font();
  // The label already has its width of 281 from BuildWindow, although the window is not shown yet.
  // The measured font is the label's own, so the result holds for what is drawn.
  titleFont.setPixelSize(FittingPixelSize(titleFont, title, FProductName->width()));
  FProductName->setFont(titleFont);
  FProductName->setText(title);

  const QIcon icon = QApplication::windowIcon();
  if (icon.isNull()) FIconPanel->hide();
  else FProgramIcon->setPixmap(icon.pixmap(32, 32));

  TFixedFileInfo fixed{};
  const bool haveFixed = GetFileFixedInfo(file, fixed);
  FVersion->setText(about::VersionCaption(haveFixed ? &fixed : nullptr));
  // The label supplies its own format and is then overwritten, so the "%d" is gone after this
  // call.
  FCopyright->setText(about::CopyrightCaption(strings.LegalCopyright, FCopyright->text(), QDate::currentDate().year()));

  FillSystemInfo();

  const auto tabOf = [this](QWidget* aSheet) { return FInfoPageControl->indexOf(aSheet); };
  // Counts direct child widgets only; the tab's visibility below depends on these counts.
  const auto controls = [](QWidget* aSheet) {
    return aSheet->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size();
  };
  if (controls(FAuthorSheet) == 0) FInfoPageControl->setTabVisible(tabOf(FAuthorSheet), false);
  // One child means that the page holds nothing but the comment label. With more, the page stays
  // visible and that label stays hidden as BuildWindow left it.
  if (controls(FCommentsSheet) == 1) {
    const bool haveComments = !strings.Comments.isEmpty();
    FDefCommentStatic->setText(strings.Comments);
    FDefCommentStatic->setVisible(haveComments);
    FInfoPageControl->setTabVisible(tabOf(FCommentsSheet), haveComments);
  }
}

// Called once, from FormCreate: the figures are a snapshot and do not change while the window is
// open.
void TBaseAboutDialog::FillSystemInfo() {
  FProcessorLabel->setText(about::ProcessorLabel());
  FWinVerLabel->setText(about::SystemLabel());
  const about::TMemoryStatus memory = about::ReadMemoryStatus();
  const QLocale locale;
  FPhysMemLabel->setText(about::MemoryKb(memory.TotalPhys, locale));
  FPhysAvailLabel->setText(about::MemoryKb(memory.AvailPhys, locale));
  FPagingFileLabel->setText(about::MemoryKb(memory.TotalPageFile, locale));
  FPagingAvailLabel->setText(about::MemoryKb(memory.AvailPageFile, locale));
}

// Uses the owner's screen, else the primary one; without a screen the window stays where it is.
// The available area leaves out task bars: for 1920 by 1040 at the origin the centre is 959, 519
// and the window's corner lands at 759, 345.
void TBaseAboutDialog::CenterOnDesktop() {
  QScreen* const screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  // The client area's centre is the frame's, whatever frame the window manager adds later.
  QRect client = geometry();
  client.moveCenter(screen->availableGeometry().center());
  setGeometry(client);
}

void TBaseAboutDialog::keyPressEvent(QKeyEvent* aEvent) {
  // OK is the cancel button too: Escape closes the window as OK does.
  if (aEvent->key() == Qt::Key_Escape && aEvent->modifiers() == Qt::NoModifier) {
    // Going through the button gives exec() the same result 1 as OK; QDialog's own handling of
    // Escape would reject the dialog with 0.
    FOkButton->click();
    return;
  }
  QDialog::keyPressEvent(aEvent);
}

// The program is looked up at each click, and nothing happens when there is none.
void TBaseAboutDialog::SystemInfoButtonClick() {
  const QString program = about::SystemInfoProgram();
  // A program of its own, started without a shell and not waited for.
  if (!program.isEmpty()) QProcess::startDetached(program, {});
}

void TBaseAboutDialog::EMailLabelClick() { MailTo(this, FEMailLabel->text()); }

void TBaseAboutDialog::WebPageLabelClick() { QDesktopServices::openUrl(about::WebPageUrl(FWebPageLabel->text())); }

void TBaseAboutDialog::AddressLabelClick() {
  QDesktopServices::openUrl(about::MapSearchUrl(FAddress1Label->text(), FAddress2Label->text()));
}

void TBaseAboutDialog::MailTo(QWidget* aOwner, const QString& aRecipient) {
  // The desktop's mail program stands in for the simple mail interface; it shows its own compose
  // window, parented by nothing of ours.
  Q_UNUSED(aOwner);
  QDesktopServices::openUrl(about::MailToUrl(aRecipient));
}

// For a recipient in the system code page; it is converted and passed to the other overload.
void TBaseAboutDialog::MailTo(QWidget* aOwner, QByteArrayView aRecipient) {
  MailTo(aOwner, platform::FromSystemCodePage(aRecipient));
}

// Needs an existing QApplication and returns only after the window is closed. aOptions is a set of
// bits, of which CAboutCenterOnDesktop is tested here. Exceptions end in the log, so a caller
// cannot tell a failure from a closed window.
void TBaseAboutDialog::Execute(QWidget* aOwner, int aOptions, const QString& aFileName) {
  // Holds the dialog until it is released below, so an exception during building or showing still
  // deletes it; its destructor also removes it from the owner's children.
  std::unique_ptr<TBaseAboutDialog> dialog;
  try {
    dialog = std::make_unique<TBaseAboutDialog>(aOwner, aFileName);
    if (aOptions & CAboutCenterOnDesktop) dialog->CenterOnDesktop();
    dialog->exec();
    // From here the window belongs to its owner, which releases it; without one it goes now.
    if (aOwner) (void)dialog.release();
  } catch (...) {
    // The About window is never worth a failure of the review around it.
    qCDebug(platform::lcSpeller) << "About window failed:" << platform::CaughtReason();
  }
}
