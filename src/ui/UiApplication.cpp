#include "ui/UiApplication.h"

#include "platform/Platform.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QThread>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace ui {
namespace {

QByteArray Env(const char* name) { return qgetenv(name); }

std::function<bool(const QByteArray&)>& XDisplayTest() {
  static std::function<bool(const QByteArray&)> test;
  return test;
}

// Opens and closes a connection to the X display with libX11, loaded on demand so that the
// plug-in does not depend on it. Qt's xcb platform aborts the process when the display does not
// open; this test runs first so that it never gets the chance.
bool XDisplayOpens(const QByteArray& display) {
  if (display.isEmpty()) return false;
  if (XDisplayTest()) return XDisplayTest()(display);
  // Kept loaded: libX11 may leave handlers behind that must not point into an unloaded library.
  static void* const lib = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
  if (!lib) return false;
  using OpenFn = void* (*)(const char*);
  using CloseFn = int (*)(void*);
  const auto open = reinterpret_cast<OpenFn>(::dlsym(lib, "XOpenDisplay"));
  const auto close = reinterpret_cast<CloseFn>(::dlsym(lib, "XCloseDisplay"));
  if (!open || !close) return false;
  void* const connection = open(display.constData());
  if (!connection) return false;
  close(connection);
  return true;
}

// A Wayland compositor listens on a socket named by WAYLAND_DISPLAY, absolute or relative to
// XDG_RUNTIME_DIR; a connection that the socket accepts (or queues) counts as a display.
bool WaylandSocketAccepts(const QByteArray& name) {
  if (name.isEmpty()) return false;
  QByteArray path = name;
  if (!name.startsWith('/')) {
    const QByteArray runtimeDir = Env("XDG_RUNTIME_DIR");
    if (runtimeDir.isEmpty()) return false;
    path = runtimeDir + '/' + name;
  }
  sockaddr_un address{};
  if (path.size() >= static_cast<qsizetype>(sizeof(address.sun_path))) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  const int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  const bool accepted = rc == 0 || errno == EAGAIN || errno == EINPROGRESS;
  ::close(fd);
  return accepted;
}

// Folders in which Qt looks for its platform plug-ins, in its own order.
QStringList PlatformPluginDirs() {
  QStringList dirs;
  const QString platformPath = QFile::decodeName(Env("QT_QPA_PLATFORM_PLUGIN_PATH"));
  if (!platformPath.isEmpty()) dirs << platformPath;
  for (const QString& dir : QFile::decodeName(Env("QT_PLUGIN_PATH")).split(u':', Qt::SkipEmptyParts))
    dirs << dir + QStringLiteral("/platforms");
  dirs << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
  return dirs;
}

// Whether Qt has the plug-in for a platform: without it, QApplication aborts the process.
bool PlatformPluginExists(const QByteArray& platform) {
  const QString file = platform == "wayland" ? QStringLiteral("libqwayland-generic.so")
                                             : QStringLiteral("libq") + QString::fromLatin1(platform) +
                                                   QStringLiteral(".so");
  for (const QString& dir : PlatformPluginDirs())
    if (QFileInfo::exists(dir + u'/' + file)) return true;
  return false;
}

// Whether one QT_QPA_PLATFORM entry ("name" or "name:options") can start here.
bool PlatformUsable(const QByteArray& entry) {
  const qsizetype colon = entry.indexOf(':');
  const QByteArray name = (colon < 0 ? entry : entry.left(colon)).trimmed();
  if (name.isEmpty() || !PlatformPluginExists(name)) return false;
  if (name == "xcb") return XDisplayOpens(Env("DISPLAY"));
  if (name.startsWith("wayland")) return WaylandSocketAccepts(Env("WAYLAND_DISPLAY"));
  return true;  // offscreen, minimal, vnc, linuxfb, eglfs: no display server to ask
}

// Marks Qt's libraries as never to be unloaded, so that the application object that we leave
// behind stays valid when the host unloads the plug-in (and with it the last reference to Qt).
void KeepQtLoaded() {
  for (const void* symbol : {static_cast<const void*>(&QApplication::staticMetaObject),
                             static_cast<const void*>(&QGuiApplication::staticMetaObject),
                             static_cast<const void*>(&QCoreApplication::staticMetaObject)}) {
    Dl_info info{};
    if (::dladdr(symbol, &info) && info.dli_fname) ::dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }
}

}  // namespace

QByteArray ChosenPlatform() {
  const QByteArray requested = Env("QT_QPA_PLATFORM");
  if (!requested.trimmed().isEmpty()) {
    for (const QByteArray& entry : requested.split(';'))
      if (PlatformUsable(entry)) return entry.trimmed();
    return {};
  }
  if (PlatformUsable("xcb")) return "xcb";
  if (PlatformUsable("wayland")) return "wayland";
  return {};
}

bool DisplayAvailable() { return !ChosenPlatform().isEmpty(); }

namespace {

// The decision behind WindowsAllowed. When no application exists yet, aPlatform receives the
// platform that one of ours would start on.
bool Decide(QByteArray& aPlatform) {
  if (Env("ZORVIK_SPELLER_NONINTERACTIVE") == "1") return false;
  if (QCoreApplication::instance()) return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
  aPlatform = ChosenPlatform();
  return !aPlatform.isEmpty();
}

}  // namespace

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
      QMetaObject::invokeMethod(app, [caption, text, kind] { platform::ShowMessage(caption, text, kind); },
                                Qt::QueuedConnection);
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
  KeepQtLoaded();
  // Our own application is never deleted: at process exit Qt's own statics are already gone when
  // a static of ours would delete it, and a host may unload the plug-in while Qt stays. Qt keeps
  // references to argc and argv (and takes the platform option out of argv), so both live with
  // their texts in one heap block rather than in the plug-in's data. The platform is named
  // explicitly: the one that the display test accepted.
  struct TArguments {
    int Count = 3;
    char* Values[4] = {};
    char Program[16] = "ZorvikQASpeller";
    char Option[10] = "-platform";
    char Platform[256] = {};
  };
  auto* const arguments = new TArguments;
  qstrncpy(arguments->Platform, platformName.constData(), sizeof(arguments->Platform));
  arguments->Values[0] = arguments->Program;
  arguments->Values[1] = arguments->Option;
  arguments->Values[2] = arguments->Platform;
  int* const argc = &arguments->Count;
  char** const argv = arguments->Values;
  auto* const app = new QApplication(*argc, argv);
  InstallMessageBoxHandler();
  return app;
}

void SetXDisplayTestForTesting(std::function<bool(const QByteArray&)> test) { XDisplayTest() = std::move(test); }

}  // namespace ui
