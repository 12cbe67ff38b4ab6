/*
 * Checks the platform layer: conversion between text and encoded bytes, the collator behind the
 * word lists, the user's folders and the settings store. Most conversion tests run a table of
 * cases through one call and print the name of the case on failure. Locale, environment and config
 * file rules are tested outside Windows, the ANSI code page and the registry on Windows. The
 * settings tests share the AddendumsDir key, so each stores its own value before reading it.
 */
#include "platform/CodePage.h"
#include "platform/Platform.h"
#include "platform/Utf16Bytes.h"
#include "support/TestEnv.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <gtest/gtest.h>
#include <string>
#ifdef _WIN32
#include <windows.h>
#endif
#include <optional>

namespace {

// ---- Code pages ----------------------------------------------------------------------------------

TEST(CodePage, EncodesAndDecodesByName) {
  // roundTrips is false where a '?' has replaced something, since the original cannot be read back
  // from it. Some literals are split because a hex escape takes in every hex digit that follows:
  // "\x805" would be one escape, not the euro byte and a '5'.
  const struct Case {
    const char* what;
    std::u16string text;
    std::string encoding;
    QByteArray bytes;
    bool roundTrips;
  } cases[] = {
      {"ASCII in UTF-8", u"huis", "UTF-8", "huis", true},
      {"accents in UTF-8", u"één", "UTF-8", "\xc3\xa9\xc3\xa9n", true},
      {"pair in UTF-8", u"a\U0001F600", "UTF-8", "a\xf0\x9f\x98\x80", true},
      {"euro in 1252", u"€5", "CP1252",
       "\x80"
       "5",
       true},
      {"accent in Latin-1", u"café", "ISO-8859-1", "caf\xe9", true},
      {"unmappable in Latin-1", u"5€", "ISO-8859-1", "5?", false},
      {"unmappable in 1252", u"a\u0103b", "CP1252", "a?b", false},
      {"lone high surrogate",
       u"a\xD800"
       "b",
       "UTF-8", "a?b", false},
      {"lone low surrogate", u"a\xDC00", "UTF-8", "a?", false},
      {"lone high at the end", u"ab\xD83D", "UTF-8", "ab?", false},
      {"empty", u"", "UTF-8", "", true},
  };
  for (const Case& c : cases) {
    // The text is held as UTF-16 units so that a case can contain half a surrogate pair, which
    // must become a single '?' in UTF-8.
    const QString text = QString::fromStdU16String(c.text);
    const QByteArray bytes = platform::ToCodePage(text, c.encoding);
    EXPECT_EQ(bytes, c.bytes) << c.what;
    if (c.roundTrips) {
      EXPECT_EQ(platform::FromCodePage(bytes, c.encoding), text) << c.what;
    }
  }
}

// For example, E2 82 'A' gives two replacements and the letter: E2 lacks its third byte, 82 cannot
// begin a sequence, and 'A' is read normally. Overlong forms, encoded surrogates and values beyond
// U+10FFFF are also replaced byte by byte. In single-byte pages a byte without a character, such
// as 81 in CP1252, gives one U+FFFD.
TEST(CodePage, UndecodableBytesBecomeReplacementCharacters) {
  // One U+FFFD for each byte that begins no valid sequence, the rest read on from the next byte:
  // what iconv gives, which these conversions followed before they read the usual code pages
  // themselves.
  const struct {
    const char* what;
    QByteArray bytes;
    std::string encoding;
    std::u16string text;
  } cases[] = {
      {"invalid byte",
       "a\xff"
       "b",
       "UTF-8", u"a\uFFFDb"},
      {"truncated at the end", "\xc3", "UTF-8", u"\uFFFD"},
      {"truncated pair of three", "\xe2\x82", "UTF-8", u"\uFFFD\uFFFD"},
      {"truncated before a letter",
       "\xe2\x82"
       "A",
       "UTF-8", u"\uFFFD\uFFFDA"},
      {"lone continuation", "\x80", "UTF-8", u"\uFFFD"},
      {"overlong NUL", "\xc0\x80", "UTF-8", u"\uFFFD\uFFFD"},
      {"overlong of three", "\xe0\x80\x80", "UTF-8", u"\uFFFD\uFFFD\uFFFD"},
      {"encoded surrogate", "\xed\xa0\x80", "UTF-8", u"\uFFFD\uFFFD\uFFFD"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", "UTF-8", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"lead byte F5", "\xf5\x80", "UTF-8", u"\uFFFD\uFFFD"},
      {"byte-order mark kept", "\xef\xbb\xbfx", "UTF-8", u"\uFEFFx"},
      {"NUL kept", QByteArray("a\0b", 3), "UTF-8", std::u16string(u"a\0b", 3)},
      {"four bytes: a pair", "\xf0\x9f\x98\x80", "UTF-8", u"\U0001F600"},
      {"name in lower case", "\xe9", "utf8", u"\uFFFD"},
      {"undefined in Latin-3", "\xa5\xe9", "ISO-8859-3", u"\uFFFD\u00E9"},
      {"undefined in 1252", "\x81\x80", "CP1252", u"\uFFFD\u20AC"},
      {"euro in Latin-9", "\xa4", "ISO-8859-15", u"\u20AC"},
      {"KOI8-R", "\xc1", "KOI8-R", u"\u0430"},
      {"unknown: Latin-1", "caf\xe9", "no-such-encoding", u"café"},
  };
  for (const auto& c : cases) {
    // Built from the units and their count, because QString::fromUtf16 would take a leading U+FEFF
    // as a byte-order mark and drop it, and the NUL case needs an explicit length.
    const QString text(reinterpret_cast<const QChar*>(c.text.data()),
                       static_cast<qsizetype>(c.text.size()));  // a BOM kept
    EXPECT_EQ(platform::FromCodePage(c.bytes, c.encoding), text) << c.what;
  }
  // The fallback for an unknown name depends on the direction: decoding takes Latin-1, as the last
  // case of the table shows, but encoding takes UTF-8. Text written under an unknown name
  // therefore does not read back as it was: é becomes C3 A9, which Latin-1 reads as two
  // characters.
  EXPECT_EQ(platform::ToCodePage(u"é", "no-such-encoding"), QByteArray("\xc3\xa9"));  // unknown: UTF-8
  EXPECT_FALSE(platform::IsKnownCodePage("no-such-encoding"));
  EXPECT_TRUE(platform::IsKnownCodePage("CP1252"));
}

#ifndef _WIN32
TEST(CodePage, UnmappableCharactersAsIconvWritesThem) {
  const struct {
    const char* what;
    std::u16string text;
    std::string encoding;
    QByteArray bytes;
  } cases[] = {
      {"a pair in a single-byte page: one '?' per unit", u"a\U0001F600b", "CP1252", "a??b"},
      {"a tag character is dropped", u"a\U000E0041b", "ISO-8859-15", "ab"},
      {"a tag character in UTF-8", u"a\U000E0041b", "UTF-8",
       "a\xf3\xa0\x81\x81"
       "b"},
      {"KOI8-R", u"\u20AC\u0430", "KOI8-R", "?\xc1"},
      {"name in lower case", u"\u20AC", "iso-8859-15", "\xa4"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::ToCodePage(QString::fromStdU16String(c.text), c.encoding), c.bytes) << c.what;
}
#endif

#ifndef _WIN32
TEST(CodePage, SystemCodePageFollowsTheLocale) {
  EXPECT_EQ(platform::SystemCodePage(), "UTF-8");  // the tests pin nl_NL.UTF-8
  EXPECT_EQ(platform::FromSystemCodePage("\xc3\xa9"), QString::fromUtf16(u"é"));
}
#else
TEST(CodePage, SystemCodePageIsTheAnsiCodePage) {
  // GetACP returns the number of the page, so 1252 must appear as "CP1252", a name the conversion
  // functions accept.
  EXPECT_EQ(platform::SystemCodePage(), "CP" + std::to_string(GetACP()));
  EXPECT_TRUE(platform::IsKnownCodePage(platform::SystemCodePage()));
  const QString e = QString::fromUtf16(u"\u00e9");
  EXPECT_EQ(platform::FromSystemCodePage(platform::ToSystemCodePage(e)), e);  // é is in every Latin ANSI page
  EXPECT_EQ(platform::ToCodePage(QString::fromUtf16(u"\u0101"), "CP1252"), QByteArray("?"));  // no best fit: ā is not a
}
#endif

// ---- UTF-16 bytes ----------------------------------------------------------------------------------

TEST(Utf16Bytes, TextFilesAreDecodedByTheirByteOrderMark) {
  const QString e = QString::fromUtf16(u"\u00e9\U0001F600");  // a Latin-1 letter and a surrogate pair
  // Arrays with zero bytes are given a length, as they would otherwise end at the first zero.
  // U+1F600 is the pair D83D DE00, so its bytes are 3D D8 00 DE with the low byte first and D8 3D
  // DE 00 with the high byte first. In the case with five bytes, the 'b' after "a" is half a unit
  // and is dropped.
  const struct {
    const char* name;
    QByteArray bytes;
    QString text;
  } cases[] = {
      {"UTF-8 mark",
       "\xEF\xBB\xBF\xC3\xA9"
       "a",
       QString::fromUtf16(u"\u00e9a")},
      {"UTF-16 LE mark", QByteArray("\xFF\xFE\xE9\x00\x3D\xD8\x00\xDE", 8), e},
      {"UTF-16 BE mark", QByteArray("\xFE\xFF\x00\xE9\xD8\x3D\xDE\x00", 8), e},
      {"odd last byte is dropped",
       QByteArray("\xFF\xFE"
                  "a\x00"
                  "b",
                  5),
       QStringLiteral("a")},
      {"a mark alone", "\xFF\xFE", QString()},
      {"no mark: system code page", "\xC3\xA9", platform::FromSystemCodePage("\xC3\xA9")},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::DecodeMarkedText(c.bytes), c.text) << c.name;
}

TEST(Utf16Bytes, WritesLowByteFirstAndReadsBack) {
  const QString text = QStringLiteral("a") + QChar(0xD800) + QString::fromUtf16(u"\u20ac");  // a lone surrogate stays
  const QByteArray bytes = platform::ToUtf16leBytes(text);
  // Three units give six bytes without a byte-order mark: 0061 as 61 00, the lone D800 as 00 D8
  // and 20AC as AC 20.
  EXPECT_EQ(bytes, QByteArray("a\x00\x00\xD8\xAC\x20", 6));
  EXPECT_EQ(platform::FromUtf16Bytes(bytes), text);
  // With true as second argument the high byte comes first, so 20 AC is U+20AC.
  EXPECT_EQ(platform::DecodeUtf16(std::string("\x20\xAC", 2), true), u"\u20ac");
}

// ---- Collation -----------------------------------------------------------------------------------

// The word lists compare precomputed sort keys: they must order as compare() does, and equal words
// must have equal keys.
TEST(Collation, SortKeysAgreeWithCompare) {
  const QCollator& collator = platform::UserCollator();
  // The words differ in ways a collator may weigh separately: case, accents, a hyphen, a combining
  // accent, a shorter word that begins a longer one, and the empty text.
  const QStringList words{QStringLiteral("huis"),
                          QStringLiteral("Huis"),
                          QStringLiteral("huizen"),
                          QString::fromUtf16(u"\u00e9\u00e9n"),
                          QStringLiteral("een"),
                          QStringLiteral("a"),
                          QStringLiteral("ab"),
                          QStringLiteral("b"),
                          QStringLiteral("zee"),
                          QStringLiteral("co-op"),
                          QStringLiteral("coop"),
                          QString::fromUtf16(u"ca\u0301f\u00e9"),
                          QString()};
  // Only the sign of a comparison has a meaning, and the two ways of comparing may return
  // different sizes, so both are reduced to -1, 0 or 1.
  const auto sign = [](int v) { return (v > 0) - (v < 0); };
  for (const QString& a : words) {
    EXPECT_EQ(collator.sortKey(a).compare(collator.sortKey(QString(a))), 0) << a.toStdString();
    // Each pair is compared in both orders, and each word with itself.
    for (const QString& b : words)
      EXPECT_EQ(sign(collator.sortKey(a).compare(collator.sortKey(b))), sign(collator.compare(a, b)))
          << a.toStdString() << " / " << b.toStdString();
  }
}

// ---- User folders --------------------------------------------------------------------------------

#ifndef _WIN32

TEST(UserFolders, TempPathRules) {
  // An empty optional stands for a variable that is not set, as opposed to one set to an empty
  // text. TMPDIR comes first, then XDG_CACHE_HOME, then .cache under HOME. An empty TMPDIR is
  // passed over like a missing one, "/t" and "/t/" both end in one slash, and with none of the
  // three the path is empty.
  const std::optional<QByteArray> unset;
  const struct Case {
    std::optional<QByteArray> tmp, cache, home;
    QString expected;
  } cases[] = {
      {"/t", "/c", "/h", QStringLiteral("/t/")},          {"/t/", "/c", "/h", QStringLiteral("/t/")},
      {unset, "/c", "/h", QStringLiteral("/c/")},         {"", "/c", "/h", QStringLiteral("/c/")},
      {unset, unset, "/h", QStringLiteral("/h/.cache/")}, {unset, unset, unset, QString()},
  };
  for (const Case& c : cases) {
    // Declared inside the loop, so the variables of one case are set for that case alone.
    testenv::ScopedEnv env;
    env.Set("TMPDIR", c.tmp).Set("XDG_CACHE_HOME", c.cache).Set("HOME", c.home);
    EXPECT_EQ(platform::TempPath(), c.expected);
  }
}

// XDG_DATA_HOME goes before HOME, and with neither the path is empty. Unlike TempPath, the result
// has no slash at the end, so a caller must add one before a file name.
TEST(UserFolders, AppDataPathRules) {
  const std::optional<QByteArray> unset;
  const struct Case {
    std::optional<QByteArray> data, home;
    QString expected;
  } cases[] = {
      {"/d", "/h", QStringLiteral("/d")},
      {unset, "/h", QStringLiteral("/h/.local/share")},
      {unset, unset, QString()},
  };
  for (const Case& c : cases) {
    testenv::ScopedEnv env;
    env.Set("XDG_DATA_HOME", c.data).Set("HOME", c.home);
    EXPECT_EQ(platform::AppDataPath(), c.expected);
  }
}

TEST(UserFolders, UserNameIsTheLoginName) {
  testenv::ScopedEnv env;
  env.Set("USER", "jos");
  EXPECT_EQ(platform::UserName(), QStringLiteral("jos"));
}

// ---- Settings store ------------------------------------------------------------------------------

TEST(SettingsStore, LivesInTheUsersConfigFolder) {
  platform::WriteSetting(QStringLiteral("AddendumsDir"), QStringLiteral("/mijn/addenda"));
  EXPECT_EQ(platform::ReadSetting(QStringLiteral("AddendumsDir")).toString(), QStringLiteral("/mijn/addenda"));
  // A key that is not in the store gives the default passed in.
  EXPECT_EQ(platform::ReadSetting(QStringLiteral("Missing"), 5).toInt(), 5);
  // The file is read directly, because ReadSetting alone would not show where the value went, nor
  // under which group and in what form.
  const QByteArray file =
      testenv::ReadFile(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Velto/Zorvik.conf"));
  EXPECT_TRUE(file.contains("[Speller]")) << file.constData();
  EXPECT_TRUE(file.contains("AddendumsDir=/mijn/addenda")) << file.constData();
}
#else
TEST(UserFolders, TheWindowsFolders) {
  // Takes away a module name that another test may have set, as the last check needs the name of a
  // real file.
  platform::SetModuleFileNameForTesting({});
  // The tests point TMP at a folder of their own.
  EXPECT_TRUE(platform::TempPath().endsWith(u'/'));
  // The canonical forms are compared because TempPath ends in a slash and either path may run
  // through a link.
  EXPECT_EQ(QDir(platform::TempPath()).canonicalPath(), QDir(testenv::Root() + QStringLiteral("/tmp")).canonicalPath());
  EXPECT_TRUE(QDir(platform::AppDataPath()).exists()) << platform::AppDataPath().toStdString();
  EXPECT_FALSE(platform::UserName().isEmpty());
  EXPECT_TRUE(QFileInfo(platform::ModuleFileName()).isFile()) << platform::ModuleFileName().toStdString();
}

TEST(SettingsStore, LivesUnderTheRegistryKey) {
  platform::WriteSetting(QStringLiteral("AddendumsDir"), QStringLiteral("C:/mijn/addenda"));
  EXPECT_EQ(platform::ReadSetting(QStringLiteral("AddendumsDir")).toString(), QStringLiteral("C:/mijn/addenda"));
  EXPECT_EQ(platform::ReadSetting(QStringLiteral("Missing"), 5).toInt(), 5);
  // Opens the registry key with QSettings itself, so the place of the value is checked
  // independently of ReadSetting.
  const QSettings key(QStringLiteral("HKEY_CURRENT_USER\\Software\\Velto\\Zorvik\\Speller"), QSettings::NativeFormat);
  EXPECT_EQ(key.value(QStringLiteral("AddendumsDir")).toString(), QStringLiteral("C:/mijn/addenda"));
}

// A registry text that QSettings would take for a typed value is never decoded: it counts as
// absent, as does a value of another kind; a doubled '@' is the text's own.
TEST(SettingsStore, OnlyPlainTextsAreTakenFromTheRegistry) {
  const wchar_t* const key = L"Software\\Velto\\Zorvik\\Speller";
  // RegSetKeyValueW wants the size in bytes with the closing zero included: "@@at" is five wide
  // characters of two bytes, so 10.
  auto setText = [key](const wchar_t* aText) {
    return RegSetKeyValueW(HKEY_CURRENT_USER, key, L"AddendumsDir", REG_SZ, aText,
                           static_cast<DWORD>((wcslen(aText) + 1) * sizeof(wchar_t)));
  };
  ASSERT_EQ(setText(L"@Variant(\\0\\0\\0\\t\\0\\x7f\\xff\\xff\\xff)"), ERROR_SUCCESS);
  EXPECT_EQ(platform::ReadSetting(QStringLiteral("AddendumsDir"), 7), QVariant(7));
  ASSERT_EQ(setText(L"@@at"), ERROR_SUCCESS);
  EXPECT_EQ(platform::ReadSetting(QStringLiteral("AddendumsDir"), 7), QVariant(QStringLiteral("@at")));
  // The stored number differs from the default of 7, so the check can tell whether a value that is
  // not text was taken or ignored.
  const DWORD number = 5;
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key, L"AddendumsDir", REG_DWORD, &number, sizeof number), ERROR_SUCCESS);
  EXPECT_EQ(platform::ReadSetting(QStringLiteral("AddendumsDir"), 7), QVariant(7));
  // A text that starts with '@' must survive writing and reading, although the reader turns "@@"
  // into "@" and refuses typed values.
  platform::WriteSetting(QStringLiteral("AddendumsDir"), QStringLiteral("@home"));
  EXPECT_EQ(platform::ReadSetting(QStringLiteral("AddendumsDir")), QVariant(QStringLiteral("@home")));
}
#endif

}  // namespace
