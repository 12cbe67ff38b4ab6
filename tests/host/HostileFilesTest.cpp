// The real plug-in in zorvik-qa with pipes, devices and huge files planted where it reads: every run
// ends within seconds and reports as if the file were missing.

#include "support/TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// A plug-in folder of its own: links to the built plug-in and its files, so that the files beside
// the plug-in can be replaced one by one.
QString PluginFolderWith(const char* aName, const std::function<void(const QString&)>& aPlant) {
  const QString dir = testenv::FreshDir(QStringLiteral("plugin"));
  const QDir built(QStringLiteral(ZV_PLUGIN_DIR));
  for (const QString& file : built.entryList(QDir::Files))
    if (file != QLatin1String(aName)) QFile::link(built.absoluteFilePath(file), dir + u'/' + file);
  aPlant(dir + u'/' + QLatin1String(aName));
  return dir;
}

struct TRun {
  bool Finished = false;
  int Exit = -1;
  qint64 Millis = 0;
  QByteArray Out, Err;
};

TRun RunBatch(const QString& aPluginDir, const QString& aConfigHome) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), aConfigHome);
  QProcess host;
  host.setProcessEnvironment(env);
  QElapsedTimer timer;
  timer.start();
  host.start(QStringLiteral(ZV_HOST_PROGRAM),
             {QStringLiteral("check"), QStringLiteral("--batch"), QStringLiteral("--plugin"),
              aPluginDir + u'/' + QFileInfo(QStringLiteral(ZV_PLUGIN_FILE)).fileName(),
              QStringLiteral(ZV_SOURCE_DIR "/examples/routewijzer.nl.po")});
  TRun run;
  run.Finished = host.waitForFinished(30000);
  if (!run.Finished) {
    host.kill();
    host.waitForFinished();
  }
  run.Millis = timer.elapsed();
  run.Exit = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
  run.Out = host.readAllStandardOutput();
  run.Err = host.readAllStandardError();
  return run;
}

void Fifo(const QString& aPath) { ASSERT_EQ(::mkfifo(QFile::encodeName(aPath).constData(), 0600), 0); }
void LinkTo(const char* aTarget, const QString& aPath) { ASSERT_TRUE(QFile::link(QLatin1String(aTarget), aPath)); }

TEST(HostileFiles, PipesAndEndlessFilesInPlaceOfTheSpecialWordsAndTheSettingsStore) {
  const QString normalConfig = testenv::FreshDir(QStringLiteral("config"));
  const TRun reference = RunBatch(PluginFolderWith("none", [](const QString&) {}), normalConfig);
  ASSERT_EQ(reference.Exit, 1) << reference.Err.constData();

  struct TCase {
    const char* What;
    const char* File;  // "nl_NL.zvsw" beside the plug-in, or "Zorvik.conf" in the settings store
    std::function<void(const QString&)> Plant;
  };
  const TCase cases[] = {
      {"special words as a pipe", "nl_NL.zvsw", Fifo},
      {"special words as /dev/zero", "nl_NL.zvsw", [](const QString& p) { LinkTo("/dev/zero", p); }},
      {"special words as /dev/urandom", "nl_NL.zvsw", [](const QString& p) { LinkTo("/dev/urandom", p); }},
      {"settings store as a pipe", "Zorvik.conf", Fifo},
      {"settings store as /dev/zero", "Zorvik.conf", [](const QString& p) { LinkTo("/dev/zero", p); }},
  };
  for (const TCase& c : cases) {
    const bool store = QLatin1String(c.File) == QLatin1String("Zorvik.conf");
    const QString config = testenv::FreshDir(QStringLiteral("config"));
    QString plugin;
    if (store) {
      ASSERT_TRUE(QDir().mkpath(config + QStringLiteral("/Velto")));
      c.Plant(config + QStringLiteral("/Velto/Zorvik.conf"));
      plugin = PluginFolderWith("none", [](const QString&) {});
    } else {
      plugin = PluginFolderWith(c.File, c.Plant);
    }
    const TRun run = RunBatch(plugin, config);
    EXPECT_TRUE(run.Finished) << c.What << ": hangs";
    EXPECT_LT(run.Millis, 20000) << c.What;
    EXPECT_EQ(run.Exit, 1) << c.What << ": " << run.Err.constData();
    if (store) {
      EXPECT_EQ(run.Out, reference.Out) << c.What;  // the special words are read as always
    }
  }
}

}  // namespace
