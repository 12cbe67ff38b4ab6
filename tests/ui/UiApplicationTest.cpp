// Whether windows may be shown, and the application object and message boxes behind them.
#include "ui/UiApplication.h"

#include "platform/Platform.h"
#include "support/TestEnv.h"
#include "ui/UProgressDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <thread>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {

using testenv::ScopedEnv;

// The display decision among X, Wayland and Qt's other platforms: POSIX systems only (Windows
// always has its own).
#ifndef _WIN32
// A Wayland-like socket that listens in a folder of its own.
class ListeningSocket {
public:
  explicit ListeningSocket(const QString& aPath) {
    FFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(aPath);
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    if (::bind(FFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 || ::listen(FFd, 4) != 0)
      ADD_FAILURE() << "cannot listen on " << path.constData();
  }
  ~ListeningSocket() { ::close(FFd); }

private:
  int FFd = -1;
};

class DisplayDecision : public ::testing::Test {
protected:
  void SetUp() override {
    // A plug-in folder in which the platform plug-ins that the decision looks for are present.
    FPluginDir = testenv::FreshDir(QStringLiteral("platforms"));
    for (const char* name : {"libqxcb.so", "libqoffscreen.so", "libqminimal.so", "libqwayland-generic.so",
                             "libqlinuxfb.so", "libqeglfs.so", "libqvnc.so"})
      testenv::WriteFile(FPluginDir + u'/' + QLatin1String(name), "stub");
    FEnv.Set("QT_QPA_PLATFORM_PLUGIN_PATH", QFile::encodeName(FPluginDir).constData())
        .Set("QT_PLUGIN_PATH", nullptr)
        .Set("QT_QPA_PLATFORM", nullptr)
        .Set("DISPLAY", nullptr)
        .Set("WAYLAND_DISPLAY", nullptr)
        .Set("ZORVIK_SPELLER_NONINTERACTIVE", nullptr);
  }
  void TearDown() override { ui::SetXDisplayTestForTesting({}); }

  // The X server answers for one display name only.
  static void XServerAt(const QByteArray& aDisplay) {
    ui::SetXDisplayTestForTesting([aDisplay](const QByteArray& d) { return d == aDisplay; });
  }

  QString FPluginDir;
  ScopedEnv FEnv;
};

TEST_F(DisplayDecision, ChoosesThePlatformThatCanStart) {
  XServerAt(":5");
  struct Case {
    const char* Platform;  // QT_QPA_PLATFORM, nullptr when unset
    const char* Display;   // DISPLAY, nullptr when unset
    const char* Switch;    // ZORVIK_SPELLER_NONINTERACTIVE, nullptr when unset
    QByteArray Expected;   // the platform chosen, empty for "no window"
  };
  const Case cases[] = {
      // Windows nobody sees only when asked for on purpose.
      {"offscreen", nullptr, nullptr, ""},
      {"offscreen", nullptr, "0", "offscreen"},
      {"minimal", nullptr, nullptr, ""},
      {"minimal", nullptr, "0", "minimal"},
      {"offscreen:fontengine=freetype", nullptr, "0", "offscreen:fontengine=freetype"},
      // Platforms that abort without their device or serve windows to the network: never.
      {"linuxfb", nullptr, nullptr, ""},
      {"linuxfb", nullptr, "0", ""},
      {"eglfs", nullptr, "0", ""},
      {"vnc", nullptr, "0", ""},
      {"vnc;offscreen", nullptr, "0", "offscreen"},
      {"xcb", nullptr, nullptr, ""},
      {"xcb", ":7", nullptr, ""},
      {"xcb", ":5", nullptr, "xcb"},
      {"XCB", ":5", nullptr, "XCB"},
      {"xcb;offscreen", ":7", "0", "offscreen"},
      {"nosuchplatform", nullptr, "0", ""},  // no such plug-in: Qt would abort
      {" ", nullptr, nullptr, ""},
      {nullptr, nullptr, nullptr, ""},
      {nullptr, ":7", nullptr, ""},
      {nullptr, ":5", nullptr, "xcb"},
  };
  for (const Case& c : cases) {
    ScopedEnv env;
    env.Set("QT_QPA_PLATFORM", c.Platform).Set("DISPLAY", c.Display).Set("ZORVIK_SPELLER_NONINTERACTIVE", c.Switch);
    const QByteArray chosen = ui::ChosenPlatform();
    EXPECT_EQ(chosen, c.Expected) << (c.Platform ? c.Platform : "(unset)") << " / "
                                  << (c.Display ? c.Display : "(unset)") << " / " << (c.Switch ? c.Switch : "(unset)");
    EXPECT_EQ(ui::DisplayAvailable(), !c.Expected.isEmpty());
  }
}

TEST_F(DisplayDecision, RealXConnectionTestRefusesADisplayThatDoesNotExist) {
  FEnv.Set("DISPLAY", ":9876");
  EXPECT_FALSE(ui::DisplayAvailable());
  FEnv.Set("QT_QPA_PLATFORM", "xcb");
  EXPECT_FALSE(ui::DisplayAvailable());
}

TEST_F(DisplayDecision, WaylandNeedsASocketThatAccepts) {
  const QString runtimeDir = testenv::FreshDir(QStringLiteral("runtime"));
  FEnv.Set("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir).constData()).Set("WAYLAND_DISPLAY", "wl-test");
  EXPECT_EQ(ui::ChosenPlatform(), QByteArray()) << "no socket yet";
  {
    const ListeningSocket compositor(runtimeDir + QStringLiteral("/wl-test"));
    EXPECT_EQ(ui::ChosenPlatform(), QByteArray("wayland"));
    FEnv.Set("QT_QPA_PLATFORM", "wayland");
    EXPECT_EQ(ui::ChosenPlatform(), QByteArray("wayland"));
    // Without Qt's Wayland plug-in the socket alone is not enough.
    QFile::remove(FPluginDir + QStringLiteral("/libqwayland-generic.so"));
    EXPECT_EQ(ui::ChosenPlatform(), QByteArray());
  }
}

#endif

TEST(WindowsAllowed, FollowsTheApplicationAndTheNonInteractiveSwitch) {
  ScopedEnv env;
  ASSERT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr);
  // The host's application runs on the offscreen platform: its windows would be seen by no one.
  env.Set("ZORVIK_SPELLER_NONINTERACTIVE", nullptr);
  EXPECT_FALSE(ui::WindowsAllowed());
  EXPECT_EQ(ui::EnsureApplication(), nullptr);
  env.Set("ZORVIK_SPELLER_NONINTERACTIVE", "0");
  EXPECT_TRUE(ui::WindowsAllowed());
  EXPECT_EQ(ui::EnsureApplication(), qApp) << "the host's own application is used";
  env.Set("ZORVIK_SPELLER_NONINTERACTIVE", "1");
  EXPECT_FALSE(ui::WindowsAllowed());
  EXPECT_EQ(ui::EnsureApplication(), nullptr);
}

TEST(MessageHandler, ShowsAMessageBoxWhenWindowsMayBeShownAndStandardErrorOtherwise) {
  ScopedEnv env;
  env.Set("ZORVIK_SPELLER_NONINTERACTIVE", "0");
  ASSERT_NE(ui::EnsureApplication(), nullptr);
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QTimer::singleShot(0, [&] {
    auto* const box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  });
  platform::ShowMessage(QStringLiteral("Velto Zorvik SpellChecker"), QStringLiteral("Bestand ontbreekt"),
                        platform::MessageKind::Warning);
  EXPECT_EQ(title, QStringLiteral("Velto Zorvik SpellChecker"));
  EXPECT_EQ(text, QStringLiteral("Bestand ontbreekt"));
  EXPECT_EQ(icon, QMessageBox::Warning);

  env.Set("ZORVIK_SPELLER_NONINTERACTIVE", "1");
  EXPECT_EQ(ui::EnsureApplication(), nullptr);
  ::testing::internal::CaptureStderr();
  platform::ShowMessage(QStringLiteral("Zorvik Speller"), QStringLiteral("geen venster"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Zorvik Speller: geen venster\n");
}

TEST(MessageHandler, AMessageFromAHelperThreadIsShownOnTheApplicationsThread) {
  ScopedEnv env;
  env.Set("ZORVIK_SPELLER_NONINTERACTIVE", "0");
  ASSERT_NE(ui::EnsureApplication(), nullptr);
  std::thread([] {
    platform::ShowMessage(QStringLiteral("Velto Zorvik SpellChecker"), QStringLiteral("elders"));
  }).join();
  QString text;
  QThread* shownOn = nullptr;
  QTimer::singleShot(0, [&] {
    auto* const box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    text = box->text();
    shownOn = box->thread();
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return !text.isEmpty(); }, 2000));
  EXPECT_EQ(text, QStringLiteral("elders"));
  EXPECT_EQ(shownOn, qApp->thread());
}

// The probe's cases are displays of X, Wayland and Qt's other platforms: POSIX systems only.
#ifndef _WIN32
// A host that is not a Qt program: a process of its own with no application object.
struct HeadlessCase {
  const char* Name;
  const char* Platform;          // QT_QPA_PLATFORM for the process
  const char* Display;           // DISPLAY for the process
  const char* Mode;              // what the probe expects: "window", "none", or "core" (no window beside
                                 // the host's own application without widgets)
  const char* Switch = nullptr;  // ZORVIK_SPELLER_NONINTERACTIVE for the process
  bool DisplayGone = false;      // the X display answers the test and is gone when Qt connects
};

void PrintTo(const HeadlessCase& aCase, std::ostream* aOut) { *aOut << aCase.Name; }

class HeadlessHost : public ::testing::TestWithParam<HeadlessCase> {};

TEST_P(HeadlessHost, NeverAbortsAndCountsWithOrWithoutAWindow) {
  const HeadlessCase& c = GetParam();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  env.remove(QStringLiteral("ZORVIK_SPELLER_NONINTERACTIVE"));
  if (c.Platform) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QLatin1String(c.Platform));
  if (c.Display) env.insert(QStringLiteral("DISPLAY"), QLatin1String(c.Display));
  if (c.Switch) env.insert(QStringLiteral("ZORVIK_SPELLER_NONINTERACTIVE"), QLatin1String(c.Switch));
  // Under the leak checker the probe's application (kept to the end by design) holds fontconfig's
  // caches, which the project's suppressions already cover.
  if (!env.contains(QStringLiteral("LSAN_OPTIONS")))
    env.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=" ZV_SOURCE_DIR "/scripts/lsan.supp"));
  QProcess probe;
  probe.setProcessEnvironment(env);
  QStringList arguments{QLatin1String(c.Mode)};
  if (c.DisplayGone) arguments << QStringLiteral("display-gone");
  probe.start(QStringLiteral(ZV_UI_HEADLESS_PROBE), arguments);
  ASSERT_TRUE(probe.waitForFinished(60000)) << "the probe hangs";
  EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << probe.readAllStandardError().constData();
  EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().constData();
  EXPECT_EQ(probe.readAllStandardOutput().trimmed(), QByteArray("ok"));
}

INSTANTIATE_TEST_SUITE_P(
    Environments, HeadlessHost,
    ::testing::Values(HeadlessCase{"NoDisplay", nullptr, nullptr, "none"},
                      HeadlessCase{"BadDisplay", nullptr, ":9876", "none"},
                      HeadlessCase{"BadDisplayForcedXcb", "xcb", ":9876", "none"},
                      HeadlessCase{"DisplayGoneBeforeQtConnects", nullptr, ":9876", "none", nullptr, true},
                      HeadlessCase{"Offscreen", "offscreen", nullptr, "none"},
                      HeadlessCase{"OffscreenOnPurpose", "offscreen", nullptr, "window", "0"},
                      HeadlessCase{"LinuxFramebuffer", "linuxfb", nullptr, "none", "0"},
                      HeadlessCase{"Kms", "eglfs", nullptr, "none"}, HeadlessCase{"Vnc", "vnc", nullptr, "none", "0"},
                      HeadlessCase{"HostWithoutWidgets", "offscreen", nullptr, "core", "0"}),
    [](const auto& info) { return std::string(info.param.Name); });

#endif

}  // namespace
