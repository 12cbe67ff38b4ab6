/*
 * Checks the declaration object and the exported functions that answer through it. The exports are
 * given no object: they go through the global DeclareInfo, so each DeclareTest case starts with
 * that pointer null and lets a local TDeclareInfo claim it. Callbacks registered with AddFunction
 * record what reaches them, and the calls run as in a host: begin, segment, results, end. The
 * SegmentInfo tests need no declaration and read a segment record's narrow and wide texts
 * directly.
 */
#include "plugin/UDeclare.h"
#include "model/UZVSpellerClasses.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>

namespace {

// Makes a test declaration the library's one for the duration of a test, and restores the real one.
class DeclareTest : public ::testing::Test {
protected:
  // An earlier declaration keeps its place, so the pointer must be null before a test builds its
  // own; otherwise the exports would answer for the real one.
  void SetUp() override {
    saved = DeclareInfo;
    DeclareInfo = nullptr;
  }
  // Runs after the test body's locals are destroyed, so the test's declaration has already let go
  // of the pointer.
  void TearDown() override { DeclareInfo = saved; }
  TDeclareInfo* saved = nullptr;
};

struct TRecorder {
  std::vector<std::string> calls;
  TQAPluginResult result{};
  TQASegmentInfo lastSegment{};
};

TEST_F(DeclareTest, FirstDeclarationBecomesGlobalAndClearsItOnDestruction) {
  {
    // second is destroyed before first, so a declaration that is not the global one goes away
    // while the pointer is still in use.
    TDeclareInfo first(QStringLiteral("One"), {}, {});
    TDeclareInfo second(QStringLiteral("Two"), {}, {});
    EXPECT_EQ(DeclareInfo, &first);
    EXPECT_EQ(QString::fromUtf16(GetDeclareName()), QStringLiteral("One"));
  }
  EXPECT_EQ(DeclareInfo, nullptr);
  // With no declaration every export answers as for an invalid number.
  EXPECT_EQ(GetDeclareInfo(), nullptr);
  EXPECT_STREQ(GetFunctionName(1), "");
  EXPECT_EQ(GetFirstFunction(), 0);
  EXPECT_EQ(GetNextFunction(), 0);
  EXPECT_EQ(ProcessSegment(1, TQASegmentInfo{}), nullptr);
  SetConfigFile("x");
}

TEST_F(DeclareTest, ConstructionFillsTheRecord) {
  // The field holds 256 units: 255 of the 300 letters are kept and index 255 is the terminator.
  const QString longText(300, u'x');
  TDeclareInfo d(QStringLiteral("Spellcheck"), longText, QStringLiteral("k"));
  EXPECT_EQ(d.Description(), QString(255, u'x'));
  EXPECT_EQ(d.Info()->Description[255], u'\0');
  EXPECT_EQ(d.Keywords(), QStringLiteral("k"));
  EXPECT_FALSE(d.AllowsUnicode());
  EXPECT_FALSE(d.AllowsAnsi());
  EXPECT_EQ(d.Info()->StructVersion, 0);
  EXPECT_EQ(d.CurrentFunc(), 0);
  d.SetAllowsAnsi(true);
  // True is stored as -1, with all 32 bits set, so comparing the field with 1 would fail.
  EXPECT_EQ(d.Info()->AllowsAnsi, -1);
  EXPECT_EQ(d.ConfigFile(),
            QStringLiteral("ZorvikPlugin.Spellcheck.") + qEnvironmentVariable("USER") + QStringLiteral(".xml"));
}

TEST_F(DeclareTest, CutDescriptionKeepsSurrogatePairsWhole) {
  // 254 letters and the pair make 256 units. A cut at 255 would leave half the pair, so both
  // halves go and 254 units remain.
  QString text(254, u'a');
  text += QString::fromUcs4(U"\U0001F600");  // units 254 and 255
  TDeclareInfo d(QStringLiteral("n"), text, {});
  EXPECT_EQ(d.Description(), QString(254, u'a'));
}

TEST_F(DeclareTest, UnknownUserLeavesTheVariableUnexpanded) {
  // The optional outlives the block, so the object is built while USER is unset and its name is
  // read afterwards.
  std::optional<TDeclareInfo> d;
  {
    testenv::ScopedEnv env;
    env.Set("USER", nullptr);
    d.emplace(QStringLiteral("Spellcheck"), QString(), QString());
  }
  EXPECT_EQ(d->ConfigFile(), QStringLiteral("ZorvikPlugin.Spellcheck.%username%.xml"));
}

TEST_F(DeclareTest, SetConfigFileDecodesTheSystemCodePage) {
  TDeclareInfo d(QStringLiteral("n"), {}, {});
  SetConfigFile("C:\\Gebruikers\\Jos\xc3\xa9\\zorvik.xml");  // UTF-8 is the test's code page
  EXPECT_EQ(d.ConfigFile(), QString::fromUtf8("C:\\Gebruikers\\José\\zorvik.xml"));
  SetConfigFile(nullptr);
  EXPECT_TRUE(d.ConfigFile().isEmpty());
}

TEST_F(DeclareTest, DispatchForwardsToTheNumberedFunction) {
  TDeclareInfo d(QStringLiteral("n"), {}, {});
  TRecorder r1, r2;
  // The callbacks hold the recorder by reference, so it must live as long as exports are called.
  // The segment callback returns SegId, which shows that the answer travels back through the
  // export unchanged.
  auto add = [&d](const char* name, TRecorder& r) {
    d.AddFunction(
        name, [&r](void* p) { r.calls.push_back(p ? "begin:p" : "begin"); }, [&r] { r.calls.push_back("end"); },
        [&r](TQASegmentInfo s) -> void* {
          r.calls.push_back("segment");
          r.lastSegment = s;
          return s.SegId;
        },
        [&r] {
          r.calls.push_back("first");
          return &r.result;
        },
        [&r]() -> TQAPluginResult* {
          r.calls.push_back("next");
          return nullptr;
        });
  };
  add("One", r1);
  add("Two", r2);
  EXPECT_STREQ(GetFunctionName(1), "One");
  EXPECT_STREQ(GetFunctionName(2), "Two");
  EXPECT_STREQ(GetFunctionName(3), "");
  // The cursor goes 1, 2, 3; at 3 there is no function, so the answer is 0.
  EXPECT_EQ(GetFirstFunction(), 1);
  EXPECT_EQ(GetNextFunction(), 2);
  EXPECT_EQ(GetNextFunction(), 0);
  EXPECT_EQ(d.CurrentFunc(), 3);  // the cursor stays where it ran out

  int params = 0;
  ProcessBegin(2, &params);
  const TQASegmentInfo seg{"a", "b", u"c", u"d", &params};
  EXPECT_EQ(ProcessSegment(2, seg), &params);
  EXPECT_EQ(GetFirstResult(2), &r2.result);
  EXPECT_EQ(GetNextResult(2), nullptr);
  ProcessEnd(2);
  EXPECT_EQ(r2.calls, (std::vector<std::string>{"begin:p", "segment", "first", "next", "end"}));
  EXPECT_STREQ(r2.lastSegment.Target, "b");
  EXPECT_TRUE(r1.calls.empty());
}

struct TMemberDeclare : TDeclareInfo {
  // The base is complete when the body runs, so AddFunction may already be called with this
  // object.
  TMemberDeclare() : TDeclareInfo(QStringLiteral("m"), {}, {}) {
    AddFunction("M", this, &TMemberDeclare::DoBegin, &TMemberDeclare::DoEnd, &TMemberDeclare::DoSegment,
                &TMemberDeclare::DoFirst, &TMemberDeclare::DoNext);
  }
  void DoBegin(void*) { ++begins; }
  void DoEnd() { ++ends; }
  void* DoSegment(TQASegmentInfo aSegInfo) { return aSegInfo.SegId; }
  TQAPluginResult* DoFirst() { return &result; }
  TQAPluginResult* DoNext() { return nullptr; }
  int begins = 0, ends = 0;
  TQAPluginResult result{};
};

TEST_F(DeclareTest, MemberFunctionsCanBeRegistered) {
  TMemberDeclare d;
  ProcessBegin(1, nullptr);
  int id = 0;
  EXPECT_EQ(ProcessSegment(1, TQASegmentInfo{nullptr, nullptr, nullptr, nullptr, &id}), &id);
  EXPECT_EQ(GetFirstResult(1), &d.result);
  ProcessEnd(1);
  EXPECT_EQ(d.begins, 1);
  EXPECT_EQ(d.ends, 1);
}

TEST_F(DeclareTest, NoExceptionLeavesAnExport) {
  TDeclareInfo d(QStringLiteral("n"), {}, {});
  auto boom = [] { throw std::runtime_error("boom"); };
  // Two of the thrown values, 42 and "text", do not derive from std::exception, so a handler for
  // that type alone would let them out.
  d.AddFunction(
      "Throws", [boom](void*) { boom(); }, [] { throw 42; },
      [boom](TQASegmentInfo) -> void* {
        boom();
        return nullptr;
      },
      []() -> TQAPluginResult* { throw std::bad_alloc(); }, []() -> TQAPluginResult* { throw "text"; });
  EXPECT_NO_THROW(ProcessBegin(1, nullptr));
  EXPECT_EQ(ProcessSegment(1, TQASegmentInfo{}), nullptr);
  EXPECT_EQ(GetFirstResult(1), nullptr);
  EXPECT_EQ(GetNextResult(1), nullptr);
  EXPECT_NO_THROW(ProcessEnd(1));
}

TEST_F(DeclareTest, EmptyCallbackSlotsAreSkipped) {
  TDeclareInfo d(QStringLiteral("n"), {}, {});
  d.AddFunction("Empty", {}, {}, {}, {}, {});
  ProcessBegin(1, nullptr);
  EXPECT_EQ(ProcessSegment(1, TQASegmentInfo{}), nullptr);
  EXPECT_EQ(GetFirstResult(1), nullptr);
  ProcessEnd(1);
  EXPECT_FALSE(d.Function(1)->FGetFunctionName);
}

// ---- The segment record's read operations --------------------------------------------------------

TEST(SegmentInfo, PrefersOneFormAndFallsBackToTheOther) {
  // Each row is tried as source and as target: asString is the wide reader's answer, asAnsi the
  // narrow one's.
  struct Case {
    const char* ansi;
    const char16_t* wide;
    QString asString;
    QByteArray asAnsi;
  };
  const Case cases[] = {
      {"caf\xc3\xa9", u"thé", QStringLiteral("thé"), QByteArray("caf\xc3\xa9")},  // both: each side its own
      {"caf\xc3\xa9", nullptr, QStringLiteral("café"), QByteArray("caf\xc3\xa9")},
      {nullptr, u"thé", QStringLiteral("thé"), QByteArray("th\xc3\xa9")},
      {nullptr, nullptr, QString(), QByteArray()},
      {"", nullptr, QString(), QByteArray()},
  };
  for (const Case& c : cases) {
    const TQASegmentInfo source{c.ansi, nullptr, c.wide, nullptr, nullptr};
    EXPECT_EQ(source.SourceAsString(), c.asString);
    EXPECT_EQ(source.SourceAsAnsiString(), c.asAnsi);
    const TQASegmentInfo target{nullptr, c.ansi, nullptr, c.wide, nullptr};
    EXPECT_EQ(target.TargetAsString(), c.asString);
    EXPECT_EQ(target.TargetAsAnsiString(), c.asAnsi);
    EXPECT_TRUE(target.SourceAsString().isEmpty());
  }
}

TEST(SegmentInfo, SegmentDataCopiesTheTexts) {
  char ansi[] = "bron";
  char16_t wide[] = u"doel";
  int id = 0;
  // One text comes narrow and one wide; had the data kept pointers, the X written below would show
  // up in either.
  const std::unique_ptr<TSegmentData> seg = NewSegmentData(TQASegmentInfo{ansi, nullptr, nullptr, wide, &id});
  ansi[0] = 'X';
  wide[0] = u'X';
  EXPECT_EQ(seg->Id(), &id);
  EXPECT_EQ(seg->Source(), QStringLiteral("bron"));
  EXPECT_EQ(seg->Target(), QStringLiteral("doel"));
}

}  // namespace
