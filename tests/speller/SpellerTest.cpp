// The speller check against the real Dutch dictionary: each exclusion option, abbreviations, runs
// of words and symbols, special words and addenda, and the similar-source skip.
#include "lang/UHunSpell.h"
#include "lang/USegment.h"
#include "platform/Platform.h"
#include "lang/UTextScan.h"
#include "speller/UAddendumFiles.h"
#include "speller/USpellerSpanish.h"
#include "support/TestEnv.h"

#include <QFile>
#include <thread>
#include <gtest/gtest.h>
#include <vector>

namespace {

using O = TZVSpellerOption;

// A plug-in folder of its own: links to the real library and dictionary, and a special-words file.
QString MakePluginFolder(const QByteArray& aSpecialWords) {
  const QString dir = testenv::FreshDir(QStringLiteral("plugin"));
  for (const char* name : {"libhunspell" ZV_LIB_SUFFIX, "nl_NL.aff", "nl_NL.dic"})
    testenv::LinkOrCopy(QStringLiteral(ZV_PLUGIN_DIR "/") + QLatin1String(name), dir + u'/' + QLatin1String(name));
  if (!aSpecialWords.isNull()) testenv::WriteFile(dir + QStringLiteral("/nl_NL.zvsw"), aSpecialWords);
  platform::SetModuleFileNameForTesting(dir + QStringLiteral("/ZorvikQASpellerH_nl_NL" ZV_LIB_SUFFIX));
  return dir;
}

struct TResult {
  int result = -1;
  int total = -1;
  QStringList reported;
};

// Collects the messages shown while it lives, and restores the plug-in folder afterwards.
struct TScope {
  std::vector<QString> messages;
  TScope() {
    platform::SetMessageHandler(
        [this](const QString&, const QString& text, platform::MessageKind) { messages.push_back(text); });
  }
  ~TScope() {
    platform::SetMessageHandler({});
    platform::SetModuleFileNameForTesting({});
  }
};

TResult RunCheck(TSpellerSpanish& aSpeller, const QString& aSource, const QString& aTarget,
                 TZVSpellerOptions aOptions) {
  TResult r;
  r.total = 12345;  // set, not added to
  r.result = aSpeller.Check(aSource, aTarget, aOptions, r.total, [&](const QString& w) { r.reported << w; });
  return r;
}

class SpellerTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform::SetMessageHandler(
        [this](const QString&, const QString& text, platform::MessageKind) { messages << text; });
    MakePluginFolder(QByteArray());
    speller = std::make_unique<TSpellerSpanish>();
  }
  void TearDown() override {
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    platform::SetMessageHandler({});
    platform::SetModuleFileNameForTesting({});
  }
  TResult Run(const QString& aSource, const QString& aTarget, TZVSpellerOptions aOptions = {}) {
    return RunCheck(*speller, aSource, aTarget, aOptions);
  }
  QStringList messages;
  std::unique_ptr<TSpellerSpanish> speller;
};

TEST_F(SpellerTest, ReportsEachUnknownOccurrenceInTextOrder) {
  EXPECT_TRUE(speller->Enabled());
  const TResult r = Run(QString(), QStringLiteral("Het brelox huis en de brelox fiets."));
  EXPECT_EQ(r.reported, (QStringList{QStringLiteral("brelox"), QStringLiteral("brelox")}));
  EXPECT_EQ(r.result, 2);
  EXPECT_EQ(r.total, 7);

  const TResult empty = Run(QStringLiteral("x"), QString());
  EXPECT_EQ(empty.result, 0);
  EXPECT_EQ(empty.total, 0);

  // Both forms of Check agree.
  const TSegmentData segment(nullptr, QString(), QStringLiteral("een brelox"));
  int total = 0;
  QStringList words;
  EXPECT_EQ(speller->Check(segment, {}, total, [&](const QString& w) { words << w; }), 1);
  EXPECT_EQ(total, 2);
  EXPECT_EQ(words, QStringList{QStringLiteral("brelox")});
}

TEST_F(SpellerTest, WordsAreLookedUpAsWrittenThenInLowerCase) {
  // "PDF" is unknown as written, "pdf" is a word; "Amsterdam" is known only capitalised.
  EXPECT_EQ(Run({}, QStringLiteral("Het PDF uit Amsterdam")).result, 0);
  EXPECT_EQ(Run({}, QStringLiteral("uit amsterdam")).reported, QStringList{QStringLiteral("amsterdam")});
}

// Only a word in capitals, or with only its first letter a capital, is also known by its lower-case
// form: a capital among small letters is a misspelling.
TEST_F(SpellerTest, ACapitalInsideAWordIsAMisspelling) {
  struct Case {
    const char* target;
    QStringList reported;
  };
  for (const Case& c : {
           Case{"AANTAl", {"AANTAl"}},
           Case{"de gebruIker", {"gebruIker"}},
           Case{"FOUt", {"FOUt"}},
           Case{"HuIs", {"HuIs"}},
           Case{"Eén keer", {}},  // the capitalised "één"
           Case{"EÉN keer", {}},
           Case{"iPhone, IJsland", {}},  // as written
           // A placeholder in capitals with a Dutch ending, whose capitals are a word.
           Case{"de BESTANDen of ARGUMENTen", {}},
       }) {
    EXPECT_EQ(Run({}, QString::fromUtf8(c.target)).reported, c.reported) << c.target;
  }
  // The mixed-case option still accepts the word where the source holds it.
  EXPECT_EQ(Run(QStringLiteral("AANTAl"), QStringLiteral("het AANTAl"), {O::CZvsoExcludeMixedCase}).result, 0);
}

TEST_F(SpellerTest, SimilarSourceSkipsTheSegment) {
  const TZVSpellerOptions similar{O::CZvsoExcludeSegmentsWithSimilarSource};
  struct Case {
    QString source, target;
    int result;
  };
  for (const Case& c : {Case{QStringLiteral("Brelox kost 10.00"), QStringLiteral("Brelox kost 10,00"), 0},
                        Case{QStringLiteral("Brelox"), QStringLiteral("Brelox  "), 0},
                        Case{QStringLiteral("brelox prijs"), QStringLiteral("brelox Prijs"), 1},
                        Case{QStringLiteral("brelox"), QStringLiteral("brelox huis"), 1}}) {
    const TResult r = Run(c.source, c.target, similar);
    EXPECT_EQ(r.result, c.result) << c.target.toStdString();
    if (c.result == 0) {
      EXPECT_EQ(r.total, 0) << c.target.toStdString();
    }
  }
  EXPECT_EQ(Run(QStringLiteral("Brelox kost 10.00"), QStringLiteral("Brelox kost 10,00")).result, 1)
      << "without the option the segment is checked";
}

TEST_F(SpellerTest, WordsWithDigits) {
  const QString target = QStringLiteral("test Word2 huis");
  const TResult excluded = Run({}, target, {O::CZvsoExcludeWordsWithNumbers});
  EXPECT_EQ(excluded.total, 2);
  EXPECT_EQ(excluded.result, 0);
  const TResult checked = Run({}, target);
  EXPECT_EQ(checked.total, 3);
  EXPECT_EQ(checked.reported, QStringList{QStringLiteral("Word2")});
  EXPECT_EQ(Run({}, QStringLiteral("een 3D film")).result, 0) << "a known word with a digit";
}

TEST_F(SpellerTest, MixedCaseWordsFoundInTheSource) {
  const TZVSpellerOptions mixed{O::CZvsoExcludeMixedCase};
  struct Case {
    const char* source;
    const char* target;
    int result;
  };
  for (const Case& c : {
           Case{"We love Brelox", "Het Brelox huis", 0},
           Case{"We love Brelox", "Brelox is goed", 0},       // first in the target, not in the source
           Case{"Brelox is good", "Het Brelox huis", 0},      // first in the source, not in the target
           Case{"Brelox is good", "Brelox is goed", 1},       // first in both: a sentence start
           Case{"Brelox, yes, Brelox", "Brelox is goed", 1},  // the first whole occurrence decides
           Case{"Breloxen or Brelox", "Brelox is goed", 0},   // first whole occurrence not at the start
           Case{"McBrelox is good", "McBrelox is goed", 0},
           Case{"Breloxen is good", "Het Brelox huis", 1},  // not a whole word in the source
           Case{"brelox is good", "Het Brelox huis", 1},    // case-sensitive
       }) {
    EXPECT_EQ(Run(QString::fromUtf8(c.source), QString::fromUtf8(c.target), mixed).result, c.result)
        << c.source << " / " << c.target;
  }
  EXPECT_EQ(Run(QStringLiteral("We love Brelox"), QStringLiteral("Het Brelox huis")).result, 1) << "option off";
}

TEST_F(SpellerTest, UppercaseWords) {
  struct Case {
    TZVSpellerOptions options;
    const char* source;
    int result;
  };
  const QString target = QStringLiteral("het XQV verdrag");
  for (const Case& c : {
           Case{{}, "het XQV-verdrag", 1},
           Case{{O::CZvsoExcludeUppercaseWords}, "", 0},
           Case{{O::CZvsoExcludeUppercaseWords, O::CZvsoExcludeUppercaseWordsInSource}, "", 0},
           Case{{O::CZvsoExcludeUppercaseWordsInSource}, "het XQV-verdrag", 0},
           Case{{O::CZvsoExcludeUppercaseWordsInSource}, "de XQVS", 1},
           Case{{O::CZvsoExcludeUppercaseWordsInSource}, "(XQV)", 0},
       }) {
    EXPECT_EQ(Run(QString::fromUtf8(c.source), target, c.options).result, c.result)
        << int(c.options.ToByte()) << " " << c.source;
  }
}

TEST_F(SpellerTest, Abbreviations) {
  const TResult unknown = Run({}, QStringLiteral("zie xyzq. een"));
  EXPECT_EQ(unknown.reported, QStringList{QStringLiteral("xyzq.")});
  EXPECT_EQ(unknown.total, 3);
  const TResult accepted = Run({}, QStringLiteral("zie xyzq. een"), {O::CZvsoExcludeAbbreviations});
  EXPECT_EQ(accepted.result, 0);
  EXPECT_EQ(accepted.total, 3) << "an accepted abbreviation is still counted";
  EXPECT_EQ(Run({}, QStringLiteral("zie bijv. een")).result, 0) << "known with its period";
  EXPECT_EQ(Run({}, QStringLiteral("het huis. een")).result, 0) << "known without its period";
  // Where the tokenizer leaves the period apart, the word is looked up with it too.
  struct Case {
    const char* target;
    QStringList reported;
  };
  for (const Case& c : {
           Case{"zie bijv. \"pkcon\"", {"pkcon"}},
           Case{"nautilus, enz.", {}},
           Case{"(zie enz.)", {}},
           Case{"bijv. Een", {}},
           Case{"zie xyzq.", {"xyzq"}},
       }) {
    EXPECT_EQ(Run({}, QString::fromUtf8(c.target)).reported, c.reported) << c.target;
  }
}

TEST_F(SpellerTest, RunsOfWordsAndSymbols) {
  // An unknown first part whose run is a word: accepted, the rest of the run not counted.
  const TResult first = Run({}, QStringLiteral("een croque-monsieur graag"));
  EXPECT_EQ(first.result, 0);
  EXPECT_EQ(first.total, 3);
  // An unknown middle part.
  const TResult middle = Run({}, QStringLiteral("plug-and-play"));
  EXPECT_EQ(middle.result, 0);
  EXPECT_EQ(middle.total, 2);
  // An unknown last part whose run is a word.
  const TResult last = Run({}, QStringLiteral("pasta-achtig"));
  EXPECT_EQ(last.result, 0);
  EXPECT_EQ(last.total, 2);
  // A run that is no word either.
  EXPECT_EQ(Run({}, QStringLiteral("croque-brelox")).reported,
            (QStringList{QStringLiteral("croque"), QStringLiteral("brelox")}));
}

TEST_F(SpellerTest, HyphenatedWordsAreLookedUpWhole) {
  struct Case {
    const char* target;
    QStringList reported;
  };
  for (const Case& c : {
           Case{"de cd-rom", {}}, Case{"Cd-rom", {}},  // known with its first letter lowered
           Case{"een back-upbestand", {}},
           Case{"het Toepassings-ID", {}},            // "toepassings-ID" is known, "Toepassings-ID" is not
           Case{"CD-ROM", {}},                        // in capitals only: known in lower case
           Case{"de cd-rommm", {"rommm"}},            // a misspelt part of an unknown whole
           Case{"aanvals- en verdedigingswerk", {}},  // "aanvals-" is known with its hyphen
       }) {
    EXPECT_EQ(Run({}, QString::fromUtf8(c.target)).reported, c.reported) << c.target;
  }
}

TEST_F(SpellerTest, LettersInBracketsInsideAWord) {
  struct Case {
    const char* target;
    QStringList reported;
  };
  for (const Case& c : {
           Case{"perso(o)n(en)", {}},                // persoon, personen
           Case{"he(eft)bben", {}},                  // heeft, hebben
           Case{"(I)nstalleren/ve(R)wijderen", {}},  // the capital marks a letter
           Case{"(perso(o)n)", {}},                  // brackets around the whole word
           Case{"GETAL(len) of BRON(nen)", {}},
           Case{"[I]nstall", {"nstall"}},               // no reading is Dutch
           Case{"he(eft)bbne", {"he", "eft", "bbne"}},  // one reading is a word, the other misspelt
           Case{"perso(o)n(em)", {"perso", "em"}},
           Case{"bestandd(en)", {"bestandd"}},
           Case{"sizeof(char)", {"sizeof", "char"}},
       }) {
    EXPECT_EQ(Run({}, QString::fromUtf8(c.target)).reported, c.reported) << c.target;
  }
}

TEST_F(SpellerTest, ALongRunIsWalkedOnce) {
  // Every part unknown: each is reported, and the run around them is found once, not per part.
  QString target;
  for (int i = 0; i < 20000; ++i) target += QStringLiteral("qqz-");
  target += QStringLiteral("qqz");
  const TResult r = Run({}, target);
  EXPECT_EQ(r.result, 20001);
  EXPECT_EQ(r.total, 20001);
}

TEST_F(SpellerTest, ALongWordWithBracketsIsReadOnce) {
  // Every outer piece unknown and no reading a word: each is reported, and the word around them
  // is read once, not per piece.
  QString target;
  for (int i = 0; i < 20000; ++i) target += QStringLiteral("qqz(en)");
  const TResult r = Run({}, target);
  EXPECT_EQ(r.result, 20000);
  EXPECT_EQ(r.total, 40000);
}

TEST_F(SpellerTest, ManyWordsAgainstALongSource) {
  // Distinct unknown uppercase words; the even ones stand whole in a long source, the odd ones
  // only inside longer words.
  auto word = [](int i) {
    QString w = QStringLiteral("ZQ");
    for (int k = 0; k < 3; ++k, i /= 26) w += QChar(u'A' + i % 26);
    return w;
  };
  QString source, target;
  const int n = 4000;
  for (int i = 0; i < n; ++i) {
    source += (i % 2 ? QStringLiteral("x") + word(i) : word(i)) + QStringLiteral(", ");
    target += word(i) + u' ';
  }
  source += QString(200000, u'a');
  const TResult r = Run(source, target, {O::CZvsoExcludeUppercaseWordsInSource});
  EXPECT_EQ(r.total, n);
  EXPECT_EQ(r.result, n / 2);
  EXPECT_EQ(r.reported.value(0), word(1));
}

TEST_F(SpellerTest, TheApostrophe) {
  // The tokenizer splits at either apostrophe; the parts are words of their own.
  EXPECT_EQ(Run({}, QString::fromUtf8("zo’n huis")).result, 0);
  EXPECT_EQ(Run({}, QStringLiteral("zo'n huis")).result, 0);
}

// Before a plural or genitive "s" the apostrophe stands only after a single vowel letter, or after
// capitals, digits and single letters: elsewhere the whole form is the misspelling.
TEST_F(SpellerTest, AnApostropheBeforeAnS) {
  struct Case {
    const char* target;
    QStringList reported;
  };
  for (const Case& c : {
           Case{"de breedte's", {"breedte's"}}, Case{"alle niveau’s", {"niveau’s"}},
           Case{"de nauwkeurigheid's", {"nauwkeurigheid's"}},
           Case{"brelox’s", {"brelox’s"}},  // one report for the unknown word and its wrong plural
           Case{"auto's en menu's", {}}, Case{"Foto's", {}},
           Case{"pdf's, URL's en FIFO's", {"FIFO"}},  // after capitals the word is judged alone
           Case{"mp3's en x's", {}},
           Case{"de proxy's", {}},  // after a single vowel letter, though the dictionary lacks the form
           Case{"'s avonds", {}}, Case{"cd-rom's", {}},  // part of a run: judged with its run
       }) {
    EXPECT_EQ(Run({}, QString::fromUtf8(c.target)).reported, c.reported) << c.target;
  }
  // The mixed-case option accepts the whole form where the source holds it.
  EXPECT_EQ(
      Run(QStringLiteral("Brelox's manual"), QStringLiteral("de Brelox's handleiding"), {O::CZvsoExcludeMixedCase})
          .result,
      0);
}

// The dictionary's answers are remembered per text: whatever the speller has seen before, a
// segment gets the same answer.
TEST_F(SpellerTest, RememberedAnswersChangeNothing) {
  QStringList targets;
  const QStringList lines =
      QString::fromUtf8(testenv::ReadFile(QStringLiteral(ZV_TEST_DATA_DIR "/corpus/tar.nl.po"))).split(u'\n');
  for (const QString& line : lines)
    if (line.startsWith(QLatin1String("msgstr \"")) && line.size() > 9) targets << line.mid(8, line.size() - 9);
  ASSERT_GT(targets.size(), 200);
  const TZVSpellerOptions options{O::CZvsoExcludeWordsWithNumbers};

  auto checkAll = [&](TSpellerSpanish& s, bool reverse) {
    std::vector<QStringList> results(static_cast<size_t>(targets.size()));
    for (qsizetype k = 0; k < targets.size(); ++k) {
      const qsizetype i = reverse ? targets.size() - 1 - k : k;
      results[static_cast<size_t>(i)] = RunCheck(s, {}, targets[i], options).reported;
    }
    return results;
  };
  const auto forward = checkAll(*speller, false);
  EXPECT_EQ(checkAll(*speller, false), forward) << "all answers remembered";
  TSpellerSpanish other;
  EXPECT_EQ(checkAll(other, true), forward) << "answers remembered in another order";
  size_t reported = 0;
  for (const auto& r : forward) reported += static_cast<size_t>(r.size());
  EXPECT_GT(reported, 0u);
}

TEST_F(SpellerTest, SuggestionsComeFromTheDictionary) {
  TStringArray suggestions;
  EXPECT_GT(speller->GetSuggestions(QStringLiteral("huiss"), suggestions), 0);
  EXPECT_TRUE(suggestions.contains(QStringLiteral("huis")));
}

TEST_F(SpellerTest, ABackgroundHandleOnceTheDictionaryIsOpenSuggestsTheSame) {
  // Before the first use the dictionary is not open: no second handle (it could not tell
  // whether opening one would fail and need a message).
  EXPECT_EQ(speller->NewBackgroundSpeller(), nullptr);
  TStringArray own;
  speller->GetSuggestions(QStringLiteral("huiss"), own);
  const IZVSpellerPtr background = speller->NewBackgroundSpeller();
  ASSERT_NE(background, nullptr);
  TStringArray suggestions;
  std::thread([&] { background->GetSuggestions(QStringLiteral("huiss"), suggestions); }).join();
  EXPECT_EQ(suggestions, own);
}

TEST(SpellerFolders, TheDictionaryAndSpecialWordsLieBesideThePlugin) {
  TScope scope;
  const QString dir = MakePluginFolder(QByteArray());
  TSpellerSpanish speller;
  EXPECT_EQ(speller.SpecialWordsFile(), dir + QStringLiteral("/nl_NL.zvsw"));
  EXPECT_EQ(speller.Dict().LibPath(), dir + QStringLiteral("/libhunspell" ZV_LIB_SUFFIX));
  EXPECT_EQ(speller.Dict().ActualDicFileName(), dir + QStringLiteral("/nl_NL.dic"));
  EXPECT_EQ(speller.SpecialWords(), nullptr);
  speller.ReloadSpecialWords();  // no file: an empty list
  ASSERT_NE(speller.SpecialWords(), nullptr);
  EXPECT_EQ(speller.SpecialWords()->Count(), 0);
}

TEST(SpellerFolders, WithoutADictionaryEveryCandidateIsReported) {
  TScope scope;
  const auto& messages = scope.messages;
  const QString dir = testenv::FreshDir(QStringLiteral("empty-plugin"));
  testenv::LinkOrCopy(QStringLiteral(ZV_PLUGIN_DIR "/libhunspell" ZV_LIB_SUFFIX),
                      dir + QStringLiteral("/libhunspell" ZV_LIB_SUFFIX));
  platform::SetModuleFileNameForTesting(dir + QStringLiteral("/ZorvikQASpellerH_nl_NL" ZV_LIB_SUFFIX));
  {
    TSpellerSpanish speller;
    EXPECT_TRUE(speller.Enabled());
    for (int i = 0; i < 2; ++i) {
      const TResult r = RunCheck(speller, {}, QStringLiteral("het huis"), {});
      EXPECT_EQ(r.reported, (QStringList{QStringLiteral("het"), QStringLiteral("huis")}));
    }
    TStringArray suggestions;
    EXPECT_EQ(speller.GetSuggestions(QStringLiteral("huiss"), suggestions), 0);
  }
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], QStringLiteral("File does not exist: ") + dir + QStringLiteral("/nl_NL.dic"));
}

TEST(SpellerSpecialWords, SpecialWordsAndActiveAddendaAreNeverCandidates) {
  TScope scope;
  MakePluginFolder(
      "\xEF\xBB\xBF"
      "Brelox\tProduct\nNieuw Zworpland\tCountry\n");
  const QString folder = testenv::FreshDir(QStringLiteral("addenda"));
  platform::WriteSetting(QStringLiteral("AddendumsDir"), folder);
  TVtAddendumFilesList addenda(QStringLiteral("ZorvikQASpellerH_nl_NL."));
  TVtAddendumFile* active = addenda.AddAddendum(QStringLiteral("Eigen"));
  active->Add(QStringLiteral("Kwabbel"));
  TVtAddendumFile* inactive = addenda.AddAddendum(QStringLiteral("Ander"));
  inactive->Add(QStringLiteral("Flarb"));
  inactive->SetIsActive(false);
  addenda.SaveToDisk();
  active->Add(QStringLiteral("Zwiebmox"));      // in memory only: not used by the check
  addenda.AddAddendum(QStringLiteral("Leeg"));  // active, no file yet

  TSpellerSpanish speller(&addenda);
  const QString target = QStringLiteral("Brelox BRELOX Kwabbel kwabbel Flarb Zwiebmox in Nieuw Zworpland huis");
  TResult before = RunCheck(speller, {}, target, {});
  EXPECT_EQ(before.result, 7) << "no special words before the first reload";

  speller.ReloadSpecialWords();
  const TResult r = RunCheck(speller, {}, target, {});
  EXPECT_EQ(r.reported, (QStringList{QStringLiteral("kwabbel"), QStringLiteral("Flarb"), QStringLiteral("Zwiebmox")}));
  EXPECT_EQ(r.total, 5);  // kwabbel, Flarb, Zwiebmox, in, huis

  // A word saved later reaches the check at the next reload.
  addenda.SaveToDisk();
  speller.ReloadSpecialWords();
  EXPECT_EQ(RunCheck(speller, {}, target, {}).result, 2);

  // Another host creates an addendum meanwhile, and switches "Ander" on: each check reads the
  // list file again.
  const QString listFile = folder + QStringLiteral("/ZorvikQASpellerH_nl_NL.addendums.cfg");
  testenv::WriteFile(folder + QStringLiteral("/ZorvikQASpellerH_nl_NL.Elders.txt"), "\xEF\xBB\xBF#\r\nkwabbel\r\n");
  testenv::WriteFile(listFile, testenv::Utf16le(u"1Eigen\r\n1Ander\r\n1Leeg\r\n1Elders\r\n"));
  speller.ReloadSpecialWords();
  EXPECT_EQ(RunCheck(speller, {}, target, {}).result, 0);
  EXPECT_TRUE(scope.messages.empty());
}

TEST(SpellerFunctions, IsSimilarSegment) {
  struct Case {
    const char* source;
    const char* target;
    bool similar;
  };
  for (const Case& c : {
           Case{"", "", true},
           Case{"  ", "\t", true},
           Case{"Prijs: 10.00", "Prijs: 10,00", true},
           Case{"1.000,50", "1,000.50", true},
           Case{"Prijs", "prijs", false},
           Case{"  abc", "abc  ", true},
           Case{"abc", " abd", false},
           Case{"a-b", "a+b", true},
           Case{"10", "11", false},
           Case{"ab", "abc", false},
       }) {
    EXPECT_EQ(IsSimilarSegment(QString::fromUtf8(c.source), QString::fromUtf8(c.target)), c.similar)
        << c.source << " / " << c.target;
  }
}

TEST(SpellerFunctions, FindWholeWord) {
  // pos: 1-based under the speller's rule (no letter around); posNoDigit: where the review's rule
  // (no letter and no digit around) finds it.
  struct Case {
    const char* word;
    const char* text;
    int pos;
    int posNoDigit;
  };
  for (const Case& c : {
           Case{"NAVO", "NAVO", 1, 1},
           Case{"NAVO", "het NAVO-verdrag", 5, 5},
           Case{"NAVO", "NAVOS en NAVO", 10, 10},
           Case{"NAVO", "NAVOS", 0, 0},
           Case{"NAVO", "xNAVO", 0, 0},
           Case{"NAVO", "1NAVO2", 2, 0},
           Case{"NAVO", "NAVO2 NAVO", 1, 7},
           Case{"NAVO", "navo", 0, 0},
           Case{"aa", "aaa aa", 5, 5},
           Case{"", "abc", 0, 0},
           Case{"é", "café é", 6, 6},
       }) {
    int pos = -1;
    EXPECT_EQ(FindWholeWord(QString::fromUtf8(c.word), QString::fromUtf8(c.text), pos), c.pos != 0)
        << c.word << " in " << c.text;
    EXPECT_EQ(pos, c.pos) << c.word << " in " << c.text;
    EXPECT_EQ(vtl::FindWholeWordFrom(QString::fromUtf8(c.word), QString::fromUtf8(c.text), 0,
                                     vtl::TWordEdge::NotLetterOrDigit),
              c.posNoDigit - 1)
        << c.word << " in " << c.text;
  }
  // A search from a later position finds the next whole occurrence only.
  EXPECT_EQ(vtl::FindWholeWordFrom(u"aa", u"aa aa aaa", 1, vtl::TWordEdge::NotLetter), 3);
  EXPECT_EQ(vtl::FindWholeWordFrom(u"aa", u"aa aa aaa", 4, vtl::TWordEdge::NotLetter), -1);
}

}  // namespace
