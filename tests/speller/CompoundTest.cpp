// Compounds of known words: the rules on a small set of word forms, and the check with the option
// against the compound dictionary and word forms that the build makes from the Dutch dictionary.
#include "lang/USegment.h"
#include "lang/UWordForms.h"
#include "platform/Platform.h"
#include "speller/UCompoundJudge.h"
#include "speller/USpellerSpanish.h"
#include "support/TestEnv.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

using V = TCompoundVerdict;

// ---- The rules on a few forms -------------------------------------------------------------------------

// Word forms as the build writes them, and the compounds a compound dictionary would accept.
struct TFixture {
  // Declared before compounds, but neither member depends on the other; both are filled in the
  // constructor and then only read, since Judge is const and the tests hold the fixture as const.
  TWordForms forms;
  QSet<QString> compounds;
  TFixture() {
    // A line holds a form and, after a tab, its mark letters, which may be combined as in
    // "zoek\tcb". The marks steer the verdicts: bestand carries s, so bestandsnaam passes and
    // bestandpad does not; print carries b where pint has no mark, which is what the
    // pintopdrachten case turns on.
    forms.LoadFromText(
        u"bes\nbestand\ts\nbestanden\nboek\tb\nboekrek\nboeken\tb\ndeur\tb\nfoto\tb\neffect\n"
        u"huis\tb\nmap\nnaam\tb\npint\nprint\tb\nopdrachten\nrek\nshot\tb\nwel\tb\ntand\n"
        u"pad\tb\nsysteem\tb\nshotwell\tn\nzoek\tcb\n");
    // This set also holds words that the cases expect to be refused, such as bestandpad, boekrekt
    // and fotoeffect. Their refusal then has to come from the word forms and not from the compound
    // dictionary. Take one out and its case would pass without testing its rule. Only onbekend is
    // meant to fail for being absent here.
    for (const char* c :
         {"bestandsnaam", "bestandpad", "bestandsysteem", "huisdeur", "boekenrek", "fotoeffect", "pintopdrachten",
          "printopdrachten", "shotwel", "shotwelt", "mapsysteem", "zoekpad", "bestandspad", "boekrekt"})
      compounds.insert(QString::fromUtf8(c));
  }
  V Judge(const char* aWord) const {
    // The callback takes the place of the compound dictionary. It receives a view, while the set
    // is keyed by QString, so the view is turned into a string for the lookup.
    return JudgeCompound(QString::fromUtf8(aWord), forms,
                         [this](QStringView w) { return compounds.contains(w.toString()); });
  }
};

// A verdict has three outcomes, and ShortParts leaves the answer open until the special words are
// asked. Length counts for both parts together: huisdeur splits into 4 and 4 letters and is
// ShortParts, while mapsysteem, with 3 and 7, is accepted outright. A name among the forms settles
// it sooner: shotwel is 4 and 3 letters, but shotwell, marked n, is one letter away and gives
// Rejected.
TEST(CompoundRules, EachVetoOnAFewForms) {
  const TFixture f;
  const struct {
    const char* word;
    V verdict;
    const char* why;
  } cases[] = {
      {"bestandsnaam", V::Accepted, "a lemma linked with -s-"},
      {"boekenrek", V::Accepted, "two known words"},
      {"mapsysteem", V::Accepted, "a short first word and no longer one a letter away"},
      {"bestandspad", V::Accepted, "a lemma linked with -s- before a short word"},
      {"zoekpad", V::ShortParts, "a verb's stem in front, both parts short"},
      {"huisdeur", V::ShortParts, "two short words: asked against the special words"},
      {"onbekend", V::Rejected, "not a compound of the compound dictionary"},
      {"boekrekt", V::Rejected, "one letter from the word boekrek"},
      {"bestandpad", V::Rejected, "a lemma that needs -s- stands bare"},
      {"bestandsysteem", V::Rejected, "the s is the next word's"},
      {"fotoeffect", V::Rejected, "two vowels collide without a hyphen"},
      {"pintopdrachten", V::Rejected, "print, with one letter more, begins compounds"},
      {"shotwel", V::Rejected, "short parts, one letter from a name"},
      {"boe", V::Rejected, "too short for two parts"},
      {"boek rek", V::Rejected, "a space is no part of a word"},
  };
  // EXPECT and not ASSERT, so one wrong verdict does not hide the rows after it; the word and its
  // reason go into the message because all rows share this line.
  for (const auto& c : cases) EXPECT_EQ(f.Judge(c.word), c.verdict) << c.word << ": " << c.why;
}

TEST(CompoundRules, WordFormsReadTheirMarks) {
  TWordForms forms;
  forms.LoadFromText(u"huis\nhuis\nshotwell\tn\nbestand\ts\nzoek\tcb\n\n\tx\nraam\r\n");
  // Of the eight lines, the second huis, the empty line and "\tx" drop out, which leaves huis,
  // shotwell, bestand, zoek and raam.
  EXPECT_EQ(forms.Count(), 5) << "a repeated form, an empty line and a line without a form are not counted";
  EXPECT_TRUE(forms.IsWord(u"huis"));
  EXPECT_TRUE(forms.IsWord(u"raam")) << "a CR before the line feed is no part of the form";
  EXPECT_FALSE(forms.IsWord(u"shotwell")) << "a name is no word in lower case";
  // IsPart is the wider question: a name that IsWord refuses can still be a part of a compound.
  EXPECT_TRUE(forms.IsPart(u"shotwell"));
  EXPECT_FALSE(forms.IsWord(u"zoek")) << "a stem stands only in compounds";
  // The whole mask is compared, so a mark too many fails here as surely as one too few.
  EXPECT_EQ(forms.Find(u"zoek").Marks, TWordForms::fmCompoundPart | TWordForms::fmBeginsCompounds);
  EXPECT_EQ(forms.Find(u"bestand").Marks, TWordForms::fmLinksWithS);
  // Find gives a result for a form that is absent, and for an empty one too. Listed is what tells
  // a caller whether the form was found; Marks cannot, because a form such as huis is listed
  // without any mark letters.
  EXPECT_FALSE(forms.Find(u"huizen").Listed);
  EXPECT_FALSE(forms.Find(u"").Listed);
}

TEST(CompoundRules, HyphenPartsOnAFewForms) {
  TWordForms forms;
  // The fronts are chosen by how often they occur before a hyphen. pseudo- has two ordinary forms
  // and is accepted, gede- has one and is not. ab- also has two, but is just two letters long, and
  // both forms of anti- are marked as names. Adding a second gede- form would undo its case.
  forms.LoadFromText(
      u"bestand\ts\nuur\tb\nverzoek\tb\naanduiding\npseudo-identiteit\npseudo-intellectueel\n"
      u"gede-escaleerd\nab-cd\nab-ef\nanti-amerika\tn\nanti-belgisch\tn\n24-uurs\n24-daags\n");
  using P = lookup::THyphenPlace;
  // A place says what stands around one part of a hyphenated word. In "bestands-URI" the part
  // bestands is BeforeWord; in "groeps- en sessie-IDs" groeps is BeforeOmitted, as a space follows
  // its hyphen.
  const P before{.BeforeWord = true};
  const P omitted{.BeforeOmitted = true};
  const P after{.AfterWord = true};
  // Both flags hold for a middle part, such as uurs in "24-uurs-formaat". The place below it, with
  // the number alone, is that of a last part, such as uursaanduiding in "12-uursaanduiding".
  const P numberBefore{.BeforeWord = true, .AfterNumber = true};
  const P number{.AfterNumber = true};
  const struct {
    const char* part;
    P place;
    bool accepted;
    const char* why;
  } cases[] = {
      {"bestands", before, true, "a lemma that links with -s-, before a hyphen and a word"},
      {"bestands", omitted, true, "before a hyphen that stands for the omitted word"},
      {"bestands", after, false, "a linking form does not end a word"},
      {"bestnads", before, false, "no lemma"},
      {"verzoeks", before, false, "the lemma links without -s-"},
      {"pseudo", before, true, "the dictionary writes it before a hyphen"},
      {"pseudo", omitted, true, "the same before an omitted word"},
      {"pseudo", after, false, "a front stands before its hyphen"},
      {"pseduo", before, false, "no front"},
      {"gede", before, false, "one hyphenated form is no prefix"},
      {"ab", before, false, "too short a front"},
      {"anti", before, false, "written before a hyphen in names only"},
      {"uurs", numberBefore, true, "after a number a word takes the s"},
      {"uurs", before, false, "without the number it links bare"},
      {"uursaanduiding", number, true, "after a number, the word with its s and a word"},
      {"uursaanduidng", number, false, "a misspelt word after the s"},
      {"uuurs", numberBefore, false, "no word before the s"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(JudgeHyphenPart(QString::fromUtf8(c.part), c.place, forms), c.accepted) << c.part << ": " << c.why;
}

TEST(CompoundRules, NearASpecialWordAsWrittenOrCapitalised) {
  TVtLSpecialWordList names;
  auto add = [&names](const char* aText) {
    // The list takes ownership of each word; the three zero arguments are the same for both, so
    // the words differ in their text alone.
    names.Add(std::make_unique<TVtLSpecialWord>(QString::fromUtf8(aText), std::uint16_t(0), char16_t(0), char16_t(0)));
  };
  add("Shotwell");
  add("gimp");
  // Sorted once, after the last Add and before the first lookup.
  names.Sort();
  // The capital does not count as a difference: from shotwel to Shotwell just the last l is
  // missing. For schotwel the extra c comes on top of that, which makes two edits and is too far.
  EXPECT_TRUE(NearSpecialWord(u"shotwel", names));
  EXPECT_TRUE(NearSpecialWord(u"gmp", names));
  EXPECT_FALSE(NearSpecialWord(u"schotwel", names)) << "two edits away";
}

// ---- The check with the option ------------------------------------------------------------------------

// A plug-in folder of its own with the real dictionary, the files made from it, and a special word.
QString MakePluginFolder(bool aWithCompoundFiles) {
  // The folder is new for each call, so a test may rewrite its special words without touching
  // another test's.
  const QString dir = testenv::FreshDir(QStringLiteral("plugin"));
  QStringList names = {QStringLiteral("libhunspell" ZV_LIB_SUFFIX), QStringLiteral("nl_NL.aff"),
                       QStringLiteral("nl_NL.dic")};
  if (aWithCompoundFiles)
    names << QStringLiteral("nl_NL-compounds.aff") << QStringLiteral("nl_NL-compounds.dic")
          << QStringLiteral("nl_NL.forms");
  // These may be links to the real dictionary files, so a test must not write to them; the special
  // words below are a file of the folder itself.
  for (const QString& name : names) testenv::LinkOrCopy(QStringLiteral(ZV_PLUGIN_DIR "/") + name, dir + u'/' + name);
  testenv::WriteFile(dir + QStringLiteral("/nl_NL.zvsw"),
                     "\xEF\xBB\xBF"
                     "Shotwell\tProduct\n");
  // The speller looks for its files beside this module path, so the tests call this function
  // before they create a speller. The path is only a name here: no module is put in the folder. It
  // holds for the whole process until TearDown clears it.
  platform::SetModuleFileNameForTesting(dir + QStringLiteral("/ZorvikQASpellerH_nl_NL" ZV_LIB_SUFFIX));
  return dir;
}

class CompoundCheckTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The handler captures this fixture, so it has to be removed before the fixture is destroyed,
    // which TearDown does.
    platform::SetMessageHandler(
        [this](const QString&, const QString& text, platform::MessageKind) { messages << text; });
  }
  void TearDown() override {
    // Every test of this fixture thereby also checks that the speller showed no message, even
    // where its body does not mention messages.
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    platform::SetMessageHandler({});
    platform::SetModuleFileNameForTesting({});
  }
  // The words of aTarget that the check reports.
  static QStringList Reported(TSpellerSpanish& aSpeller, const QString& aTarget, TZVSpellerOptions aOptions) {
    QStringList reported;
    int total = 0;
    // The source text is empty, so the outcome rests on the target and the options. Words are
    // collected in the order of the callbacks, and the comparisons with a list therefore check
    // order and number as well. The word total is not looked at.
    aSpeller.Check(QString(), aTarget, aOptions, total, [&](const QString& w) { reported << w; });
    return reported;
  }
  QStringList messages;
};

// The option excludes accepted compounds from what is reported; an empty set of options, {},
// leaves them reported.
const TZVSpellerOptions kCompounds{CZvsoExcludeCompounds};

TEST_F(CompoundCheckTest, AcceptsCompoundsOfKnownWordsAndNoTypo) {
  MakePluginFolder(true);
  TSpellerSpanish speller;
  speller.ReloadSpecialWords();
  const QStringList accepted = {"bestandsdescriptor", "dochterproces", "proxyhostnaam", "Dochterproces",
                                "dochterprocessen",   "hostnaam",      "mapnaam"};
  // Real misspellings, most of which split into known words all the same.
  const QStringList rejected = {
      "bestandpad",     "bestandpadstijl", "bestandnaamspatronen", "shotwel",      "bestaden", "funtie",
      "sofware",        "pakketen",        "fotoeffect",           "paginainhoud", "menuitem", "camerainstelling",
      "bestandsysteem", "pintopdrachten",  "overschijven"};
  for (const QString& word : accepted) {
    // Without the option the word must be reported. This shows that its acceptance on the next
    // line is due to the compound rules and not to the dictionary already knowing it.
    EXPECT_EQ(Reported(speller, word, {}), QStringList{word}) << "unknown to the dictionary itself";
    EXPECT_TRUE(Reported(speller, word, kCompounds).isEmpty()) << word.toStdString();
  }
  for (const QString& word : rejected)
    EXPECT_EQ(Reported(speller, word, kCompounds), QStringList{word}) << word.toStdString();
  // Other capitals than the first are no compound's; and the answers stay the same when asked again.
  EXPECT_EQ(Reported(speller, QStringLiteral("dochterProces"), kCompounds),
            QStringList{QStringLiteral("dochterProces")});
  // In running text a refused compound is reported alone: the accepted dochterproces before it and
  // the ordinary words around it stay out of the list.
  EXPECT_EQ(Reported(speller, QStringLiteral("Het dochterproces en de bestandpad"), kCompounds),
            QStringList{QStringLiteral("bestandpad")});
}

TEST_F(CompoundCheckTest, WordsJoinedByHyphensAreJudgedPartByPart) {
  MakePluginFolder(true);
  TSpellerSpanish speller;
  speller.ReloadSpecialWords();
  struct Case {
    const char* target;
    QStringList reported;
  };
  // Each target is a piece of running text, because the place of a part depends on what follows
  // its hyphen. What is reported is the part and not the whole joined word: "de openings-tga"
  // gives tga, since openings is a good linking form.
  for (const Case& c : {
           Case{"de bestands-URI", {}},
           Case{"de Afbeeldings-URI", {}},  // capitalised
           Case{"de openings-tag", {}},
           Case{"groeps- en sessie-IDs", {}},  // a linking form before "en"; capitals with a plural s
           Case{"24-uurs- of 12-uurs-formaat", {}},
           Case{"de 12-uursaanduiding", {}},
           Case{"pseudo-opmaak en geo-locatie", {}},
           Case{"ook pseudo-, duplicaat", {}},
           Case{"de voorkeurs-Shotwell", {}},  // a special word after the hyphen
           Case{"de bestnads-URI", {"bestnads"}},
           Case{"pseduo-opmaak", {"pseduo"}},
           Case{"de openings-tga", {"tga"}},
           Case{"het 24-uuurs-formaat", {"uuurs"}},
           Case{"het twaalf-uurs-formaat", {"uurs"}},              // the s goes with a number in digits
           Case{"de bestands en de IDs", {"bestands", "IDs"}},     // only where a hyphen joins them
           Case{"het verzoeks- en responsdeel", {"verzoeks"}},     // "verzoek" links without -s-
           Case{"de verzoeks- en responsgegevens", {"verzoeks"}},  // nor is "verzoek+sponsgegevens" a reading
           Case{"de noorder- of zuiderbreedte", {}},               // "noorderbreedte" is known
           Case{"de noordr- of zuiderbreedte", {"noordr"}},
       }) {
    EXPECT_EQ(Reported(speller, QString::fromUtf8(c.target), kCompounds), c.reported) << c.target;
  }
  // URI is not reported here either, so of the two parts just the linking form depends on the
  // option.
  EXPECT_EQ(Reported(speller, QStringLiteral("de bestands-URI"), {}), QStringList{QStringLiteral("bestands")})
      << "only with the option";
}

TEST_F(CompoundCheckTest, ShortPartsNearASpecialWordAreAskedAgainAfterAReload) {
  const QString dir = MakePluginFolder(true);
  TSpellerSpanish speller;
  speller.ReloadSpecialWords();
  // shot + wel has two short parts, so the special words are asked, and Shotwell is one letter
  // away. This first question also gives the speller an answer it could keep, which the reload has
  // to make void.
  EXPECT_EQ(Reported(speller, QStringLiteral("shotwel"), kCompounds), QStringList{QStringLiteral("shotwel")});
  // The byte order mark stands in a literal of its own because a hex escape takes every hex digit
  // that follows: joined to Brelox, "\xBF" would swallow the B.
  testenv::WriteFile(dir + QStringLiteral("/nl_NL.zvsw"),
                     "\xEF\xBB\xBF"
                     "Brelox\tProduct\n");
  // The same speller is used again on purpose; a new one would have no earlier answer to forget.
  speller.ReloadSpecialWords();
  EXPECT_TRUE(Reported(speller, QStringLiteral("shotwel"), kCompounds).isEmpty()) << "shot + wel, and no name near";
}

TEST_F(CompoundCheckTest, WithoutItsFilesTheOptionAcceptsNothingAndSaysNothing) {
  MakePluginFolder(false);
  TSpellerSpanish speller;
  speller.ReloadSpecialWords();
  // huis is known to the ordinary dictionary and stays unreported, so the check itself still works
  // without the compound files. That nothing is said about their absence is checked in TearDown.
  EXPECT_EQ(Reported(speller, QStringLiteral("dochterproces huis"), kCompounds),
            QStringList{QStringLiteral("dochterproces")});
}

}  // namespace
