// The bundled example project: both forms read cleanly, hold the same segments, and carry each
// misspelling listed in its README exactly once, in the unit the README names.

#include "InputReaders.h"
#include "TextCodec.h"

#include "support/TestEnv.h"

#include <QProcess>
#include <QStringList>
#include <fstream>
#include <set>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

namespace {

const std::string kExamples = ZV_SOURCE_DIR "/examples/";

struct TListed {
  std::string Word, Unit;
};

std::vector<TListed> ListedMisspellings() {
  std::ifstream in(kExamples + "README.md");
  std::stringstream text;
  text << in.rdbuf();
  const std::string readme = text.str();
  const std::regex row(R"(\n\| ([a-z]+) \| [a-z]+ \| `([a-z.]+)` \|)");
  std::vector<TListed> listed;
  for (auto it = std::sregex_iterator(readme.begin(), readme.end(), row); it != std::sregex_iterator(); ++it)
    listed.push_back({(*it)[1], (*it)[2]});
  return listed;
}

std::size_t Occurrences(const std::string& text, const std::string& word) {
  std::size_t n = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

TEST(Examples, BothFormsHoldTheSameSegmentsAndTheListedMisspellings) {
  const qa::TSegments xliff = qa::ReadInputFile(kExamples + "routewijzer.nl.xlf", std::nullopt);
  const qa::TSegments po = qa::ReadInputFile(kExamples + "routewijzer.nl.po", std::nullopt);
  ASSERT_EQ(xliff.size(), 37u);
  ASSERT_EQ(po.size(), xliff.size());

  const std::vector<TListed> listed = ListedMisspellings();
  ASSERT_EQ(listed.size(), 5u);
  for (const TListed& m : listed) {
    SCOPED_TRACE(m.Word);
    std::size_t inXliff = 0, inPo = 0;
    for (std::size_t i = 0; i < xliff.size(); ++i) {
      const std::size_t x = Occurrences(qa::ToUtf8(xliff[i].Target), m.Word);
      inXliff += x;
      inPo += Occurrences(qa::ToUtf8(po[i].Target), m.Word);
      if (x) {
        EXPECT_EQ(xliff[i].Unit, m.Unit);
      }
    }
    EXPECT_EQ(inXliff, 1u);
    EXPECT_EQ(inPo, 1u);
  }
}

// The whole batch check through the real plug-in reports exactly the listed misspellings, once
// per file, and nothing else: every other word of the example is good Dutch, a number, a tag, an
// address or a name the default options keep out.
TEST(Examples, BatchCheckReportsExactlyTheListedMisspellings) {
  QProcess host;
  host.setWorkingDirectory(QString::fromStdString(kExamples));
  host.start(QStringLiteral(ZV_HOST_PROGRAM),
             {QStringLiteral("check"), QStringLiteral("--batch"), QStringLiteral("--format"), QStringLiteral("tsv"),
              QStringLiteral("routewijzer.nl.xlf"), QStringLiteral("routewijzer.nl.po")});
  ASSERT_TRUE(host.waitForFinished(120000));
  EXPECT_EQ(host.exitCode(), 1) << host.readAllStandardError().toStdString();

  std::multiset<std::string> reported;
  const QStringList rows = QString::fromUtf8(host.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  for (const QString& row : rows.mid(1)) {  // after the header row
    const QStringList fields = row.split(u'\t');
    ASSERT_EQ(fields.size(), 8) << row.toStdString();
    reported.insert(fields[0].toStdString() + " " + fields[5].toStdString());
  }
  std::multiset<std::string> expected;
  for (const TListed& m : ListedMisspellings())
    for (const char* file : {"routewijzer.nl.xlf", "routewijzer.nl.po"})
      expected.insert(std::string(file) + " " + m.Word);
  EXPECT_EQ(reported, expected);
}

}  // namespace

namespace {

// The real plug-in behind the host: what the host hands over as code is never reported, words
// with an accelerator are checked whole, addresses in brackets stay whole, and an exclusion set
// for the run applies to that run.
QStringList CheckWithThePlugin(const QStringList& args) {
  QProcess host;
  host.setWorkingDirectory(QStringLiteral(ZV_TEST_DATA_DIR "/host"));
  host.start(QStringLiteral(ZV_HOST_PROGRAM), QStringList{QStringLiteral("check"), QStringLiteral("--batch")} + args);
  EXPECT_TRUE(host.waitForFinished(120000));
  return QString::fromUtf8(host.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

TEST(RealPlugin, CodeIsNeverReportedAndAcceleratedWordsAreCheckedWhole) {
  const QStringList misspellings = {
      QStringLiteral("code.po:14: papiergroote (written \"Papiergroote\")  [msgid \"_Paper size\"]"),
      QStringLiteral("code.po:17: afdrukkken (written \"Af_drukkken\")  [msgid \"_Print\"]")};
  EXPECT_EQ(CheckWithThePlugin({QStringLiteral("code.po"), QStringLiteral("addresses.tsv")}),
            misspellings + QStringList{QStringLiteral("code.po:26: KWRTX  [msgid \"Use KWRTX\"]")});
  EXPECT_EQ(CheckWithThePlugin({QStringLiteral("--exclude=upper-case"), QStringLiteral("code.po")}), misspellings);
  // Without code protection the option and the variable are checked as words.
  const QStringList unprotected = CheckWithThePlugin({QStringLiteral("--no-protect-code"), QStringLiteral("code.po")});
  EXPECT_TRUE(
      unprotected.contains(QStringLiteral("code.po:23: expression  [msgid \"use '--expression' or $MANPATH\"]")))
      << unprotected.join(u'\n').toStdString();
}

}  // namespace
