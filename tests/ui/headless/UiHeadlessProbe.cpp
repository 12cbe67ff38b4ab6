// Stands in for a host that is not a Qt program (no application object exists when the plug-in's
// windows are asked for) or one without widgets (argument "core"). Prints "ok" when the plug-in behaved as expected for
// the environment.
#include "platform/Platform.h"
#include "ui/UProgressDialog.h"
#include "ui/UiApplication.h"

#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

int Fail(const char* aWhat) {
  std::fprintf(stderr, "probe: %s\n", aWhat);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const char* const mode = argc > 1 ? argv[1] : "none";
  const bool expectWindow = std::strcmp(mode, "window") == 0;
  // "core": the host is a Qt program without widgets; its application object must stay its own.
  std::unique_ptr<QCoreApplication> hostApp;
  if (std::strcmp(mode, "core") == 0) hostApp = std::make_unique<QCoreApplication>(argc, argv);
  if (QCoreApplication::instance() != hostApp.get()) return Fail("an application exists before the plug-in asked");
  // "display-gone": the X display answers the plug-in's test but is gone when Qt connects.
  if (argc > 2 && std::strcmp(argv[2], "display-gone") == 0)
    ui::SetXDisplayTestForTesting([](const QByteArray&) { return true; });
  std::uint32_t now = 1000;
  platform::SetTickSourceForTesting([&now] { return now; });

  QApplication* const app = ui::EnsureApplication();
  if ((app != nullptr) != expectWindow) return Fail("wrong decision");
  if (ui::WindowsAllowed() != expectWindow) return Fail("WindowsAllowed disagrees");
  if (ui::EnsureApplication() != app) return Fail("a second application");
  {
    TProgressDialog progress;
    if ((progress.Window() != nullptr) != expectWindow) return Fail("window presence");
    for (int i = 0; i < 100; ++i) {
      now += 100;
      progress.AddSegment();
    }
    for (int i = 0; i < 100; ++i) progress.AddSegmentData(i % 2 == 0, i, i / 2);
    if (progress.SegmentCount() != 100 || progress.SegmentsDone() != 100 || progress.SegmentsWithErrors() != 50)
      return Fail("counting");
    if (expectWindow && !progress.Window()->isVisible()) return Fail("the window did not appear");
  }
  if (hostApp && QCoreApplication::instance() != hostApp.get()) return Fail("the application was replaced");
  if (app && QCoreApplication::instance() != app) return Fail("the application was replaced");
  if (!expectWindow) platform::ShowMessage(QStringLiteral("probe"), QStringLiteral("to standard error"));
  std::puts("ok");
  std::fflush(stdout);
  return 0;
}
