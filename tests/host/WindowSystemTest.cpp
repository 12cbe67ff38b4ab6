// The real plug-in in zorvik-qa, a host without Qt, under every window system the environment may
// name: the run never aborts or hangs the host. Where no window can be shown the run is a batch run
// (every unknown word reported) with one line on standard error saying why.

#include "support/TestEnv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <arpa/inet.h>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

const QString kExample = QStringLiteral(ZV_SOURCE_DIR "/examples/routewijzer.nl.po");

struct TRun {
  bool Finished = false;
  bool Crashed = false;
  int Exit = -1;
  qint64 Millis = 0;
  QByteArray Out, Err;
};

// Runs an interactive check (no --batch) of the example with the given environment changes; a
// nullptr value removes the variable.
TRun RunHost(const std::vector<std::pair<const char*, const char*>>& aEnv, int aTimeoutMs = 30000) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "ZORVIK_SPELLER_NONINTERACTIVE"})
    env.remove(QLatin1String(name));
  for (const auto& [name, value] : aEnv) {
    if (value) env.insert(QLatin1String(name), QLatin1String(value));
    else env.remove(QLatin1String(name));
  }
  QProcess host;
  host.setProcessEnvironment(env);
  QElapsedTimer timer;
  timer.start();
  host.start(QStringLiteral(ZV_HOST_PROGRAM),
             {QStringLiteral("check"), QStringLiteral("--plugin"), QStringLiteral(ZV_PLUGIN_FILE), kExample});
  TRun run;
  run.Finished = host.waitForFinished(aTimeoutMs);
  if (!run.Finished) {
    host.kill();
    host.waitForFinished();
  }
  run.Millis = timer.elapsed();
  run.Crashed = host.exitStatus() == QProcess::CrashExit;
  run.Exit = host.exitCode();
  run.Out = host.readAllStandardOutput();
  run.Err = host.readAllStandardError();
  return run;
}

// The run ended on its own, quickly, as a batch run: results on standard output (exit 1) and the
// one line that says why no window was shown.
void ExpectBatchRun(const TRun& aRun, const char* aWhat) {
  EXPECT_TRUE(aRun.Finished) << aWhat << ": hangs";
  EXPECT_FALSE(aRun.Crashed) << aWhat << ": " << aRun.Err.constData();
  EXPECT_EQ(aRun.Exit, 1) << aWhat << ": " << aRun.Err.constData();
  EXPECT_LT(aRun.Millis, 20000) << aWhat;
  EXPECT_TRUE(aRun.Out.contains("routewijzer.nl.po:")) << aWhat << ": " << aRun.Out.constData();
  EXPECT_EQ(aRun.Err.count("the check runs without windows"), 1) << aWhat << ": " << aRun.Err.constData();
}

TEST(WindowSystem, PlatformsWithoutAScreenTheUserSeesGiveABatchRun) {
  struct TCase {
    const char* Platform;
    const char* Switch;  // ZORVIK_SPELLER_NONINTERACTIVE
  };
  // linuxfb and eglfs abort without their device, vnc serves the review to the network, and the
  // review on offscreen or minimal would wait for a user who cannot see it.
  const TCase cases[] = {{"linuxfb", nullptr}, {"linuxfb", "0"},     {"eglfs", nullptr},         {"eglfs", "0"},
                         {"vnc", nullptr},     {"vnc", "0"},         {"offscreen", nullptr},     {"minimal", nullptr},
                         {"xcb", nullptr},     {"wayland", nullptr}, {"nosuchplatform", nullptr}};
  for (const TCase& c : cases) {
    const std::string what = std::string(c.Platform) + (c.Switch ? " (windows on purpose)" : "");
    ExpectBatchRun(RunHost({{"QT_QPA_PLATFORM", c.Platform}, {"ZORVIK_SPELLER_NONINTERACTIVE", c.Switch}}),
                   what.c_str());
  }
}

TEST(WindowSystem, SwitchedOffWindowsSayNothing) {
  const TRun run = RunHost({{"QT_QPA_PLATFORM", "linuxfb"}, {"ZORVIK_SPELLER_NONINTERACTIVE", "1"}});
  EXPECT_EQ(run.Exit, 1) << run.Err.constData();
  EXPECT_FALSE(run.Err.contains("without windows")) << run.Err.constData();
}

// Listens on the loopback port of the first free X display number in [aFirst, aLast); the display
// number, or -1 when none is free. aSocket is the listening socket either way (closed by the caller).
int ListenOnFreeXDisplay(int aFirst, int aLast, int& aSocket) {
  aSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int yes = 1;
  ::setsockopt(aSocket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  for (int display = aFirst; display < aLast; ++display) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(6000 + display));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(aSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
      return ::listen(aSocket, 16) == 0 ? display : -1;
  }
  return -1;
}

// An X display on a TCP port that accepts every connection and closes it at once (or, when
// aSilent, keeps it open without ever answering).
class FakeXServer {
public:
  explicit FakeXServer(bool aSilent) : FSilent(aSilent) {
    FDisplay = ListenOnFreeXDisplay(40, 100, FSocket);
    if (FDisplay < 0) {
      ADD_FAILURE() << "no free port for a fake X display";
      return;
    }
    FThread = std::thread([this] { Serve(); });
  }
  ~FakeXServer() {
    FStop = true;
    if (FThread.joinable()) FThread.join();
    for (const int fd : FHeld) ::close(fd);
    ::close(FSocket);
  }
  QByteArray Display() const { return "127.0.0.1:" + QByteArray::number(FDisplay); }

private:
  void Serve() {
    while (!FStop) {
      pollfd p{FSocket, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      const int client = ::accept4(FSocket, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      if (FSilent) FHeld.push_back(client);
      else ::close(client);
    }
  }

  bool FSilent;
  int FSocket = -1;
  int FDisplay = -1;
  std::atomic<bool> FStop{false};
  std::thread FThread;
  std::vector<int> FHeld;
};

TEST(WindowSystem, ADisplayThatAcceptsAndClosesGivesABatchRun) {
  const FakeXServer server(false);
  const QByteArray display = server.Display();
  ExpectBatchRun(RunHost({{"DISPLAY", display.constData()}}), "DISPLAY only");
  ExpectBatchRun(RunHost({{"DISPLAY", display.constData()}, {"QT_QPA_PLATFORM", "xcb"}}), "xcb");
}

TEST(WindowSystem, ADisplayThatNeverAnswersIsGivenUpOnceWithinSeconds) {
  const FakeXServer server(true);
  const QByteArray display = server.Display();
  const TRun run = RunHost({{"DISPLAY", display.constData()}});
  ExpectBatchRun(run, "silent display");
  EXPECT_LT(run.Millis, 9000) << "waited for the silent display more than once";
}

// A real X server of its own: Xvfb on a free display number, ending with its last client.
struct TXvfb {
  pid_t Pid = -1;
  QByteArray Display;  // ":N", empty when it did not start
};

TXvfb StartXvfb(const QByteArray& aProgram) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t server = ::fork();
  if (server == 0) {
    ::close(fds[0]);
    const QByteArray fd = QByteArray::number(fds[1]);
    ::execl(aProgram.constData(), "Xvfb", "-displayfd", fd.constData(), "-terminate", "-nolisten", "tcp", "-screen",
            "0", "640x480x24", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  char number[16] = {};
  ssize_t got = 0;
  for (ssize_t n; got < 15 && (n = ::read(fds[0], number + got, 1)) > 0 && number[got] != '\n';) got += n;
  ::close(fds[0]);
  TXvfb xvfb;
  xvfb.Pid = server;
  if (got > 0) xvfb.Display = ':' + QByteArray(number, got).trimmed();
  return xvfb;
}

// A real X server that ends when its last client leaves, as one started for a single program does.
// The plug-in's test of the display must not let it end before Qt has connected (Qt aborts when its
// display does not open). When the server dies during the review, Qt itself ends the process with
// exit status 1: the host ends quickly and without a crash.
TEST(WindowSystem, AnXServerThatEndsWithItsLastClientCarriesTheReviewUntilItDies) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  if (program.isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
  for (int round = 0; round < 3; ++round) {
    const TXvfb xvfb = StartXvfb(QFile::encodeName(program));
    ASSERT_FALSE(xvfb.Display.isEmpty()) << "Xvfb did not start";
    const pid_t server = xvfb.Pid;
    const QByteArray display = xvfb.Display;

    std::thread killer([server] {
      std::this_thread::sleep_for(std::chrono::seconds(4));
      ::kill(server, SIGTERM);
    });
    // Under the leak checker, Qt's exit while its threads still run makes the checker itself fail
    // at exit; the leaks of such an end mean nothing.
    const QByteArray sanitizerOptions = qgetenv("ASAN_OPTIONS") + ":detect_leaks=0";
    const bool sanitized = qgetenv("ZV_SANITIZED") == "ON";
    const TRun run = RunHost(
        {{"DISPLAY", display.constData()}, {"ASAN_OPTIONS", sanitized ? sanitizerOptions.constData() : nullptr}});
    killer.join();
    ::waitpid(server, nullptr, 0);
    EXPECT_TRUE(run.Finished) << "hangs";
    EXPECT_FALSE(run.Crashed) << run.Err.constData();
    EXPECT_LT(run.Millis, 20000);
    // The review was up (Qt's own words when the server went away), not a batch run.
    EXPECT_FALSE(run.Err.contains("without windows")) << run.Err.constData();
    EXPECT_EQ(run.Exit, 1) << run.Err.constData();
  }
}

// Relays the first connection to a real X server, so that the plug-in's test of the display is
// answered, and misbehaves on every later one: Qt's own connection.
class MisbehavingXRelay {
public:
  enum class TLater {
    Unanswered,  // accepted, never answered
    Garbage,     // 4 KB that begin like a setup answer and announce far more
    Freezes,     // relayed until 20 KB have come back, then nothing more either way
  };

  MisbehavingXRelay(const QByteArray& aRealDisplay, TLater aLater) : FReal(aRealDisplay.mid(1)), FLater(aLater) {
    FDisplay = ListenOnFreeXDisplay(140, 200, FSocket);
    if (FDisplay < 0) {
      ADD_FAILURE() << "no free port for a relayed X display";
      return;
    }
    FServe = std::thread([this] { Serve(); });
  }
  ~MisbehavingXRelay() {
    FStop = true;
    if (FServe.joinable()) FServe.join();
    for (std::thread& t : FRelays) t.join();
    for (const int fd : FHeld) ::close(fd);
    ::close(FSocket);
  }
  QByteArray Display() const { return "127.0.0.1:" + QByteArray::number(FDisplay); }

private:
  void Serve() {
    for (int connections = 0; !FStop;) {
      pollfd p{FSocket, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      const int client = ::accept4(FSocket, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      if (++connections == 1 || FLater == TLater::Freezes) {
        FRelays.emplace_back([this, client, first = connections == 1] { Relay(client, first ? -1 : 20 * 1024); });
        continue;
      }
      if (FLater == TLater::Garbage) {
        QByteArray garbage(4096, '\xA5');
        garbage[0] = 1;  // "success", and a length of 0xA5A5 words
        (void)!::write(client, garbage.constData(), static_cast<size_t>(garbage.size()));
      }
      FHeld.push_back(client);
    }
  }

  // Copies both ways between the client and the real server until aLimit bytes (-1: no limit)
  // have gone to the client; then holds both ends without a word until the relay ends.
  void Relay(int aClient, qint64 aLimit) {
    const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = "/tmp/.X11-unix/X" + FReal;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    if (::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(server);
      ::close(aClient);
      return;
    }
    qint64 toClient = 0;
    char buffer[4096];
    while (!FStop) {
      pollfd p[2] = {{aClient, POLLIN, 0}, {server, POLLIN, 0}};
      const bool frozen = aLimit >= 0 && toClient >= aLimit;
      if (::poll(p, frozen ? 0 : 2, 100) <= 0) {
        if (frozen) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        continue;
      }
      if (p[0].revents & (POLLIN | POLLHUP)) {
        const ssize_t n = ::read(aClient, buffer, sizeof buffer);
        if (n <= 0 || ::write(server, buffer, static_cast<size_t>(n)) != n) break;
      }
      if (p[1].revents & (POLLIN | POLLHUP)) {
        ssize_t n =
            ::read(server, buffer, aLimit >= 0 ? std::min<qint64>(sizeof buffer, aLimit - toClient) : sizeof buffer);
        if (n <= 0 || ::write(aClient, buffer, static_cast<size_t>(n)) != n) break;
        toClient += n;
      }
    }
    ::close(server);
    ::close(aClient);
  }

  QByteArray FReal;  // the real display's number
  TLater FLater;
  int FSocket = -1;
  int FDisplay = -1;
  std::atomic<bool> FStop{false};
  std::thread FServe;
  std::vector<std::thread> FRelays;  // started and owned by FServe until it ends
  std::vector<int> FHeld;
};

// Qt's own connection waits for every answer without a timeout: a display that answers the
// plug-in's test and then stalls Qt gives a batch run after a few seconds, not a host that waits
// for ever.
TEST(WindowSystem, ADisplayThatStallsQtsOwnConnectionGivesABatchRunWithinSeconds) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  if (program.isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
  using TLater = MisbehavingXRelay::TLater;
  const std::pair<TLater, const char*> cases[] = {{TLater::Unanswered, "later connections unanswered"},
                                                  {TLater::Garbage, "garbage for Qt"},
                                                  {TLater::Freezes, "frozen after 20 KB"}};
  for (const auto& [later, what] : cases) {
    const TXvfb xvfb = StartXvfb(QFile::encodeName(program));
    ASSERT_FALSE(xvfb.Display.isEmpty()) << "Xvfb did not start";
    TRun run;
    {
      const MisbehavingXRelay relay(xvfb.Display, later);
      run = RunHost({{"DISPLAY", relay.Display().constData()}});
    }
    ::kill(xvfb.Pid, SIGTERM);
    ::waitpid(xvfb.Pid, nullptr, 0);
    ExpectBatchRun(run, what);
    EXPECT_LT(run.Millis, 15000) << what;
    EXPECT_TRUE(run.Err.contains("did not answer within 5 seconds while Qt started on it"))
        << what << ": " << run.Err.constData();
  }
}

}  // namespace
