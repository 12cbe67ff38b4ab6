/*
 * Checks the version reader at two levels: on files, through GetFileVersionStrings and
 * GetFileFixedInfo, and on blocks in memory, which TVersionResource::Build makes and Parse and
 * ReadVersionStrings take apart. The file tests read the built plug-in, a prepared object file and
 * small or damaged files written to fresh folders. The tests are independent of each other but for
 * the module's strings, which stay cached for the life of the process, so the last test has to
 * allow for a cache that is already filled.
 */
#include "ui/about/UVersionInfo.h"
#include "platform/Platform.h"
#include "support/TestEnv.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace {

const QString kPlugin = QStringLiteral(ZV_PLUGIN_FILE);

// Least significant byte first on every host: LE32(0x04B00413) gives the bytes 13 04 B0 04.
QByteArray LE32(std::uint32_t aValue) {
  QByteArray b;
  for (int i = 0; i < 4; ++i) b.append(static_cast<char>(aValue >> (8 * i)));
  return b;
}

TEST(VersionInfo, ThePluginCarriesItsVersionStrings) {
  TVersionStrings s;
  ASSERT_TRUE(GetFileVersionStrings(kPlugin, s));
  EXPECT_EQ(s.FileDescription, QStringLiteral("Velto Zorvik Spell Checker (Dutch)"));
  EXPECT_EQ(s.FileVersion, QStringLiteral("2.0.0.2"));
  EXPECT_EQ(s.FileShortVersion, QStringLiteral("2.0"));
  EXPECT_EQ(s.ProductVersion, QStringLiteral("2.0.0.2"));
  EXPECT_EQ(s.CompanyName, QStringLiteral("Velto"));
  EXPECT_EQ(s.OriginalFilename, QStringLiteral("ZorvikQASpellerH_nl_NL" ZV_LIB_SUFFIX));  // queried as OriginalFileName
  EXPECT_EQ(s.InternalName, QStringLiteral("ZorvikQASpellerH_nl_NL"));
  // These two only have to be present, so their wording can change without breaking the test.
  EXPECT_FALSE(s.ProductName.isEmpty());
  EXPECT_FALSE(s.LegalCopyright.isEmpty());
}

TEST(VersionInfo, ThePluginCarriesTheFixedBlock) {
  TFixedFileInfo info{};
  ASSERT_TRUE(GetFileFixedInfo(kPlugin, info));
  EXPECT_EQ(info.dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(info.dwProductVersionMS, (2u << 16) | 0u);
  EXPECT_EQ(info.dwProductVersionLS, (0u << 16) | 2u);
  EXPECT_EQ(info.dwFileVersionMS, 2u << 16);
}

TEST(VersionInfo, FilesWithoutABlockGiveFalseAndEmptyStrings) {
  const QString dir = testenv::FreshDir(QStringLiteral("version"));
  const QString text = dir + QStringLiteral("/plain.txt");
  testenv::WriteFile(text, "no version here");
  const QString elfHeaderOnly = dir + QStringLiteral("/short.so");
  // Sixteen bytes in all: they start like an ELF file but end long before a full ELF header would.
  testenv::WriteFile(elfHeaderOnly, QByteArray("\177ELF\x02\x01\x01", 7) + QByteArray(9, '\0'));
  // The test program itself is an ELF file holding the reader's code, but no block.
  for (const QString& file :
       {text, elfHeaderOnly, dir + QStringLiteral("/missing.so"), QStringLiteral("/proc/self/exe")}) {
    TVersionStrings s;
    // Filled beforehand to show that a failed read empties the strings instead of leaving old
    // ones.
    s.FileVersion = QStringLiteral("stale");
    EXPECT_FALSE(GetFileVersionStrings(file, s)) << file.toStdString();
    EXPECT_TRUE(s.FileVersion.isEmpty());
    TFixedFileInfo info{};
    // The fixed part follows the opposite rule: on failure the caller's struct keeps its value.
    info.dwSignature = 7;
    EXPECT_FALSE(GetFileFixedInfo(file, info));
    EXPECT_EQ(info.dwSignature, 7u);
  }
}

TEST(VersionInfo, StringTableFollowsTheFirstTranslation) {
  // The table's name is the low half of the translation value followed by the high half, so
  // 0x04B00413 selects 041304B0. The second translation selects 040904E4, which is present too:
  // taking the wrong one would show up as 9.9.9.9.
  const QByteArray withTranslation = TVersionResource::Build({
      {QStringLiteral("\\VarFileInfo\\Translation"), LE32(0x04B00413) + LE32(0x04E40409)},
      {QStringLiteral("\\StringFileInfo\\041304B0\\FileVersion"), "1.2.3.4"},
      {QStringLiteral("\\StringFileInfo\\040904E4\\FileVersion"), "9.9.9.9"},
      {QStringLiteral("\\StringFileInfo\\0C0A04E4\\FileVersion"), "0.0"},
  });
  TVersionStrings s;
  auto r = TVersionResource::Parse(withTranslation);
  ASSERT_TRUE(r);
  ReadVersionStrings(*r, s);
  EXPECT_EQ(s.FileVersion, QStringLiteral("1.2.3.4"));
  EXPECT_EQ(s.FileShortVersion, QStringLiteral("1.2"));
  // The chosen table has no such entry, so the field stays empty.
  EXPECT_TRUE(s.CompanyName.isEmpty());

  // Without a translation entry the table is 0C0A04E4.
  const QByteArray without = TVersionResource::Build({
      {QStringLiteral("\\StringFileInfo\\040904E4\\FileVersion"), "9.9.9.9"},
      {QStringLiteral("\\StringFileInfo\\0C0A04E4\\FileVersion"), "3.1.4"},
      {QStringLiteral("\\StringFileInfo\\0c0a04e4\\comments"), "case does not matter"},
  });
  r = TVersionResource::Parse(without);
  ASSERT_TRUE(r);
  TVersionStrings t;
  ReadVersionStrings(*r, t);
  // The 040904E4 table stands first in the block, yet without a translation that order counts for
  // nothing.
  EXPECT_EQ(t.FileVersion, QStringLiteral("3.1.4"));
  EXPECT_EQ(t.Comments, QStringLiteral("case does not matter"));
}

TEST(VersionInfo, FileWithoutTranslationIsReadUnderTheDefaultTable) {
  const QString file = QStringLiteral(ZV_TEST_DATA_DIR "/version/no_translation.o");
  TVersionStrings s;
  ASSERT_TRUE(GetFileVersionStrings(file, s));
  EXPECT_EQ(s.FileVersion, QStringLiteral("1.2"));
  // With no second dot, the short version is the whole text.
  EXPECT_EQ(s.FileShortVersion, QStringLiteral("1.2"));
  EXPECT_TRUE(s.FileDescription.isEmpty());
  TFixedFileInfo info{};
  EXPECT_FALSE(GetFileFixedInfo(file, info));  // a block, but no fixed part
}

TEST(VersionInfo, MalformedBlocksAreRejected) {
  const QByteArray good = TVersionResource::Build({{QStringLiteral("\\"), QByteArray(52, '\0')}});
  ASSERT_TRUE(TVersionResource::Parse(good));
  EXPECT_FALSE(TVersionResource::Parse(QByteArray()));
  // Only the eight bytes of the leading mark differ from the good block, so the mark alone causes
  // the rejection.
  EXPECT_FALSE(TVersionResource::Parse(QByteArray("ZVVRSRC2") + good.mid(8)));
  // Tries each length from 0 to one byte short of the whole, so a length check missing from the
  // parser at some field would show here.
  for (qsizetype cut = 0; cut < good.size(); ++cut) EXPECT_FALSE(TVersionResource::Parse(good.left(cut))) << cut;
}

// Damaged copies of the plug-in (header, section table, names, block) never crash the reader.
TEST(VersionInfo, DamagedFilesAreReadSafely) {
  const QByteArray original = testenv::ReadFile(kPlugin);
  // Keeps the eight-byte read at offset 40 below inside the file.
  ASSERT_GT(original.size(), 64);
  const QString copy = testenv::FreshDir(QStringLiteral("damaged")) + QStringLiteral("/plugin.so");
  const qsizetype block = original.indexOf("ZVVRSRC1");
  ASSERT_GT(block, 0);
  // A fixed seed, so that a failing round can be repeated.
  std::uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (int round = 0; round < 200; ++round) {
    QByteArray damaged = original;
    // A 64-bit ELF header holds the file offset of its section table at byte 40. It is read from
    // the original, since the copy is about to be damaged.
    const qsizetype shoff = qsizetype(qFromLittleEndian<quint64>(original.constData() + 40));
    const qsizetype regions[] = {0, shoff, block, qsizetype(next() % quint32(original.size()))};
    for (int k = 0; k < 8; ++k) {
      const qsizetype at = regions[next() % 4] + qsizetype(next() % 64);
      // A region that starts near the end of the file can reach past it; such a write is dropped.
      if (at < damaged.size()) damaged[at] = char(next());
    }
    // Every tenth round, 20 of the 200, also cuts the file at a random length, which may be 0.
    if (round % 10 == 0) damaged.truncate(qsizetype(next() % quint32(original.size())));
    testenv::WriteFile(copy, damaged);
    TVersionStrings s;
    TFixedFileInfo info{};
    // The results are ignored on purpose: the damage may miss what the reader looks at, so true
    // and false are both right. The test is that the calls return.
    GetFileVersionStrings(copy, s);
    GetFileFixedInfo(copy, info);
  }
}

TEST(VersionInfo, ShortVersionStopsBeforeTheSecondDot) {
  // The first dot belongs to the result, so ".." gives "." and not an empty text.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"2.0.0.2", "2.0"}, {"10.25.1", "10.25"}, {"3.1", "3.1"}, {"7", "7"}, {"", ""}, {"..", "."}};
  for (const auto& c : cases) EXPECT_EQ(ShortVersion(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(VersionInfo, ModuleStringsAreCachedAfterASuccessfulRead) {
  platform::SetModuleFileNameForTesting(testenv::FreshDir(QStringLiteral("nomodule")) + QStringLiteral("/none.so"));
  // The test program is no plug-in: nothing to read, unless an earlier test filled the cache.
  const bool cachedBefore = GetModuleVersionStrings() != nullptr;
  platform::SetModuleFileNameForTesting(QStringLiteral("/proc/self/exe"));
  // A filled cache answers whatever the module's name is, so the null result can be expected only
  // from an empty one.
  if (!cachedBefore) {
    EXPECT_EQ(GetModuleVersionStrings(), nullptr);
  }
  platform::SetModuleFileNameForTesting(kPlugin);
  const TVersionStrings* s = GetModuleVersionStrings();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->FileDescription, QStringLiteral("Velto Zorvik Spell Checker (Dutch)"));
  platform::SetModuleFileNameForTesting(QStringLiteral("/nonexistent"));
  // The same pointer, not just equal strings: the name now leads nowhere, so a second read could
  // not have succeeded.
  EXPECT_EQ(GetModuleVersionStrings(), s);  // cached
  platform::SetModuleFileNameForTesting(QString());
}

}  // namespace
