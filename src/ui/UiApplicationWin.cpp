// The application object of the plug-in on Windows (UiApplication.cpp is the POSIX one). A
// Windows session always has its desktop, so there is no display server to probe: windows are
// allowed unless the run is non-interactive, the host's own application object is no widget one,
// or the platform is the offscreen one without being asked for.
// Qt is linked statically into the plug-in, with the "windows" and "offscreen" platforms.
#include "ui/UiApplication.h"
#include "ui/UiOwnApplication.h"

#include "platform/Platform.h"
#include "platform/RunEnvironment.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <QtPlugin>

#include <windows.h>

Q_IMPORT_PLUGIN(QWindowsIntegrationPlugin)
Q_IMPORT_PLUGIN(QOffscreenIntegrationPlugin)

namespace ui {
namespace {

QByteArray Env(const char* name) { return qgetenv(name); }

bool Known(const QByteArray& aName) { return aName == "windows" || aName == "offscreen"; }

// The plug-in holds Qt: once it has created the application object it stays loaded until the
// process ends, so that the host's unloading it cannot leave Qt's windows without their code.
void KeepPluginLoaded() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCWSTR>(&KeepPluginLoaded), &module);
}

// The offscreen platform shows windows that no one sees (a modal one would wait for ever): only
// when asked for on purpose (ZORVIK_SPELLER_NONINTERACTIVE=0), as on POSIX systems.
bool Decide(QByteArray& aPlatform) {
  const QByteArray nonInteractive = Env(runenv::kNonInteractive);
  if (nonInteractive == "1") return false;
  const bool onPurpose = nonInteractive == "0";
  const auto seen = [onPurpose](QByteArrayView aName) { return onPurpose || !aName.startsWith("offscreen"); };
  if (QCoreApplication::instance()) {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr &&
           seen(QGuiApplication::platformName().toLatin1());
  }
  aPlatform = ChosenPlatform();
  return !aPlatform.isEmpty() && seen(aPlatform);
}

}  // namespace

QByteArray ChosenPlatform() {
  const QByteArray requested = Env("QT_QPA_PLATFORM");
  if (requested.trimmed().isEmpty()) return "windows";
  for (const QByteArray& entry : requested.split(';')) {
    const qsizetype colon = entry.indexOf(':');
    if (Known((colon < 0 ? entry : entry.left(colon)).trimmed())) return entry.trimmed();
  }
  return {};
}

bool DisplayAvailable() { return !ChosenPlatform().isEmpty(); }

bool WindowsAllowed() {
  QByteArray platform;
  return Decide(platform);
}

void InstallMessageBoxHandler() {
  platform::SetMessageHandler([](const QString& caption, const QString& text, platform::MessageKind kind) {
    // A window may only be shown from the application's thread: a message raised on a helper
    // thread (a background dictionary that fails to open) is shown there once it is free.
    QCoreApplication* const app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
      QMetaObject::invokeMethod(
          app, [caption, text, kind] { platform::ShowMessage(caption, text, kind); }, Qt::QueuedConnection);
      return;
    }
    QMessageBox::Icon icon = QMessageBox::Information;
    if (kind == platform::MessageKind::Warning) icon = QMessageBox::Warning;
    if (kind == platform::MessageKind::Error) icon = QMessageBox::Critical;
    QMessageBox box(icon, caption, text, QMessageBox::Ok);
    box.exec();
  });
}

QApplication* EnsureApplication() {
  QByteArray platformName;
  if (!Decide(platformName)) {
    platform::SetMessageHandler({});
    return nullptr;
  }
  if (auto* const existing = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    InstallMessageBoxHandler();
    return existing;
  }
  KeepPluginLoaded();
  auto* const app = NewOwnApplication(platformName);
  InstallMessageBoxHandler();
  return app;
}

// There is no X display on Windows.
void SetXDisplayTestForTesting(std::function<bool(const QByteArray&)>) {}

}  // namespace ui
