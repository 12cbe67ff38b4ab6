// The About window: the texts it computes (title, version, copyright, processor, system, memory,
// the addresses handed to the desktop), the window filled in from a version block and from a file
// without one, its layout at its fixed size, its links and its System Info button.

#include "ui/about/UBaseAboutBox.h"
#include "ui/about/UAboutSystem.h"

#include "ConfirmDialogSupport.h"
#include "platform/Platform.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#endif

namespace {

// Catches the URLs the desktop would open, so that nothing is opened.
class TOpenedUrls : public QObject {
  Q_OBJECT
public:
  // The handler is registered by the name of its method, so open has to remain a slot with exactly
  // this name. The schemes are kept because the destructor needs the same list to unregister them.
  explicit TOpenedUrls(const QStringList& aSchemes) : FSchemes(aSchemes) {
    for (const QString& scheme : FSchemes) QDesktopServices::setUrlHandler(scheme, this, "open");
  }
  ~TOpenedUrls() override {
    for (const QString& scheme : FSchemes) QDesktopServices::unsetUrlHandler(scheme);
  }
  QList<QUrl> Urls;
public Q_SLOTS:
  // The newest address is last, which is where the link test looks for it.
  void open(const QUrl& aUrl) { Urls << aUrl; }

private:
  QStringList FSchemes;
};

#ifndef _WIN32
// Sets PATH for one scope.
void SetPath(testenv::ScopedEnv& aEnv, const QString& aPath) { aEnv.Set("PATH", aPath.toLocal8Bit().constData()); }

// With aExecutable false the file exists but lacks the execute bit, the case that a search of PATH
// has to pass over.
void WriteProgram(const QString& aPath, const QByteArray& aScript, bool aExecutable = true) {
  testenv::WriteFile(aPath, aScript);
  QFile::setPermissions(aPath, aExecutable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                           : QFile::ReadOwner | QFile::WriteOwner);
}
#endif

// A label that does not exist gives a text such as "<no Logo>", so a comparison fails with a
// message that names it, and no null pointer is followed.
QString Text(const QWidget& aDialog, const char* aName) {
  const auto* const label = aDialog.findChild<QLabel*>(QLatin1String(aName));
  return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(aName));
}

// A hidden page still counts in count() and keeps its index, so each one is asked for its
// visibility. The result follows the order of the tabs.
QStringList VisibleTabs(const QTabWidget& aTabs) {
  QStringList tabs;
  for (int i = 0; i < aTabs.count(); ++i)
    if (aTabs.isTabVisible(i)) tabs << aTabs.tabText(i);
  return tabs;
}

// ---- The computed texts ---------------------------------------------------------------------------

TEST(AboutTexts, TitleDropsTheMakersNameOnlyAtTheStart) {
  // The name goes only as a whole first word with something after it. "Veltonic Checker" merely
  // starts with the same letters, and "Velto" alone stays because dropping it would leave an empty
  // title.
  const struct {
    const char* description;
    const char* application;
    const char* title;
  } cases[] = {
      {"Velto Zorvik Spell Checker (Dutch)", "host", "Zorvik Spell Checker (Dutch)"},
      {"Zorvik Spell Checker by Velto Software", "host", "Zorvik Spell Checker by Velto Software"},
      {"Zorvik (Velto Edition)", "host", "Zorvik (Velto Edition)"},
      {"Veltonic Checker", "host", "Veltonic Checker"},
      {"Velto", "host", "Velto"},
      {"", "zorvik-qa", "zorvik-qa"},    // no description: the application's title
      {"", "Velto QA Host", "QA Host"},  // which loses the maker's name too
  };
  for (const auto& c : cases)
    EXPECT_EQ(about::ProductTitle(QString::fromUtf8(c.description), QString::fromUtf8(c.application)),
              QString::fromUtf8(c.title))
        << c.description;
}

TEST(AboutTexts, VersionFromTheProductVersionOfTheFixedBlock) {
  // Without a fixed block the caption still has a complete version, with 1.0 as its default.
  EXPECT_EQ(about::VersionCaption(nullptr), QStringLiteral("Version 1.0 Build (0.0)"));
  TFixedFileInfo info{};
  info.dwFileVersionMS = 9u << 16;  // the file version is not the one shown
  info.dwProductVersionMS = 2u << 16;
  info.dwProductVersionLS = 2u;
  EXPECT_EQ(about::VersionCaption(&info), QStringLiteral("Version 2.0 Build (0.2)"));
  // Each 32-bit value holds two unsigned 16-bit halves, high half first. 0xFFFF0001 splits into
  // 65535 and 1, and 0x00030FFF into 3 and 4095; a signed reading would show 65535 as -1.
  info.dwProductVersionMS = 0xFFFF0001u;
  info.dwProductVersionLS = 0x00030FFFu;
  EXPECT_EQ(about::VersionCaption(&info), QStringLiteral("Version 65535.1 Build (3.4095)"));
}

TEST(AboutTexts, CopyrightFallsBackToTheYearInTheDefaultLine) {
  EXPECT_EQ(about::CopyrightCaption(QStringLiteral("Copyright (C) Velto"), QStringLiteral("(C) %d Velto"), 2026),
            QStringLiteral("Copyright (C) Velto"));
  EXPECT_EQ(about::CopyrightCaption(QString(), QStringLiteral("Copyright (C) %d Velto"), 2026),
            QStringLiteral("Copyright (C) 2026 Velto"));
}

TEST(AboutTexts, ProcessorFromLevelAndRevision) {
  // The revision holds the model in its high byte and the stepping in its low byte. 0x0208 is
  // model 2 and stepping 8, shown as C8 because A stands for model 0; 0x9E0A is model 158 and
  // stepping 10. Levels other than 3 and 4 are called Pentium here, so level 2 combines that name
  // with the letter form.
  const struct {
    int level;
    int revision;
    const char* text;
  } cases[] = {
      {3, 0x0208, "INTEL 80386 C8"},  // below level 5: a letter for the model, then the stepping
      {4, 0x0303, "INTEL 80486 D3"},
      {2, 0x0001, "INTEL Pentium A1"},
      {5, 0x020C, "INTEL Pentium Model 2 Stepping 12"},
      {6, 0x9E0A, "INTEL Pentium Model 158 Stepping 10"},
      {25, 0x0101, "INTEL Pentium Model 1 Stepping 1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(about::ProcessorText(c.level, c.revision), QString::fromLatin1(c.text)) << c.level << " " << c.revision;
}

TEST(AboutTexts, ProcessorOfThisPlatformFromCpuInfo) {
  // Builds a cpuinfo text with two processors. The second has another vendor, family and name, so
  // a parser that let later blocks overwrite the first would fail the cases. The chained arg calls
  // fill %1 to %5 in order, which is why the name comes before the stepping.
  const auto cpu = [](const char* aVendor, int aFamily, int aModel, int aStepping, const char* aName) {
    return QStringLiteral(
               "processor\t: 0\nvendor_id\t: %1\ncpu family\t: %2\nmodel\t\t: %3\n"
               "model name\t: %4\nstepping\t: %5\nflags\t\t: fpu vme\n\n"
               "processor\t: 1\nvendor_id\t: Other\ncpu family\t: 99\nmodel name\t: Second\n")
        .arg(QLatin1String(aVendor))
        .arg(aFamily)
        .arg(aModel)
        .arg(QLatin1String(aName))
        .arg(aStepping);
  };
  // Two choices meet in these cases. The vendor and family decide whether the level's name or the
  // processor's own name is used, and a family below 5 gives the letter form: model 8 with
  // stepping 0 becomes I0, model 15 with stepping 4 becomes P4.
  const struct {
    QString cpuinfo;
    const char* text;
  } cases[] = {
      // What the level names it, it is.
      {cpu("GenuineIntel", 5, 2, 12, "Pentium 75 - 200"), "INTEL Pentium Model 2 Stepping 12"},
      {cpu("GenuineIntel", 4, 8, 0, "486 DX/4"), "INTEL 80486 I0"},
      // Otherwise its own name, with the kernel's spacing made single.
      {cpu("GenuineIntel", 6, 158, 10, "Intel(R) Core(TM) i7-8700K  CPU @ 3.70GHz"),
       "Intel(R) Core(TM) i7-8700K CPU @ 3.70GHz Model 158 Stepping 10"},
      {cpu("AuthenticAMD", 25, 1, 1, "AMD EPYC 7B13 64-Core Processor"),
       "AMD EPYC 7B13 64-Core Processor Model 1 Stepping 1"},
      {cpu("AuthenticAMD", 4, 15, 4, "Am5x86"), "Am5x86 P4"},
      // No x86 family: the name, else the architecture.
      {QStringLiteral("processor\t: 0\nmodel name\t: ARMv7 Processor rev 4 (v7l)\nBogoMIPS\t: 38.40\n"),
       "ARMv7 Processor rev 4 (v7l)"},
      {QStringLiteral("processor\t: 0\nBogoMIPS\t: 50.00\nCPU implementer\t: 0x41\nCPU part\t: 0xd08\n"), "arm64"},
      {QString(), "arm64"},
  };
  // The second argument is the architecture, which shows up only where cpuinfo gives no model
  // name.
  for (const auto& c : cases)
    EXPECT_EQ(about::ProcessorLabelText(about::ParseCpuInfo(c.cpuinfo), QStringLiteral("arm64")),
              QString::fromLatin1(c.text))
        << c.cpuinfo.toStdString();
}

TEST(AboutTexts, WindowsNamesAndBothFormats) {
  using V = about::TWindowsVersion;
  const QString sp1 = QStringLiteral("Service Pack 1");
  // The product type, the fifth value, separates systems with equal version numbers: 6.1 is
  // Windows 7 for 1, Windows 2008 R2 for 2 and just Windows 6.1 for 0. Two spaces always follow
  // the build number, so an empty service pack leaves them at the end of the text.
  const struct {
    V version;
    const char* text;
  } cases[] = {
      {V{1, 4, 0, 950, 1, {}}, "Windows 95 Build 950  "},
      {V{1, 4, 10, 2222, 1, QStringLiteral("A")}, "Windows 95 Build 2222  A"},
      {V{2, 4, 0, 1381, 1, QStringLiteral("Service Pack 6")}, "Windows NT 4.0 Build 1381  Service Pack 6"},
      {V{2, 5, 0, 2195, 1, QStringLiteral("Service Pack 4")}, "Windows 2000 Build 2195  Service Pack 4"},
      {V{2, 5, 1, 2600, 1, QStringLiteral("Service Pack 3")}, "Windows XP Build 2600  Service Pack 3"},
      {V{2, 5, 2, 3790, 3, sp1}, "Windows 2003 Build 3790  Service Pack 1"},
      {V{2, 6, 0, 6002, 1, QStringLiteral("Service Pack 2")}, "Windows Vista Build 6002  Service Pack 2"},
      {V{2, 6, 1, 7601, 1, sp1}, "Windows 7 Build 7601  Service Pack 1"},
      {V{2, 6, 0, 6001, 3, sp1}, "Windows 2008 Build 6001  Service Pack 1"},
      {V{2, 6, 1, 7601, 2, sp1}, "Windows 2008 R2 Build 7601  Service Pack 1"},
      {V{2, 6, 1, 7601, 0, sp1}, "Windows 6.1 Build 7601  Service Pack 1"},  // unknown product type
      // Newer than any name known: the plain name with the numbers.
      {V{2, 6, 2, 9200, 1, {}}, "Windows 6.2 Build 9200  "},
      {V{2, 6, 3, 9600, 3, {}}, "Windows 6.3 Build 9600  "},
      {V{2, 10, 0, 19045, 1, {}}, "Windows 10.0 Build 19045  "},
      {V{0, 3, 10, 0, 1, {}}, "Windows 3.10 Build 0  "},
  };
  for (const auto& c : cases) EXPECT_EQ(about::WindowsVersionText(c.version), QString::fromLatin1(c.text));
}

TEST(AboutTexts, SystemLineOfThisPlatform) {
  // The system's own name goes on the first line and the kernel with its release on the second.
  // The two calls after this one leave out a part each and expect neither an empty line nor a
  // stray space.
  EXPECT_EQ(about::SystemLabelText(QStringLiteral("Debian GNU/Linux 12 (bookworm)"), QStringLiteral("Linux"),
                                   QStringLiteral("6.1.0-18-amd64")),
            QStringLiteral("Debian GNU/Linux 12 (bookworm)\nLinux 6.1.0-18-amd64"));
  EXPECT_EQ(about::SystemLabelText(QString(), QStringLiteral("Linux"), QStringLiteral("6.1.0")),
            QStringLiteral("Linux 6.1.0"));
  EXPECT_EQ(about::SystemLabelText(QStringLiteral("Alpine Linux v3.19"), QString(), QString()),
            QStringLiteral("Alpine Linux v3.19"));
}

TEST(AboutTexts, MemoryInKilobytesWithTheLocalesGrouping) {
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  const QLocale dutch(QLocale::Dutch, QLocale::Netherlands);
  // The locales are held by reference, so they have to be declared before the table and outlive
  // it.
  const struct {
    std::uint64_t bytes;
    const QLocale& locale;
    const char* text;
  } cases[] = {
      {2ull << 30, english, "2,097,152"},
      {2ull << 30, dutch, "2.097.152"},
      {4ull << 30, english, "4,194,304"},  // a 32-bit byte count would have wrapped to 0
      {48ull << 30, english, "50,331,648"},
      {0, english, "0"},
      {1535, english, "1"},  // rounded, not cut
      {1536, english, "2"},
      {~0ull, english, "18,014,398,509,481,984"},
  };
  // The amount is bytes divided by 1024 and rounded: 1535 / 1024 is just under 1.5 and gives 1,
  // while 1536 / 1024 is exactly 1.5 and gives 2. The largest 64-bit value rounds up to 2 to the
  // power 54, so adding half a unit before the division would wrap around.
  for (const auto& c : cases) EXPECT_EQ(about::MemoryKb(c.bytes, c.locale), QString::fromLatin1(c.text)) << c.bytes;
  // The file counts in kB but the result is in bytes, so 2048 kB is expected as 2048 * 1024.
  EXPECT_EQ(about::ParseMemAvailable(u"MemTotal:       16000 kB\nMemFree:  1 kB\nMemAvailable:    2048 kB\n"),
            2048u * 1024);
  // A text without the MemAvailable line gives 0; MemFree does not take its place.
  EXPECT_EQ(about::ParseMemAvailable(u"MemTotal:       16000 kB\nMemFree:  1 kB\n"), 0u);
}

TEST(AboutTexts, AddressesForTheDesktop) {
  EXPECT_EQ(about::MailToUrl(QStringLiteral("info@velto.example")).toString(),
            QStringLiteral("mailto:info@velto.example"));
  // Nothing in the recipient starts headers of its own.
  const QUrl sneaky = about::MailToUrl(QStringLiteral("a@x.example?cc=b@y.example&body=hi#f"));
  // The characters ?, & and # have to end up inside the path. If they kept their meaning in a URL,
  // the text after them would become a copy address, a body or a fragment of the mail.
  EXPECT_FALSE(sneaky.hasQuery());
  EXPECT_FALSE(sneaky.hasFragment());
  EXPECT_EQ(sneaky.path(), QStringLiteral("a@x.example?cc=b@y.example&body=hi#f"));

  // A bare host name gets https in front, while an address that already has a scheme keeps it,
  // even when that is http.
  EXPECT_EQ(about::WebPageUrl(QStringLiteral("www.velto.example")), QUrl(QStringLiteral("https://www.velto.example")));
  EXPECT_EQ(about::WebPageUrl(QStringLiteral("http://velto.example/nl/")),
            QUrl(QStringLiteral("http://velto.example/nl/")));

  const QString map = QStringLiteral("https://www.openstreetmap.org/search?query=");
  // The two address lines are joined with a space, and spaces are written as + in the query. The
  // encoded form is compared, since that is what reaches the browser.
  EXPECT_EQ(
      about::MapSearchUrl(QStringLiteral("Voorbeeldstraat 1"), QStringLiteral("1000 AA Voorbeeldstad")).toEncoded(),
      (map + QStringLiteral("Voorbeeldstraat+1+1000+AA+Voorbeeldstad")).toUtf8());
  // Each odd character would change the query if it were left as it is: & and = separate fields, #
  // starts a fragment and + reads as a space. The é is encoded as its two UTF-8 bytes, C3 A9.
  const QUrl odd = about::MapSearchUrl(QStringLiteral("Café & Co+1"), QStringLiteral("a=b#c"));
  EXPECT_EQ(odd.toEncoded(), (map + QStringLiteral("Caf%C3%A9+%26+Co%2B1+a%3Db%23c")).toUtf8());
  EXPECT_FALSE(odd.hasFragment());
}

// The desktops' programs on PATH, shell scripts here: POSIX systems only (Windows starts MSInfo32).
#ifndef _WIN32
TEST(AboutTexts, SystemInfoProgramIsTheFirstExecutableFoundOnPath) {
  const QString dir = testenv::FreshDir(QStringLiteral("sysinfo-path"));
  const QString other = testenv::FreshDir(QStringLiteral("sysinfo-path2"));
  const QStringList programs = about::SystemInfoPrograms();
  // The indexes 0 to 2 are used below, so a shorter list has to stop the test here.
  ASSERT_GE(programs.size(), 3);
  WriteProgram(dir + u'/' + programs[0], "#!/bin/sh\n", false);  // not executable: skipped
  WriteProgram(other + u'/' + programs[2], "#!/bin/sh\n");
  // This is the expected result: the name before it in the list is present but not executable, and
  // the name after it stands in the folder that comes later on PATH.
  WriteProgram(dir + u'/' + programs[1], "#!/bin/sh\n");
  {
    // The inner block ends the first change of PATH, so the second part starts from the original
    // value again.
    testenv::ScopedEnv env;
    SetPath(env, dir + u':' + other);
    EXPECT_EQ(about::FindSystemInfoProgram(), dir + u'/' + programs[1]);
  }
  testenv::ScopedEnv env;
  SetPath(env, testenv::FreshDir(QStringLiteral("sysinfo-empty")));
  // When no folder on PATH holds a candidate, the result is an empty string.
  EXPECT_EQ(about::FindSystemInfoProgram(), QString());
}
#else
// Windows: the registry's path when it has one, else MSInfo32 of the system folder (which wine has).
TEST(AboutTexts, SystemInfoProgramIsMsInfo32) {
  const QString program = about::SystemInfoProgram();
  ASSERT_FALSE(program.isEmpty());
  EXPECT_TRUE(QFileInfo(program).isFile()) << program.toStdString();
  // Compared in lower case, because Windows file names ignore case and the registry may spell the
  // path differently.
  EXPECT_EQ(QFileInfo(program).fileName().toLower(), QStringLiteral("msinfo32.exe"));
}
#endif

// ---- The window ------------------------------------------------------------------------------------

class AboutBoxTest : public ::testing::Test {
protected:
  // A file without a version block.
  static QString PlainFile() {
    // Each call makes a new folder, so tests never share this file.
    const QString file = testenv::FreshDir(QStringLiteral("about")) + QStringLiteral("/plain.so");
    testenv::WriteFile(file, "no version block");
    return file;
  }
};

TEST_F(AboutBoxTest, ThePluginsVersionBlockFillsTheWindow) {
  // The path of the built plug-in comes from the build as ZV_PLUGIN_FILE. The expected texts below
  // are therefore those of its real version block, and a change to that block has to be made here
  // too.
  const TBaseAboutDialog dialog(nullptr, QStringLiteral(ZV_PLUGIN_FILE));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About"));
  EXPECT_EQ(Text(dialog, "Logo"), QStringLiteral("Velto"));
  EXPECT_EQ(Text(dialog, "ProductName"), QStringLiteral("Zorvik Spell Checker (Dutch)"));
  EXPECT_EQ(Text(dialog, "Version"), QStringLiteral("Version 2.0 Build (0.2)"));
  EXPECT_EQ(Text(dialog, "Copyright"), QStringLiteral("Copyright (C) Velto"));
  EXPECT_EQ(Text(dialog, "DefCommentStatic"), QStringLiteral("Dutch spell checker for the Zorvik QA host"));
  const auto* const tabs = dialog.findChild<QTabWidget*>(QStringLiteral("InfoPageControl"));
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(VisibleTabs(*tabs),
            (QStringList{QStringLiteral("System Info"), QStringLiteral("Contact Us"), QStringLiteral("Comments")}));
  // The page shown first is the contact page, although it is the second tab.
  EXPECT_EQ(tabs->tabText(tabs->currentIndex()), QStringLiteral("Contact Us"));
  // The test program has no icon of its own.
  EXPECT_TRUE(dialog.findChild<QWidget*>(QStringLiteral("IconPanel"))->isHidden());
}

TEST_F(AboutBoxTest, AFileWithoutVersionBlockShowsTheFallbacks) {
  // The display name belongs to the whole application. It is set just before the dialog is built,
  // which reads it in its constructor, and cleared right after so that later tests do not see it.
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Velto Test Host"));
  const TBaseAboutDialog dialog(nullptr, PlainFile());
  QGuiApplication::setApplicationDisplayName(QString());
  EXPECT_EQ(Text(dialog, "ProductName"), QStringLiteral("Test Host"));
  EXPECT_EQ(Text(dialog, "Version"), QStringLiteral("Version 1.0 Build (0.0)"));
  // The year is the current one, so the expected text is computed and not written out.
  EXPECT_EQ(Text(dialog, "Copyright"), QStringLiteral("Copyright (C) %1 Velto").arg(QDate::currentDate().year()));
  const auto* const tabs = dialog.findChild<QTabWidget*>(QStringLiteral("InfoPageControl"));
  // Without a comment in the file the Comments page is hidden, and the label on it as well.
  EXPECT_EQ(VisibleTabs(*tabs), (QStringList{QStringLiteral("System Info"), QStringLiteral("Contact Us")}));
  EXPECT_TRUE(dialog.findChild<QLabel*>(QStringLiteral("DefCommentStatic"))->isHidden());
}

// Linux's own sources of the system page (sysinfo, uname, /proc): POSIX systems only.
#ifndef _WIN32
TEST_F(AboutBoxTest, SystemPageShowsThisMachine) {
  // The default locale is changed only around the constructor, because the dialog formats its
  // numbers there. English grouping makes the expected texts independent of the Dutch locale that
  // the test process runs with.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const TBaseAboutDialog dialog(nullptr, PlainFile());
  QLocale::setDefault(QLocale::system());
  struct sysinfo info {};
  ASSERT_EQ(::sysinfo(&info), 0);
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  // sysinfo counts in units of mem_unit bytes. The widening to 64 bits comes before the
  // multiplication, so the product cannot wrap where the field is 32 bits wide.
  EXPECT_EQ(Text(dialog, "PhysMemLabel"), about::MemoryKb(std::uint64_t(info.totalram) * info.mem_unit, english));
  EXPECT_EQ(Text(dialog, "PagingFileLabel"), about::MemoryKb(std::uint64_t(info.totalswap) * info.mem_unit, english));
  // The available amounts change between the dialog's reading and any reading here, so only their
  // presence can be checked.
  EXPECT_FALSE(Text(dialog, "PhysAvailLabel").isEmpty());
  EXPECT_FALSE(Text(dialog, "PagingAvailLabel").isEmpty());
  struct utsname names {};
  ASSERT_EQ(::uname(&names), 0);
  // Only the end is compared, since the distribution's name may stand on a line before the kernel.
  EXPECT_TRUE(Text(dialog, "WinVerLabel").endsWith(QStringLiteral("%1 %2").arg(names.sysname, names.release)))
      << Text(dialog, "WinVerLabel").toStdString();
  QFile cpuinfo(QStringLiteral("/proc/cpuinfo"));
  ASSERT_TRUE(cpuinfo.open(QIODevice::ReadOnly));
  const about::TCpuInfo cpu = about::ParseCpuInfo(QString::fromUtf8(cpuinfo.readAll()));
  // Processors without an x86 family get a label without model and stepping, so the ending is
  // checked only when a family was found.
  if (cpu.Family >= 0) {
    EXPECT_TRUE(Text(dialog, "ProcessorLabel")
                    .endsWith(QStringLiteral(" Model %1 Stepping %2").arg(cpu.Model).arg(cpu.Stepping)))
        << Text(dialog, "ProcessorLabel").toStdString();
  }
  EXPECT_FALSE(Text(dialog, "ProcessorLabel").isEmpty());
}
#else
// Windows names itself (wine answers as Windows does), the processor is an x86 one by its level.
TEST_F(AboutBoxTest, SystemPageShowsThisMachine) {
  const TBaseAboutDialog dialog(nullptr, PlainFile());
  // The version and processor differ per machine, so only the fixed beginnings of the texts are
  // compared.
  EXPECT_TRUE(Text(dialog, "WinVerLabel").startsWith(QStringLiteral("Windows")))
      << Text(dialog, "WinVerLabel").toStdString();
  EXPECT_TRUE(Text(dialog, "ProcessorLabel").startsWith(QStringLiteral("INTEL ")))
      << Text(dialog, "ProcessorLabel").toStdString();
  EXPECT_FALSE(Text(dialog, "PhysMemLabel").isEmpty());
}
#endif

TEST_F(AboutBoxTest, FixedSizeWithEveryControlInsideAndNoTextCut) {
  TBaseAboutDialog dialog(nullptr, QStringLiteral(ZV_PLUGIN_FILE));
  dialog.show();
  // Sizes and positions are final only once the window is really shown, so all measuring waits for
  // this.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(dialog.size(), QSize(402, 350));
  // Equal minimum and maximum sizes are what keep the user from resizing the window.
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());

  const auto* const logo = dialog.findChild<QLabel*>(QStringLiteral("Logo"));
  EXPECT_EQ(logo->font().pixelSize(), 40);
  EXPECT_EQ(logo->palette().color(QPalette::WindowText), QColor(Qt::blue));
  const auto* const title = dialog.findChild<QLabel*>(QStringLiteral("ProductName"));
  // The title is held to a range, 16 to 29 pixels, and not to one exact size.
  EXPECT_LE(title->font().pixelSize(), 29);
  EXPECT_GE(title->font().pixelSize(), 16);
  EXPECT_TRUE(dialog.findChild<QLabel*>(QStringLiteral("Version"))->font().bold());

  auto* const tabs = dialog.findChild<QTabWidget*>(QStringLiteral("InfoPageControl"));
  const QRect client = dialog.rect();
  for (int page = 0; page < tabs->count(); ++page) {
    // A hidden page is never shown to the user, so it is not measured.
    if (!tabs->isTabVisible(page)) continue;
    tabs->setCurrentIndex(page);
    // The pending events lay out the page that was just selected; without them its widgets could
    // still have old positions.
    QApplication::processEvents();
    for (const QWidget* widget : dialog.findChildren<QWidget*>()) {
      // This skips the widgets of the other pages, which get their turn when their own page is
      // current.
      if (!widget->isVisible()) continue;
      // A widget's own position is relative to its parent. Mapping it to the dialog makes nested
      // widgets comparable with the client area.
      const QRect at(widget->mapTo(&dialog, QPoint(0, 0)), widget->size());
      EXPECT_TRUE(client.contains(at)) << widget->objectName().toStdString() << " outside the window";
      const auto* const label = qobject_cast<const QLabel*>(widget);
      // A label with word wrap fits its lines to the width it gets, so the width of its unwrapped
      // text says nothing about cutting.
      if (!label || label->wordWrap()) continue;
      // The empty rectangle sets no limit, so the result is the room the text needs, with its line
      // breaks counted in the height.
      const QRect needed = label->fontMetrics().boundingRect(QRect(), Qt::AlignLeft, label->text());
      EXPECT_LE(needed.width(), label->contentsRect().width()) << label->text().toStdString() << " is cut";
      EXPECT_LE(needed.height(), label->contentsRect().height()) << label->text().toStdString() << " is cut";
    }
  }
}

TEST_F(AboutBoxTest, LinksHandTheirAddressesToTheDesktop) {
  TBaseAboutDialog dialog(nullptr, PlainFile());
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  // The handlers have to be in place before the first click, or the desktop would really open the
  // addresses. Declared after the dialog, the object also goes before it.
  const TOpenedUrls opened({QStringLiteral("mailto"), QStringLiteral("https"), QStringLiteral("http")});
  // Both address lines lead to this same search, which holds the full address and not just the
  // line that was clicked.
  const QString map =
      QStringLiteral("https://www.openstreetmap.org/search?query=Voorbeeldstraat+1+1000+AA+Voorbeeldstad");
  const struct {
    const char* label;
    QString url;
  } cases[] = {
      {"EMailLabel", QStringLiteral("mailto:info@velto.example")},
      {"WebPageLabel", QStringLiteral("https://www.velto.example")},
      {"Address1Label", map},
      {"Address2Label", map},
      {"PhoneLabel", QString()},  // not a link
  };
  for (const auto& c : cases) {
    auto* const label = dialog.findChild<QLabel*>(QLatin1String(c.label));
    ASSERT_NE(label, nullptr) << c.label;
    // The pointing hand marks a link; the phone number keeps the plain arrow.
    EXPECT_EQ(label->cursor().shape(), c.url.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor) << c.label;
    QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
    // When nothing was opened the text is empty, which is the expected value for the phone number.
    EXPECT_EQ(opened.Urls.isEmpty() ? QString() : QString::fromUtf8(opened.Urls.back().toEncoded()), c.url) << c.label;
    // Cleared after each label, so that a link that opens nothing cannot pass on the address of
    // the label before it.
    const_cast<TOpenedUrls&>(opened).Urls.clear();
  }
}

// A shell script as the program: POSIX systems only.
#ifndef _WIN32
TEST_F(AboutBoxTest, SystemInfoButtonStartsTheProgramWithoutWaiting) {
  const QString dir = testenv::FreshDir(QStringLiteral("sysinfo-run"));
  const QString marker = dir + QStringLiteral("/started");
  // The script first creates the marker with the shell's own : command and then sleeps for 3
  // seconds. The full path /bin/sleep is needed because PATH will hold nothing but this folder.
  WriteProgram(dir + u'/' + about::SystemInfoPrograms().at(1),
               "#!/bin/sh\n: > '" + marker.toLocal8Bit() + "'\nexec /bin/sleep 3\n");
  testenv::ScopedEnv env;
  // Set before the click, so that the lookup finds the script and not a program of the real
  // desktop.
  SetPath(env, dir);
  TBaseAboutDialog dialog(nullptr, PlainFile());
  dialog.show();
  auto* const button = dialog.findChild<QPushButton*>(QStringLiteral("SystemInfoButton"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), QStringLiteral("&System Info..."));
  QElapsedTimer clock;
  clock.start();
  QTest::mouseClick(button, Qt::LeftButton);
  // The limit lies below the 3 seconds that the script runs, so a click that waited for the
  // program to end would fail here.
  EXPECT_LT(clock.elapsed(), 2000);
  // The program runs on its own, so its marker may appear only after the click has returned.
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker); }, 10000));
}
#endif

TEST_F(AboutBoxTest, ExecuteCentresTheWindowAndOkOrEscapeCloseWithOne) {
  QWidget owner;
  // The owner is placed by hand, so that its centre need not be that of the desktop and the two
  // options can be told apart.
  owner.setGeometry(40, 30, 700, 500);
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  const QPoint desktop = owner.screen()->availableGeometry().center();
  const struct {
    int options;
    QPoint centre;
    Qt::Key key;
  } cases[] = {
      {0, owner.geometry().center(), Qt::Key_Escape},
      {TBaseAboutDialog::CAboutCenterOnDesktop, desktop, Qt::Key_Return},
  };
  for (const auto& c : cases) {
    // These values do not match a success: if the timer finds no dialog, result stays -1 and the
    // check for 1 fails.
    QPoint centre;
    int result = -1;
    // Execute returns only when the dialog closes. The timer is therefore started first and fires
    // inside the dialog's own event loop, where it can look at the window and press the key.
    QTimer::singleShot(0, [&] {
      auto* const box = qobject_cast<TBaseAboutDialog*>(QApplication::activeModalWidget());
      if (!box) return;
      centre = box->geometry().center();
      // The lambda writes to a local by reference, so the dialog has to finish before this round
      // of the loop ends; Execute takes care of that by waiting.
      QObject::connect(box, &QDialog::finished, [&](int aResult) { result = aResult; });
      QTest::keyClick(box, c.key);
    });
    TBaseAboutDialog::Execute(&owner, c.options, PlainFile());
    // A difference of 2 pixels in total is allowed, as halving odd sizes rounds.
    EXPECT_LE((centre - c.centre).manhattanLength(), 2) << c.options;
    // Escape gives 1 just as Return does, so callers cannot see a cancel.
    EXPECT_EQ(result, 1) << c.options;
  }
  // Both windows stay with their owner until it goes.
  EXPECT_EQ(owner.findChildren<TBaseAboutDialog*>().size(), 2);
}

// Every label of the window by object name, or by its text for the captions without a name.
QMap<QString, QString> Labels(const QWidget& aDialog) {
  QMap<QString, QString> labels;
  for (const QLabel* label : aDialog.findChildren<QLabel*>())
    labels.insert(label->objectName().isEmpty() ? label->text() : label->objectName(), label->text());
  return labels;
}

TEST_F(AboutBoxTest, OpensFromTheReviewDialogWithThePluginsOwnVersionBlock) {
  // Names the built plug-in as the module, so that the About window opened from the review dialog
  // reads that file's version block. The setting lasts until it is cleared at the end of the test.
  platform::SetModuleFileNameForTesting(QStringLiteral(ZV_PLUGIN_FILE));
  reviewtest::TRun run({QStringLiteral("een fout")}, {QStringLiteral("fout")});
  TSpellerConfirmDialog review;
  review.Initialize(run.Options, run.Segments, run.Confirmed, run.Discarded, run.Speller);
  ASSERT_TRUE(review.RunCheck(false));
  review.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&review));
  review.MainActionListUpdate();

  QAction* helpAbout = nullptr;
  // The menu's title is compared without the & that marks its shortcut key. The item is compared
  // as it stands, so a & added to "About..." would make this search fail.
  for (QAction* menu : review.findChild<QMenuBar*>()->actions())
    if (QString(menu->text()).remove(u'&') == u"Help" && menu->menu())
      for (QAction* item : menu->menu()->actions())
        if (item->text() == u"About...") helpAbout = item;
  ASSERT_NE(helpAbout, nullptr);
  EXPECT_TRUE(helpAbout->isEnabled());
  auto* const aboutButton = review.findChild<QPushButton*>(QStringLiteral("AboutButton"));
  ASSERT_NE(aboutButton, nullptr);
  EXPECT_TRUE(aboutButton->isEnabled());

  // These texts come out the same on every machine and are compared in full.
  const QMap<QString, QString> fixed{
      {QStringLiteral("Logo"), QStringLiteral("Velto")},
      {QStringLiteral("ProductName"), QStringLiteral("Zorvik Spell Checker (Dutch)")},
      {QStringLiteral("Version"), QStringLiteral("Version 2.0 Build (0.2)")},
      {QStringLiteral("Copyright"), QStringLiteral("Copyright (C) Velto")},
      {QStringLiteral("DefCommentStatic"), QStringLiteral("Dutch spell checker for the Zorvik QA host")},
      {QStringLiteral("EMailLabel"), QStringLiteral("info@velto.example")},
      {QStringLiteral("WebPageLabel"), QStringLiteral("www.velto.example")},
      {QStringLiteral("PhoneLabel"), QStringLiteral("+31 20 000 0100")},
      {QStringLiteral("FaxLabel"), QStringLiteral("+31 20 000 0101")},
      {QStringLiteral("Address1Label"), QStringLiteral("Voorbeeldstraat 1")},
      {QStringLiteral("Address2Label"), QStringLiteral("1000 AA Voorbeeldstad")},
  };
  const QStringList captions{QStringLiteral("Total"),
                             QStringLiteral("Available"),
                             QStringLiteral("Physical memory (Kb):"),
                             QStringLiteral("Paging file (Kb):"),
                             QStringLiteral("e-mail:"),
                             QStringLiteral("Web:"),
                             QStringLiteral("Phone:"),
                             QStringLiteral("Fax:"),
                             QStringLiteral("Address:")};
  // These values depend on the machine, so it is enough that they are not empty.
  const QStringList machine{QStringLiteral("ProcessorLabel"),  QStringLiteral("WinVerLabel"),
                            QStringLiteral("PhysMemLabel"),    QStringLiteral("PhysAvailLabel"),
                            QStringLiteral("PagingFileLabel"), QStringLiteral("PagingAvailLabel")};

  // The button and the menu item have to lead to the same window, so both go through the same
  // checks.
  const struct {
    const char* way;
    std::function<void()> open;
  } ways[] = {
      {"the About... button", [&] { QTest::mouseClick(aboutButton, Qt::LeftButton); }},
      {"Help > About...", [&] { helpAbout->trigger(); }},
  };
  for (const auto& w : ways) {
    QMap<QString, QString> labels;
    QString caption;
    QObject* parent = nullptr;
    // Queued before the window opens, because w.open() comes back only after it closes. The texts
    // are copied while the window is there, and the Return key at the end lets the call go on.
    QTimer::singleShot(0, [&] {
      auto* const box = qobject_cast<TBaseAboutDialog*>(QApplication::activeModalWidget());
      if (!box) return;
      labels = Labels(*box);
      caption = box->windowTitle();
      // Only the address is kept, to be compared with the review dialog below; it is not followed.
      parent = box->parent();
      QTest::keyClick(box, Qt::Key_Return);
    });
    w.open();
    EXPECT_EQ(caption, QStringLiteral("About")) << w.way;
    EXPECT_EQ(parent, &review) << w.way;
    for (auto it = fixed.cbegin(); it != fixed.cend(); ++it) EXPECT_EQ(labels.value(it.key()), it.value()) << w.way;
    // A missing caption gives an empty string from value(), which differs from the text and fails.
    for (const QString& text : captions) EXPECT_EQ(labels.value(text), text) << w.way;
    for (const QString& name : machine) EXPECT_FALSE(labels.value(name).isEmpty()) << name.toStdString();
  }
  // Closing the About window with Return must not close the review dialog beneath it.
  EXPECT_TRUE(review.isVisible());
  // The module name is shared by the whole process, so it is cleared for the tests that follow.
  platform::SetModuleFileNameForTesting(QString());
}

}  // namespace

#include "AboutBoxTest.moc"
