// The settings store's file as text: the plug-in's own keys read as plain text only, written as
// QSettings writes them, every other line left alone; and hostile stores that a variant reader
// would deserialise without bound.
#include "platform/IniText.h"
#include "platform/Platform.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

using platform::IniTextValue;
using platform::IniWithTextValue;

const QStringView kGroup = u"Speller";
const QStringView kKey = u"AddendumsDir";

TEST(IniText, OnlyAPlainTextOfTheKeyInItsGroupIsTaken) {
  const struct {
    const char* Name;
    QByteArray File;
    std::optional<QString> Value;
  } cases[] = {
      {"plain", "[Speller]\nAddendumsDir=/home/jos/addenda\n", QStringLiteral("/home/jos/addenda")},
      {"blanks and CR LF", "  [ Speller ]\r\n  AddendumsDir  =  /a b  \r\n", QStringLiteral("/a b")},
      {"quoted", "[Speller]\nAddendumsDir=\" /a;b,c=d \"\n", QStringLiteral(" /a;b,c=d ")},
      {"escapes", "[Speller]\nAddendumsDir=/a\\tb\\\\c\\\"d\\x41\\101\n", QStringLiteral("/a\tb\\c\"dAA")},
      {"UTF-8", "[Speller]\nAddendumsDir=/caf\xc3\xa9/\xcf\x88\n", QString::fromUtf8("/caf\xc3\xa9/\xcf\x88")},
      {"a comment after it", "[Speller]\nAddendumsDir=/a ;old\n", QStringLiteral("/a")},
      {"a doubled @", "[Speller]\nAddendumsDir=@@home\n", QStringLiteral("@home")},
      {"the last of two", "[Speller]\nAddendumsDir=/a\n[Other]\n[Speller]\nAddendumsDir=/b\n", QStringLiteral("/b")},
      {"empty", "[Speller]\nAddendumsDir=\n", QString()},
      {"missing", "[Speller]\nOther=/a\n", std::nullopt},
      {"another group", "[Sp]\nAddendumsDir=/a\n[General]\nAddendumsDir=/b\n", std::nullopt},
      {"commented out", "[Speller]\n;AddendumsDir=/a\n", std::nullopt},
      {"a variant", "[Speller]\nAddendumsDir=@Variant(\\0\\0\\0\\n\\0\\0\\0\\0\\x2\\0/\\0\\x61)\n", std::nullopt},
      {"bytes", "[Speller]\nAddendumsDir=@ByteArray(/a)\n", std::nullopt},
      {"a list", "[Speller]\nAddendumsDir=/a, /b\n", std::nullopt},
      {"an escaped @", "[Speller]\nAddendumsDir=\\x40Variant(x)\n", std::nullopt},
      {"no line end", "[Speller]\nAddendumsDir=/a", QStringLiteral("/a")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IniTextValue(c.File, kGroup, kKey), c.Value) << c.Name;
  }
}

// Texts with everything that needs quoting or escaping come back as they were, from our writer and
// from QSettings' own (the stores it wrote before stay valid, and it reads what we write).
TEST(IniText, TextsRoundTripAndAgreeWithQSettings) {
  const QString texts[] = {
      QStringLiteral("/home/jos/addenda"),
      QStringLiteral(" spaced "),
      QStringLiteral("a;b,c=d"),
      QStringLiteral("quote\" back\\slash"),
      QStringLiteral("@at"),
      QStringLiteral("@Variant(x)"),
      QStringLiteral("tab\tnew\nline\x01"
                     "a\x7f"
                     "b"),
      QString::fromUtf8("caf\xc3\xa9 \xcf\x88"),
      QString(),
  };
  for (const QString& text : texts) {
    // A file of its own for each: QSettings keeps what it read of a file while its time and size
    // look unchanged.
    const QString file = testenv::FreshDir(QStringLiteral("ini")) + QStringLiteral("/store.conf");
    const QByteArray ours = IniWithTextValue("[Other]\nKey=1\n", kGroup, kKey, text);
    EXPECT_EQ(IniTextValue(ours, kGroup, kKey), text) << ours.constData();
    testenv::WriteFile(file, ours);
    {
      const QSettings theirs(file, QSettings::IniFormat);
      EXPECT_EQ(theirs.value(QStringLiteral("Speller/AddendumsDir")), QVariant(text)) << ours.constData();
      EXPECT_EQ(theirs.value(QStringLiteral("Other/Key")).toString(), QStringLiteral("1"));
    }
    const QString other = testenv::FreshDir(QStringLiteral("ini")) + QStringLiteral("/store.conf");
    {
      QSettings theirs(other, QSettings::IniFormat);
      theirs.setValue(QStringLiteral("Speller/AddendumsDir"), text);
    }
    const QByteArray written = testenv::ReadFile(other);
    EXPECT_EQ(IniTextValue(written, kGroup, kKey), text) << written.constData();
  }
}

TEST(IniText, WritingChangesOnlyTheKeysLine) {
  const struct {
    const char* Name;
    QByteArray File;
    QByteArray Expected;
  } cases[] = {
      {"no file", "", "[Speller]\nAddendumsDir=/n\n"},
      {"other groups only", "[A]\nx=1", "[A]\nx=1\n\n[Speller]\nAddendumsDir=/n\n"},
      {"replaced in place", "; mine\n[Speller]\r\nAddendumsDir=/old ;c\r\nOther=2\r\n[B]\n",
       "; mine\n[Speller]\r\nAddendumsDir=/n ;c\r\nOther=2\r\n[B]\n"},
      {"added to its group", "[Speller]\nOther=2\n[B]\ny=@Variant(\\0\\0\\0\\t)\n",
       "[Speller]\nOther=2\nAddendumsDir=/n\n[B]\ny=@Variant(\\0\\0\\0\\t)\n"},
      {"further lines of the key go", "[Speller]\nAddendumsDir=/a\nAddendumsDir=/b\n[Speller]\nAddendumsDir=/c\nz=1\n",
       "[Speller]\nAddendumsDir=/n\n[Speller]\nz=1\n"},
      {"a hostile value is replaced", "[Speller]\nAddendumsDir=@Variant(\\0\\0\\0\\t\\0\\x7f\\xff\\xff\\xff)\n",
       "[Speller]\nAddendumsDir=/n\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IniWithTextValue(c.File, kGroup, kKey, QStringLiteral("/n")), c.Expected) << c.Name;
  }
}

#ifndef Q_OS_WIN
// A list nested as deep as the store's size cap allows (a variant reader overflows the stack on
// it), and a list that claims 2^31 entries in a few bytes (a variant reader tries to allocate
// tens of gigabytes for it), in the plug-in's own group: the key counts as absent, the run goes on,
// and a new folder is written over the value.
TEST(IniText, HostileVariantsInTheStoreCountAsAbsent) {
  QByteArray nested = "[Speller]\nAddendumsDir=/kept\nDeep=@Variant(";
  for (int level = 0; level < 55000; ++level) nested += "\\0\\0\\0\\t\\0\\0\\0\\0\\x1";
  nested += ")\n";
  ASSERT_LT(nested.size(), 1024 * 1024);
  const QByteArray huge = "[Speller]\nAddendumsDir=@Variant(\\0\\0\\0\\t\\0\\x7f\\xff\\xff\\xff)\n";
  const QString file = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Velto/Zorvik.conf");
  const struct {
    const char* Name;
    QByteArray File;
    int Fallback;  // what the key reads as: -1 for "/kept"
  } cases[] = {{"deeply nested", nested, -1}, {"a huge claimed size", huge, 7}};
  for (const auto& c : cases) {
    testenv::WriteFile(file, c.File);
    const QVariant read = platform::ReadSetting(kKey.toString(), 7);
    if (c.Fallback < 0) EXPECT_EQ(read.toString(), QStringLiteral("/kept")) << c.Name;
    else EXPECT_EQ(read, QVariant(c.Fallback)) << c.Name;
    EXPECT_EQ(platform::ReadSetting(QStringLiteral("Deep"), 7), QVariant(7)) << c.Name;
    platform::WriteSetting(kKey.toString(), QStringLiteral("/nieuw"));
    EXPECT_EQ(platform::ReadSetting(kKey.toString()).toString(), QStringLiteral("/nieuw")) << c.Name;
  }
  EXPECT_TRUE(testenv::ReadFile(file).startsWith("[Speller]\nAddendumsDir=/nieuw\n"));
  QFile::remove(file);
}
#endif

}  // namespace
