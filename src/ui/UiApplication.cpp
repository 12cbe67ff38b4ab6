#include "ui/UiApplication.h"
#include "ui/UiOwnApplication.h"

#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/RunEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <vector>
#include <sys/un.h>
#include <sys/stat.h>
#include <dirent.h>
#include <unistd.h>

namespace ui {
namespace {

QByteArray Env(const char* name) { return qgetenv(name); }

std::function<bool(const QByteArray&)>& XDisplayTest() {
  static std::function<bool(const QByteArray&)> test;
  return test;
}

// ---- Which platforms show windows -------------------------------------------------------------------

enum class TPlatformKind {
  Screen,  // a screen the user sees: the desktop's own window system
  Test,    // windows nobody sees (offscreen, minimal): only when asked for on purpose
  Never,   // framebuffer, KMS and VNC platforms: they abort without their device, take over the
           // console or serve the windows to anyone on the network
};

QByteArray PlatformName(const QByteArray& aEntry) {
  const qsizetype colon = aEntry.indexOf(':');
  return (colon < 0 ? aEntry : aEntry.left(colon)).trimmed().toLower();
}

TPlatformKind KindOf(const QByteArray& aName) {
#if defined(Q_OS_MACOS)
  if (aName == "cocoa") return TPlatformKind::Screen;
#elif defined(Q_OS_WIN)
  if (aName == "windows" || aName == "direct2d") return TPlatformKind::Screen;
#else
  if (aName == "xcb" || aName.startsWith("wayland")) return TPlatformKind::Screen;
#endif
  if (aName == "offscreen" || aName == "minimal") return TPlatformKind::Test;
  return TPlatformKind::Never;
}

// ZORVIK_SPELLER_NONINTERACTIVE=0 asks for windows on purpose, also on platforms nobody sees (the
// tests drive the windows there).
bool WindowsOnPurpose() { return Env(runenv::kNonInteractive) == "0"; }

bool ShowsWindows(const QByteArray& aName) {
  const TPlatformKind kind = KindOf(aName);
  return kind == TPlatformKind::Screen || (kind == TPlatformKind::Test && WindowsOnPurpose());
}

// Says once per process why no window is shown, so that the user of a run without windows knows.
void SayNoWindows(const QByteArray& aWhy) {
  static bool said = false;
  if (said || aWhy.isEmpty()) return;
  said = true;
  // The reason quotes the environment: control characters are shown, never sent to the terminal.
  QByteArray shown;
  for (const char c : aWhy) {
    const auto u = static_cast<unsigned char>(c);
    shown += u < 0x20 || u == 0x7F ? "\\x" + QByteArray::number(u, 16).rightJustified(2, '0') : QByteArray(1, c);
  }
  std::fprintf(stderr, "Zorvik Speller: %s; the check runs without windows.\n", shown.constData());
  std::fflush(stderr);
}

// ---- The X display ------------------------------------------------------------------------------------

// Marks the plug-in as never to be unloaded: a thread of ours is still running its code.
void KeepPluginLoaded() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<const void*>(&KeepPluginLoaded), &info) && info.dli_fname)
    ::dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

// libxcb, loaded on demand so that the plug-in does not depend on it. Unlike libX11 it never ends
// the process when a connection breaks.
struct TXcb {
  using ConnectFn = void* (*)(const char*, int*);
  using HasErrorFn = int (*)(void*);
  using DisconnectFn = void (*)(void*);
  using FileDescriptorFn = int (*)(void*);
  ConnectFn Connect = nullptr;
  HasErrorFn HasError = nullptr;
  DisconnectFn Disconnect = nullptr;
  FileDescriptorFn FileDescriptor = nullptr;  // optional: without it, Qt's start is not watched

  static const TXcb* Get() {
    static const TXcb xcb = [] {
      TXcb x;
      // Kept loaded: the held connection and an abandoned probe thread use it.
      if (void* const lib = ::dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL)) {
        x.Connect = reinterpret_cast<ConnectFn>(::dlsym(lib, "xcb_connect"));
        x.HasError = reinterpret_cast<HasErrorFn>(::dlsym(lib, "xcb_connection_has_error"));
        x.Disconnect = reinterpret_cast<DisconnectFn>(::dlsym(lib, "xcb_disconnect"));
        x.FileDescriptor = reinterpret_cast<FileDescriptorFn>(::dlsym(lib, "xcb_get_file_descriptor"));
      }
      return x;
    }();
    return xcb.Connect && xcb.HasError && xcb.Disconnect ? &xcb : nullptr;
  }
};

// How long an X server may take to answer before the display counts as unusable.
constexpr auto kXAnswerTimeout = std::chrono::seconds(5);

// A connection to the X display, held while our application connects: an X server that resets when
// its last client leaves would otherwise be gone between the test and Qt's own connection, and
// Qt's xcb platform aborts the process when the display does not open.
class TXConnection {
public:
  explicit TXConnection(void* aConnection) : FConnection(aConnection) {}
  ~TXConnection() {
    if (FConnection) TXcb::Get()->Disconnect(FConnection);
  }
  TXConnection(const TXConnection&) = delete;
  TXConnection& operator=(const TXConnection&) = delete;

  // The connection's socket; -1 when unknown.
  int Socket() const {
    const TXcb* const xcb = FConnection ? TXcb::Get() : nullptr;
    return xcb && xcb->FileDescriptor ? xcb->FileDescriptor(FConnection) : -1;
  }

  // Opens the display as Qt will, or nothing when it does not open or does not answer in time. A
  // server that accepts and never answers leaves the probe's thread waiting; it cleans up after
  // itself when the server answers or goes away.
  static std::unique_ptr<TXConnection> Open(const QByteArray& aDisplay) {
    if (aDisplay.isEmpty()) return nullptr;
    if (XDisplayTest()) return XDisplayTest()(aDisplay) ? std::make_unique<TXConnection>(nullptr) : nullptr;
    const TXcb* const xcb = TXcb::Get();
    if (!xcb) {
      qCDebug(platform::lcSpeller) << "Display not tried: libxcb.so.1 did not load";
      return nullptr;
    }
    // A display that did not answer once is not waited for again in this process.
    static QByteArray silentDisplay;
    if (aDisplay == silentDisplay) return nullptr;
    struct TProbe {
      std::mutex Mutex;
      std::condition_variable Answered;
      bool Done = false;
      bool Abandoned = false;
      void* Connection = nullptr;
    };
    const auto probe = std::make_shared<TProbe>();
    try {
      std::thread([probe, xcb, display = aDisplay] {
        void* connection = xcb->Connect(display.constData(), nullptr);
        if (connection && xcb->HasError(connection)) {
          xcb->Disconnect(connection);
          connection = nullptr;
        }
        const std::lock_guard lock(probe->Mutex);
        if (probe->Abandoned) {
          if (connection) xcb->Disconnect(connection);
          return;
        }
        probe->Connection = connection;
        probe->Done = true;
        probe->Answered.notify_all();
      }).detach();
    } catch (const std::system_error& e) {
      qCDebug(platform::lcSpeller) << "Display not tried: no thread:" << QString::fromLocal8Bit(e.what());
      return nullptr;
    }
    std::unique_lock lock(probe->Mutex);
    if (!probe->Answered.wait_for(lock, kXAnswerTimeout, [&probe] { return probe->Done; })) {
      probe->Abandoned = true;
      qCDebug(platform::lcSpeller) << "Display" << QString::fromLocal8Bit(aDisplay) << "did not answer in time";
      silentDisplay = aDisplay;
      KeepPluginLoaded();
      return nullptr;
    }
    if (!probe->Connection)
      qCDebug(platform::lcSpeller) << "Display" << QString::fromLocal8Bit(aDisplay) << "did not open";
    return probe->Connection ? std::make_unique<TXConnection>(probe->Connection) : nullptr;
  }

private:
  void* FConnection;
};

// ---- Qt's own connection to the X display --------------------------------------------------------

// A socket of the process: its descriptor and inode (a descriptor's number may be used again).
struct TSocketId {
  int Fd = -1;
  ino_t Inode = 0;
  bool operator==(const TSocketId&) const = default;
};

// Every socket the process holds open.
std::vector<TSocketId> OpenSockets() {
  std::vector<TSocketId> sockets;
  auto consider = [&sockets](int aFd) {
    struct stat st {};
    if (::fstat(aFd, &st) == 0 && S_ISSOCK(st.st_mode)) sockets.push_back({aFd, st.st_ino});
  };
  if (DIR* const dir = ::opendir("/proc/self/fd")) {
    const int own = ::dirfd(dir);
    while (const dirent* const entry = ::readdir(dir)) {
      char* end = nullptr;
      const long fd = std::strtol(entry->d_name, &end, 10);
      if (end != entry->d_name && *end == '\0' && fd != own) consider(static_cast<int>(fd));
    }
    ::closedir(dir);
  } else {
    const long limit = std::min<long>(::sysconf(_SC_OPEN_MAX), 65536);
    for (int fd = 0; fd < limit; ++fd) consider(fd);
  }
  return sockets;
}

// The address at the other end of a connected socket: the X server's, for a connection to it.
struct TPeer {
  sockaddr_storage Address{};
  socklen_t Length = 0;
  bool Same(const TPeer& aOther) const {
    return Length == aOther.Length && std::memcmp(&Address, &aOther.Address, Length) == 0;
  }
};

std::optional<TPeer> PeerOf(int aFd) {
  TPeer peer;
  peer.Length = sizeof peer.Address;
  if (::getpeername(aFd, reinterpret_cast<sockaddr*>(&peer.Address), &peer.Length) != 0) return std::nullopt;
  peer.Length = std::min<socklen_t>(peer.Length, sizeof peer.Address);
  return peer;
}

// Watches Qt's start on the X display. The display answered our test, but Qt makes connections and
// requests of its own, and xcb waits for every answer without a timeout: a display that stops
// answering then (it answers no later connection, sends garbage, or freezes halfway) would keep
// the host waiting for ever. When Qt has not come up within kXAnswerTimeout, the watch shuts down
// every socket to that display that the process opened since the watch began: Qt's waits end on a
// broken connection, its xcb platform gives up, and Qt falls back to a platform without windows.
class TXStartWatch {
public:
  // Watches the display that aHeld is connected to; nothing is watched without a connection.
  explicit TXStartWatch(const TXConnection* aHeld) {
    const int fd = aHeld ? aHeld->Socket() : -1;
    const std::optional<TPeer> peer = fd >= 0 ? PeerOf(fd) : std::nullopt;
    if (!peer) return;
    FDisplay = *peer;
    FBefore = OpenSockets();
    try {
      FThread = std::thread([this] { Watch(); });
    } catch (const std::system_error&) {
      // No thread to be had: Qt starts unwatched, as before.
    }
  }
  ~TXStartWatch() { Stop(); }
  TXStartWatch(const TXStartWatch&) = delete;
  TXStartWatch& operator=(const TXStartWatch&) = delete;

  // Ends the watch; true when the time ran out and Qt's connection was cut.
  bool Stop() {
    if (FThread.joinable()) {
      {
        const std::lock_guard lock(FMutex);
        FDone = true;
      }
      FWake.notify_all();
      FThread.join();
    }
    return FCut;
  }

private:
  void Watch() {
    std::unique_lock lock(FMutex);
    if (FWake.wait_for(lock, kXAnswerTimeout, [this] { return FDone; })) return;
    for (const TSocketId& socket : OpenSockets()) {
      if (std::find(FBefore.begin(), FBefore.end(), socket) != FBefore.end()) continue;
      const std::optional<TPeer> peer = PeerOf(socket.Fd);
      if (!peer || !peer->Same(FDisplay)) continue;
      ::shutdown(socket.Fd, SHUT_RDWR);
      FCut = true;
    }
  }

  TPeer FDisplay;
  std::vector<TSocketId> FBefore;
  std::mutex FMutex;
  std::condition_variable FWake;
  bool FDone = false;
  bool FCut = false;
  std::thread FThread;
};

// A Wayland compositor listens on a socket named by WAYLAND_DISPLAY, absolute or relative to
// XDG_RUNTIME_DIR; a connection that the socket accepts (or queues) counts as a display. Qt's
// Wayland platform fails without aborting when the compositor is gone by then.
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
  const QString file = platform == "wayland"
                           ? QStringLiteral("libqwayland-generic.so")
                           : QStringLiteral("libq") + QString::fromLatin1(platform) + QStringLiteral(".so");
  for (const QString& dir : PlatformPluginDirs())
    if (QFileInfo::exists(dir + u'/' + file)) return true;
  return false;
}

// The platform an application of ours would start on, with the X connection to hold meanwhile, or
// why there is none.
struct TChoice {
  QByteArray Platform;
  std::unique_ptr<TXConnection> Held;
  QByteArray Why;
};

// Whether one platform ("name" or "name:options") can start here; aWhy says why not.
bool Usable(const QByteArray& aEntry, TChoice& aChoice) {
  const QByteArray name = PlatformName(aEntry);
  if (name.isEmpty()) return false;
  if (!ShowsWindows(name)) {
    aChoice.Why = "the Qt platform \"" + name + "\" shows no window to the user";
    return false;
  }
  if (!PlatformPluginExists(name)) {
    aChoice.Why = "Qt has no platform plug-in \"" + name + "\"";
    return false;
  }
  if (name == "xcb") {
    const QByteArray display = Env("DISPLAY");
    aChoice.Held = TXConnection::Open(display);
    if (!aChoice.Held) {
      aChoice.Why = display.isEmpty() ? QByteArray("no X display is set (DISPLAY)")
                                      : "the X display \"" + display + "\" cannot be opened";
      return false;
    }
  } else if (name.startsWith("wayland") && !WaylandSocketAccepts(Env("WAYLAND_DISPLAY"))) {
    aChoice.Why = "the Wayland display cannot be reached";
    return false;
  }
  aChoice.Platform = aEntry.trimmed();
  return true;
}

TChoice Choose() {
  TChoice choice;
  const QByteArray requested = Env("QT_QPA_PLATFORM");
  if (!requested.trimmed().isEmpty()) {
    for (const QByteArray& entry : requested.split(';'))
      if (Usable(entry, choice)) return choice;
    return choice;
  }
  if (!Env("DISPLAY").isEmpty() && Usable("xcb", choice)) return choice;
  if (!Env("WAYLAND_DISPLAY").isEmpty() && Usable("wayland", choice)) return choice;
  if (choice.Why.isEmpty()) choice.Why = "no display was found";
  return choice;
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

// Set when our own application came up on another platform than the one chosen (Qt fell back):
// its windows would be shown nowhere.
bool& OurApplicationFailed() {
  static bool failed = false;
  return failed;
}

// Whether the application that exists may show windows; aWhy says why not.
bool ExistingApplicationShows(QByteArray& aWhy) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    aWhy = "the host's Qt application cannot show windows";
    return false;
  }
  if (OurApplicationFailed()) return false;
  const QByteArray name = QGuiApplication::platformName().toLatin1().toLower();
  if (ShowsWindows(name)) return true;
  aWhy = "the Qt platform \"" + name + "\" shows no window to the user";
  return false;
}

}  // namespace

QByteArray ChosenPlatform() { return Choose().Platform; }

bool DisplayAvailable() { return !ChosenPlatform().isEmpty(); }

bool WindowsAllowed() {
  if (Env(runenv::kNonInteractive) == "1") return false;
  QByteArray why;
  if (QCoreApplication::instance()) return ExistingApplicationShows(why);
  return DisplayAvailable();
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

namespace {

QApplication* NoWindows(const QByteArray& aWhy) {
  platform::SetMessageHandler({});
  SayNoWindows(aWhy);
  return nullptr;
}

// Creates our own application on the chosen platform. Qt is told to fall back to a platform that
// always starts when the chosen one fails after all (a display gone since it was tested, or one
// that stopped answering while Qt started on it), since a platform that fails with no other to try
// ends the process. Null when the fallback was taken, with the reason in aWhy.
QApplication* CreateApplication(TChoice& aChoice, QByteArray& aWhy) {
  KeepQtLoaded();
  QByteArray platforms = aChoice.Platform;
  for (const char* const fallback : {"offscreen", "minimal"}) {
    if (PlatformName(aChoice.Platform) == fallback) break;
    if (PlatformPluginExists(fallback)) {
      platforms += ';';
      platforms += fallback;
      break;
    }
  }
  TXStartWatch watch(aChoice.Held.get());
  auto* const app = NewOwnApplication(platforms);
  // A connection cut by the watch stays broken: Qt would end the process at its next event, so
  // the application is never used for windows, whatever platform it reports.
  const bool cut = watch.Stop();
  aChoice.Held.reset();  // Qt holds its own connection now
  if (cut) {
    OurApplicationFailed() = true;
    aWhy = "the X display \"" + Env("DISPLAY") + "\" did not answer within " +
           QByteArray::number(std::chrono::seconds(kXAnswerTimeout).count()) + " seconds while Qt started on it";
    return nullptr;
  }
  if (QGuiApplication::platformName().toLatin1().toLower() != PlatformName(aChoice.Platform)) {
    OurApplicationFailed() = true;
    aWhy = "the Qt platform \"" + PlatformName(aChoice.Platform) + "\" did not come up";
    return nullptr;
  }
  return app;
}

}  // namespace

QApplication* EnsureApplication() {
  if (Env(runenv::kNonInteractive) == "1") return NoWindows({});
  if (QCoreApplication::instance()) {
    QByteArray why;
    if (!ExistingApplicationShows(why)) return NoWindows(why);
    InstallMessageBoxHandler();
    return qobject_cast<QApplication*>(QCoreApplication::instance());
  }
  TChoice choice = Choose();
  if (choice.Platform.isEmpty()) return NoWindows(choice.Why);
  QByteArray why;
  QApplication* const app = CreateApplication(choice, why);
  if (!app) return NoWindows(why);
  InstallMessageBoxHandler();
  return app;
}

void SetXDisplayTestForTesting(std::function<bool(const QByteArray&)> test) { XDisplayTest() = std::move(test); }

}  // namespace ui
