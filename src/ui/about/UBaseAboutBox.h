#pragma once
// The About window: the product title, version and copyright read from a file's version block, the
// maker's contact details, and a page of system information with a button that starts the
// desktop's system-information program.
//
// What the window shows is computed by the small functions in namespace about, which take plain
// values so that every case can be tested without a window; the window only feeds them what this
// machine really is (/proc/cpuinfo, uname, os-release, sysinfo) and places the results.

#include "ui/about/UVersionInfo.h"

#include <QByteArrayView>
#include <QDialog>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>
#include <cstdint>

class QLabel;
class QPushButton;
class QTabWidget;

namespace about {

// ---- Title, version, copyright --------------------------------------------------------------------
// The file's description, else the application's title, without a leading "Velto " (the maker's
// name): "Velto Zorvik Spell Checker (Dutch)" gives "Zorvik Spell Checker (Dutch)".
QString ProductTitle(const QString& aFileDescription, const QString& aApplicationTitle);
// "Version %d.%d Build (%d.%d)" from the product version of the fixed block; 1.0 Build (0.0)
// without one (nil).
QString VersionCaption(const TFixedFileInfo* aInfo);
// The file's copyright line; when it has none, aFormat with its %d replaced by the year.
QString CopyrightCaption(const QString& aLegalCopyright, const QString& aFormat, int aYear);

// ---- Processor -------------------------------------------------------------------------------------
// The name the processor level stands for: "INTEL 80386" (3), "INTEL 80486" (4), else "INTEL Pentium".
QString ProcessorName(int aLevel);
// aName with the revision (model in the high byte, stepping in the low byte): for a level of 5 or
// more "<name> Model <model> Stepping <stepping>", otherwise "<name> <letter><stepping>" with the
// letter 'A' plus the model.
QString ProcessorText(const QString& aName, int aLevel, int aRevision);
inline QString ProcessorText(int aLevel, int aRevision) {
  return ProcessorText(ProcessorName(aLevel), aLevel, aRevision);
}

// The first processor of /proc/cpuinfo; -1 for numbers the file does not give.
struct TCpuInfo {
  QString Vendor;     // vendor_id, e.g. GenuineIntel
  int Family = -1;    // cpu family: the processor level
  int Model = -1;     // model
  int Stepping = -1;  // stepping
  QString ModelName;  // model name, the processor's own name
};
TCpuInfo ParseCpuInfo(QStringView aText);
// The processor line of this platform: the level is the CPU family and the revision its model and
// stepping. Only an Intel processor of family 3, 4 or 5 is what the level's name says; any other
// shows its own model name in place of that name. Without a family (not an x86 processor) the
// model name alone, else aFallback.
QString ProcessorLabelText(const TCpuInfo& aCpu, const QString& aFallback);

// ---- Operating system ------------------------------------------------------------------------------
// What Windows reports of itself (OSVERSIONINFOEX).
struct TWindowsVersion {
  unsigned PlatformId = 2;  // 1: the Windows 95 line, 2: the NT line
  unsigned Major = 0;
  unsigned Minor = 0;
  unsigned Build = 0;
  unsigned ProductType = 1;  // 1: workstation, 2: domain controller, 3: server
  QString ServicePack;       // e.g. "Service Pack 1"; may be empty
};
// The Windows line: a known name with the build ("Windows 7 Build 7601  Service Pack 1"), or
// "Windows" / "Windows NT" with the version numbers ("Windows 6.2 Build 9200  ").
QString WindowsVersionText(const TWindowsVersion& aVersion);
// The system lines of this platform: the distribution's pretty name over the kernel with its
// release ("Debian GNU/Linux 12 (bookworm)\nLinux 6.1.0-18-amd64"); the kernel alone without a name.
QString SystemLabelText(const QString& aPrettyName, const QString& aKernelName, const QString& aKernelRelease);

// ---- Memory ----------------------------------------------------------------------------------------
// Byte counts of the memory status, 64-bit so that more than 4 GB is counted right.
struct TMemoryStatus {
  std::uint64_t TotalPhys = 0;
  std::uint64_t AvailPhys = 0;
  std::uint64_t TotalPageFile = 0;  // swap
  std::uint64_t AvailPageFile = 0;
};
// Kilobytes, rounded, with the locale's digit grouping: 2 GB is "2,097,152" in English.
QString MemoryKb(std::uint64_t aBytes, const QLocale& aLocale);
// The "MemAvailable" line of /proc/meminfo in bytes; 0 when it is missing.
std::uint64_t ParseMemAvailable(QStringView aMemInfo);
// This machine's memory status (sysinfo; the available memory as the kernel estimates it).
TMemoryStatus ReadMemoryStatus();

// ---- Addresses handed to the desktop -------------------------------------------------------------------
// A mailto: URL with the recipient as its only address: characters that would start headers or a
// fragment ('?', '#') stay part of the address.
QUrl MailToUrl(const QString& aRecipient);
// The web page of a label's text; a text without a scheme is taken as an https address.
QUrl WebPageUrl(const QString& aText);
// The map search for the two address lines joined by a space: spaces become "+", everything else
// is percent-encoded, so the address can never change the rest of the URL.
QUrl MapSearchUrl(const QString& aAddress1, const QString& aAddress2);

// ---- The system-information program ----------------------------------------------------------------------
// The system-information programs of the common desktops, in the order they are looked for.
const QStringList& SystemInfoPrograms();
// The full path of the first of aPrograms found on PATH; empty when none is.
QString FindSystemInfoProgram(const QStringList& aPrograms = SystemInfoPrograms());

}  // namespace about

class TBaseAboutDialog : public QDialog {
  Q_OBJECT
public:
  // The bit of Execute's options that centres the window on the desktop instead of over its owner.
  static constexpr int CAboutCenterOnDesktop = 1;
  // Shows the About window of aFileName (the plug-in's own file when empty) modally. The window
  // belongs to aOwner and is released with it (at once when there is no owner). A failure while
  // creating or showing the window is swallowed.
  static void Execute(QWidget* aOwner, int aOptions, const QString& aFileName);

  // Opens a mail to aRecipient in the desktop's mail program (a mailto: URL). Nothing happens when
  // the desktop has none. The 8-bit form takes the system code page.
  static void MailTo(QWidget* aOwner, const QString& aRecipient);
  static void MailTo(QWidget* aOwner, QByteArrayView aRecipient);

  // The window filled in for aFileName (the plug-in's own file when empty).
  explicit TBaseAboutDialog(QWidget* aOwner, const QString& aFileName = QString());

protected:
  void keyPressEvent(QKeyEvent* aEvent) override;

private:
  void BuildWindow();
  QWidget* BuildSystemSheet();
  QWidget* BuildVeltoSheet();
  void FormCreate(const QString& aFileName);
  void FillSystemInfo();
  void CenterOnDesktop();

  void SystemInfoButtonClick();
  void EMailLabelClick();
  void WebPageLabelClick();
  void AddressLabelClick();

  QWidget* FIconPanel = nullptr;
  QLabel* FProgramIcon = nullptr;
  QLabel* FProductName = nullptr;
  QLabel* FVersion = nullptr;
  QLabel* FCopyright = nullptr;
  QTabWidget* FInfoPageControl = nullptr;
  QWidget* FSystemSheet = nullptr;
  QWidget* FVeltoSheet = nullptr;
  QWidget* FAuthorSheet = nullptr;
  QWidget* FCommentsSheet = nullptr;
  QLabel* FDefCommentStatic = nullptr;
  QLabel* FProcessorLabel = nullptr;
  QLabel* FWinVerLabel = nullptr;
  QLabel* FPhysMemLabel = nullptr;
  QLabel* FPhysAvailLabel = nullptr;
  QLabel* FPagingFileLabel = nullptr;
  QLabel* FPagingAvailLabel = nullptr;
  QLabel* FEMailLabel = nullptr;
  QLabel* FWebPageLabel = nullptr;
  QLabel* FAddress1Label = nullptr;
  QLabel* FAddress2Label = nullptr;
  QPushButton* FOkButton = nullptr;
};
