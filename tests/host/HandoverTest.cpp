// What the host hands to the plug-in for a segment: format conversions and plainly code spans as
// "<ut>" runs, accelerator marks removed, PO markup escaped, and each unit traced to the target.

#include "CheckRun.h"
#include "Handover.h"
#include "TextCodec.h"

#include <gtest/gtest.h>

namespace {

// Feeds small hand-built segments to qa::HandOver and compares the text that comes back with an
// expected string. The table suites share one parameterised test, so a new case is one more row.
// Separate tests put literal markup marks beside code, follow handed units back to target offsets,
// and compare the treatment of source and target. The second half goes the other way: result words
// are placed in the target with the help of the handed text and its origin table, or dropped when
// the source holds them. The tests share no state, since each builds its own segments.
struct THandCase {
  const char* Name;
  qa::TSegmentKind Kind;
  std::string Flag;  // a PO flag, or empty
  std::string Source, Target;
  bool ProtectCode;
  std::string Handed;
};

// GoogleTest finds this overload by argument-dependent lookup and prints a failing row by its
// name. Without it the parameter would be shown as a dump of raw bytes.
void PrintTo(const THandCase& c, std::ostream* os) { *os << c.Name; }

// Adds nothing to the GoogleTest base; it only ties the parameter type to the test below. Each
// suite instantiates it under its own prefix and uses Name as the suffix, so a name must be unique
// within its suite and hold just letters, digits and underscores.
class HandOverCase : public ::testing::TestWithParam<THandCase> {};

// One body serves every table of hand-over rows. HandOver's third argument is left at its default
// here, because these rows compare only the text; the tests that read Origin pass true for it.
TEST_P(HandOverCase, HandsOverTheExpectedText) {
  const THandCase& c = GetParam();
  qa::TSegment s;
  s.Kind = c.Kind;
  // Rows hold UTF-8 while a segment holds UTF-16, so both texts are converted on the way in and
  // the result is converted back for the comparison, which also keeps failure messages readable.
  s.Source = qa::FromUtf8(c.Source);
  s.Target = qa::FromUtf8(c.Target);
  // An empty Flag leaves the list empty instead of adding an empty string to it. The row without a
  // format flag thus covers a segment with no flags at all, where "%sDigitale 100%" must come back
  // unchanged.
  if (!c.Flag.empty()) s.Flags = {c.Flag};
  EXPECT_EQ(qa::ToUtf8(qa::HandOver(s, c.ProtectCode).Text), c.Handed);
}

// The kind decides how '<', '>' and '&' are read. In a PO target they are literal characters
// unless the msgid has the same markup, so "a < b" gets its mark escaped inside a code run.
constexpr auto Po = qa::TSegmentKind::Po;
// An XLIFF target is markup already: its tags and its "&amp;" come back as they stand. With code
// protection on, fts_read in the text becomes a run, while a_b inside an id attribute does not.
constexpr auto Xliff = qa::TSegmentKind::Xliff;
// A TSV target is handed over as it is, even with a bare '&' or a '<' in it: "a <b> & c" gains no
// escape and no code run when code protection is off.
constexpr auto Tsv = qa::TSegmentKind::Tsv;

// Each format flag's conversions, and a '%' that is no conversion of its format.
INSTANTIATE_TEST_SUITE_P(
    FormatFlags, HandOverCase,
    ::testing::Values(
        THandCase{
            "c", Po, "c-format", "%lu files in %s", "%lu bestanden in %sDigitale %5.2f%% %<PRIu64> 100% k", false,
            "<ut>%lu</ut> bestanden in <ut>%s</ut>Digitale <ut>%5.2f</ut><ut>%%</ut> <ut>%&lt;PRIu64&gt;</ut> 100% k"},
        THandCase{"c_positional", Po, "c-format", "", "%2$s na %1$-10d", false, "<ut>%2$s</ut> na <ut>%1$-10d</ut>"},
        THandCase{"python", Po, "python-format", "", "pakket %(pkgname)s, %d keer", false,
                  "pakket <ut>%(pkgname)s</ut>, <ut>%d</ut> keer"},
        THandCase{"python_brace", Po, "python-brace-format", "", "{naam} heeft {0:>10} en {{haakjes}}", false,
                  "<ut>{naam}</ut> heeft <ut>{0:&gt;10}</ut> en <ut>{{</ut>haakjes<ut>}}</ut>"},
        THandCase{"qt", Po, "qt-format", "", "%1 van %L2 (%n)", false, "<ut>%1</ut> van <ut>%L2</ut> (<ut>%n</ut>)"},
        THandCase{"kde", Po, "kde-format", "", "%1 bestanden, %12", false, "<ut>%1</ut> bestanden, <ut>%12</ut>"},
        THandCase{"sh", Po, "sh-format", "", "$HOME of ${PREFIX}/bin", false,
                  "<ut>$HOME</ut> of <ut>${PREFIX}</ut>/bin"},
        THandCase{"no_format_flag_leaves_percent", Po, "", "", "%sDigitale 100%", false, "%sDigitale 100%"},
        THandCase{"no_c_format_is_no_format", Po, "no-c-format", "", "%lu", false, "%lu"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Marks that touch share a run, so "&&" becomes a single run of two escaped ampersands, while the
// brackets around "bestand" get a run each because the word between them must stay checkable text.
// In the second row the bold tags stand in the msgid and are kept as markup, but the italic tag
// does not and is escaped like any literal bracket.
INSTANTIATE_TEST_SUITE_P(
    Markup, HandOverCase,
    ::testing::Values(
        THandCase{"po_literals_escaped", Po, "", "", "a < b && <bestand> > c", false,
                  "a <ut>&lt;</ut> b <ut>&amp;&amp;</ut> <ut>&lt;</ut>bestand<ut>&gt;</ut> <ut>&gt;</ut> c"},
        THandCase{"po_markup_of_the_msgid_kept", Po, "", "<b>Bold</b> text", "<b>Vet</b> tekst <i>", false,
                  "<b>Vet</b> tekst <ut>&lt;</ut>i<ut>&gt;</ut>"},
        THandCase{"xliff_left_as_it_is", Xliff, "", "", "Klik <g id=\"1\">hier</g> &amp; zo", false,
                  "Klik <g id=\"1\">hier</g> &amp; zo"},
        THandCase{"tsv_left_as_it_is", Tsv, "", "", "a <b> & c", false, "a <b> & c"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The mark goes when the msgid marks an accelerator; a word that stands so in the msgid is code.
INSTANTIATE_TEST_SUITE_P(
    Accelerators, HandOverCase,
    ::testing::Values(
        THandCase{"gtk_mark_removed", Po, "", "_Paper size", "_Papiergroote", false, "Papiergroote"},
        THandCase{"gtk_mark_inside_a_word", Po, "", "P_rint", "Af_drukkken", false, "Afdrukkken"},
        THandCase{"qt_mark_removed", Po, "", "&File", "&Bestand", false, "Bestand"},
        THandCase{"without_mark_in_msgid", Po, "", "Paper size", "Papier_groote", false, "Papier_groote"},
        THandCase{"identifier_in_both", Po, "", "Set LC_ALL", "Zet LC_ALL", false, "Zet LC_ALL"},
        THandCase{"entity_is_no_mark", Po, "", "&File", "&amp;Bestand", false, "<ut>&amp;</ut>amp;Bestand"},
        THandCase{"mark_does_not_make_code", Po, "", "_Forward", "_Vooruitspoelen", true, "Vooruitspoelen"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The code rules, and what they leave alone.
INSTANTIATE_TEST_SUITE_P(
    ProtectCode, HandOverCase,
    ::testing::Values(
        THandCase{"options", Po, "", "", "gebruik -x, --long-option of --opt=WAARDE en --lijst[=SOORT]", true,
                  "gebruik <ut>-x</ut>, <ut>--long-option</ut> of <ut>--opt=WAARDE</ut> en <ut>--lijst[=SOORT]</ut>"},
        THandCase{"label_with_dashes_is_no_option", Po, "", "", "--Vervolgd-- en -woord", true,
                  "--Vervolgd-- en -woord"},
        THandCase{"shell_variables_and_classes", Po, "", "", "zie $MANPATH, ${HOME}/x en [[:space:]]", true,
                  "zie <ut>$MANPATH</ut>, <ut>${HOME}/x</ut> en [<ut>[:space:]</ut>]"},
        THandCase{"identifiers", Po, "", "", "roep fts_read, std::string of execlp() aan", true,
                  "roep <ut>fts_read</ut>, <ut>std::string</ut> of <ut>execlp()</ut> aan"},
        THandCase{"file_names", Po, "", "", "lees i386-opc.tbl en ~/.bashrc, niet 2.0 of klaar.Nu", true,
                  "lees <ut>i386-opc.tbl</ut> en <ut>~/.bashrc</ut>, niet 2.0 of klaar.Nu"},
        THandCase{"quoted_span_of_the_source", Po, "", "option '--expression' or 'yes'", "optie '--expressie' of 'yes'",
                  true, "optie '<ut>--expressie</ut>' of '<ut>yes</ut>'"},
        THandCase{"conversion_of_the_source_without_flag", Po, "", "%lu bytes", "%lu bytes, 100%", true,
                  "<ut>%lu</ut> bytes, 100%"},
        THandCase{"off_leaves_code", Po, "", "", "--long-option $VAR", false, "--long-option $VAR"},
        THandCase{"xliff_never_inside_markup", Xliff, "", "", "<ph id=\"a_b\"/> zie fts_read", true,
                  "<ph id=\"a_b\"/> zie <ut>fts_read</ut>"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Real lines of software catalogues whose code the rules above missed, and what stays text.
INSTANTIATE_TEST_SUITE_P(
    ProtectCodeOfCatalogues, HandOverCase,
    ::testing::Values(
        THandCase{
            "option_lists", Po, "", "-O|--selected-only, -V|--verify, -g,--process-group, -q,--quiet",
            "  -O|--selected-only  alleen geselecteerde, -V|--verify controleren, -g,--process-group  groep, -q,--quiet",
            true,
            "  <ut>-O|--selected-only</ut>  alleen geselecteerde, <ut>-V|--verify</ut> controleren, "
            "<ut>-g,--process-group</ut>  groep, <ut>-q,--quiet</ut>"},
        THandCase{"option_letter_clusters", Po, "", "bind [-lpvsPSVX] [-m KEYMAP]; history -anrw",
                  "bind [-lpvsPSVX] [-m TOETSENKAART]; history -anrw; -woord", true,
                  "bind [<ut>-lpvsPSVX</ut>] [<ut>-m</ut> TOETSENKAART]; history <ut>-anrw</ut>; -woord"},
        THandCase{"optional_part_of_an_option", Po, "", "--[no-]uniform-compression",
                  "  --[no-]uniform-compression  uniforme compressie", true,
                  "  <ut>--[no-]uniform-compression</ut>  uniforme compressie"},
        THandCase{
            "dotted_names_and_paths_of_the_source", Po, "",
            "org.freedesktop.DBus.Local in $XDG_DATA_DIR/gnome-shell/search-providers, see sources.list(5), trusted.gpg",
            "org.freedesktop.DBus.Local in $XDG_DATA_DIR/gnome-shell/search-providers, zie sources.list(5), trusted.gpg, "
            "klaar.Nu en/of",
            true,
            "<ut>org.freedesktop.DBus.Local</ut> in <ut>$XDG_DATA_DIR/gnome-shell/search-providers</ut>, zie "
            "<ut>sources.list(5)</ut>, <ut>trusted.gpg</ut>, klaar.Nu en/of"},
        THandCase{"tag_of_the_msgid_whatever_its_attributes", Po, "", "<title lang=\"en\">Title</title>",
                  "<title lang=\"nl\">Titel</title> <tittle>", false,
                  "<title lang=\"nl\">Titel</title> <ut>&lt;</ut>tittle<ut>&gt;</ut>"},
        THandCase{
            "entities_the_msgid_writes_out", Po, "", "valid entities are: &amp; &quot; &lt; &#39;",
            "geldige entiteiten zijn: &amp; &quot; &lt; &#39; &gt;", true,
            "geldige entiteiten zijn: <ut>&amp;amp;</ut> <ut>&amp;quot;</ut> <ut>&amp;lt;</ut> <ut>&amp;#39;</ut> <ut>&amp;</ut>gt;"},
        THandCase{"calls_assignments_and_letter_sets_of_the_source", Po, "",
                  "For TYPE in [doux], C sizeof(char), see yum(1); conv=notrunc count=BLOCKS",
                  "Voor TYPE in [doux], C sizeof(char), zie yum(1); conv=notrunc count=BLOKKEN [optioneel] a=b", true,
                  "Voor TYPE in [<ut>doux</ut>], C <ut>sizeof(char)</ut>, zie <ut>yum(1)</ut>; <ut>conv=notrunc</ut> "
                  "<ut>count=</ut>BLOKKEN [optioneel] a=b"},
        THandCase{"comparison_beside_the_msgids_options", Po, "", "  arg1 -lt arg2   True if ARG1 is less than ARG2",
                  "  RKS1 < RKS2   waar als RKS1 kleiner is dan RKS2", true,
                  "  RKS1 <ut>&lt;</ut> RKS2   waar als RKS1 kleiner is dan RKS2"},
        THandCase{"metavariable_translated_in_capitals_is_text", Po, "", "  --full-name FULL_NAME, LC_ALL",
                  "  --full-name VOLLEDIGE_NAAM, LC_ALL", true,
                  "  <ut>--full-name</ut> VOLLEDIGE_NAAM, <ut>LC_ALL</ut>"}),
    [](const auto& info) { return std::string(info.param.Name); });

// An accelerator mark is one mark before one letter, in a one-line label.
INSTANTIATE_TEST_SUITE_P(
    NoAccelerator, HandOverCase,
    ::testing::Values(THandCase{"underscore_between_capitals", Po, "", "  --full-name FULL_NAME",
                                "  --full-name VOLLEDIGE_NAAM", false, "  --full-name VOLLEDIGE_NAAM"},
                      THandCase{"name_in_a_help_text_of_lines", Po, "", "back up as X_orig\n", "reservekopie XX_orig\n",
                                false, "reservekopie XX_orig\n"},
                      THandCase{"mark_before_a_digit", Po, "", "Page _1", "Pagina _1", false, "Pagina _1"}),
    [](const auto& info) { return std::string(info.param.Name); });

// A literal '<', '>' or '&' of a PO target reaches the plug-in only inside a code run, next to any
// code rule and on either side of it; with a space between, the rule still takes its code.
TEST(HandOver, LiteralMarkupMarksAreNeverChecked) {
  // The code also goes into the msgid, because some code is recognised by its presence there: in
  // the tables above LC_ALL is a run when the msgid has it, and the translated VOLLEDIGE_NAAM is
  // not.
  struct TRule {
    const char* Code;      // code in the target (and the msgid)
    const char* CodeWord;  // a word of it that must not be checked
  };
  // Two rows hold markup marks themselves: the entity is literal text in a PO target, and the bold
  // tag is markup because the msgid has it. The last row holds a space, which matters for the
  // second check in the loop.
  const TRule rules[] = {{"--verbose", "verbose"},
                         {"-V|--verify", "verify"},
                         {"fts_read", "fts"},
                         {"i386-opc.tbl", "opc"},
                         {"$HOME", "HOME"},
                         {"%s", "s"},
                         {"'yes'", "yes"},
                         {"&amp;", "amp"},
                         {"<b>", "b"},
                         {"org.gnome.Shell", "gnome"},
                         {"history -anrw", "anrw"}};
  // The handed text without its code runs and the msgid's markup.
  const auto checked = [](std::u16string text) {
    // Erases from the opening tag through the closing one, whose length is the 5. For a one-letter
    // run that opens at 2, the closing tag is found at 7, and 7 + 5 - 2 = 10 units go. Each
    // opening tag needs a closing one after it, or the length is meaningless.
    for (std::size_t at; (at = text.find(u"<ut>")) != std::u16string::npos;)
      text.erase(at, text.find(u"</ut>", at) + 5 - at);
    // The msgid built below has a bold tag pair, so the same tags in a target are handed over as
    // markup. They are taken out here, or their brackets would count as unprotected marks.
    for (const std::u16string tag : {u"<b>", u"</b>"})
      for (std::size_t at; (at = text.find(tag)) != std::u16string::npos;) text.erase(at, tag.size());
    return text;
  };
  // Eleven rules, three marks and three forms give 99 segments. For "%s" and '<' the forms are
  // "%s<", "<%s" and "%s < woord <<": the mark glued behind the code, glued before it, and set
  // apart by a space with a doubled mark at the end.
  for (const TRule& rule : rules)
    for (const char mark : {'<', '>', '&'})
      for (const std::string& form : {std::string(rule.Code) + mark, mark + std::string(rule.Code),
                                      std::string(rule.Code) + ' ' + mark + " woord " + mark + mark}) {
        qa::TSegment s;
        s.Kind = qa::TSegmentKind::Po;
        s.Source = qa::FromUtf8(std::string("use ") + rule.Code + " <b>x</b>");
        s.Target = qa::FromUtf8(form);
        // Without this flag "%s" would not be taken as a conversion by its format. The other rules
        // run with the flag set as well, so the two ways of finding code are tested together.
        s.Flags = {"c-format"};
        const std::u16string rest = checked(qa::HandOver(s, true).Text);
        // All 99 combinations run in one test, so the trace is what tells which target failed.
        SCOPED_TRACE(form);
        // After the runs and the msgid's tags are gone, a mark that is left would reach the
        // plug-in as text. An entity that was escaped but not put in a run is caught too, by its
        // '&'.
        EXPECT_EQ(rest.find_first_of(u"<>&"), std::u16string::npos) << qa::ToUtf8(rest);
        // Code with a mark glued to it need not be recognised, only the mark must be covered, so
        // the word check is for forms with a space. "history -anrw" has a space of its own and
        // passes this test in all three forms. The bold tag is left out, being markup and not a
        // code run.
        if (form.find(' ') != std::string::npos && !std::string(rule.Code).starts_with("<")) {
          // The added space in front lets a word at the very start of the text match the same
          // search as a word further on.
          EXPECT_EQ((u' ' + rest).find(qa::FromUtf8(std::string(" ") + rule.CodeWord)), std::u16string::npos)
              << qa::ToUtf8(rest);
        }
      }
}

TEST(HandOver, EveryUnitTracesBackToTheTarget) {
  qa::TSegment s;
  s.Kind = qa::TSegmentKind::Po;
  // The msgid must have an accelerator mark too, or the '_' in the target would be kept as an
  // ordinary character.
  s.Source = u"_Print %s";
  s.Target = u"Af_drukken <%s>";
  s.Flags = {"c-format"};
  const qa::THandedText handed = qa::HandOver(s, false, true);
  // Neighbouring runs from different causes stay apart: the literal '<', the conversion and the
  // literal '>' each keep their own run.
  EXPECT_EQ(handed.Text, u"Afdrukken <ut>&lt;</ut><ut>%s</ut><ut>&gt;</ut>");
  // One entry for each UTF-16 unit and one more for the end, so an end position can be traced as
  // well. It is an ASSERT because the lines below index the table.
  ASSERT_EQ(handed.Origin.size(), handed.Text.size() + 1);
  EXPECT_EQ(handed.Origin[2], 3u);                    // 'd' after the removed mark
  // In the handed text nine letters, a space and the four units of the opening tag put '&' at 9 +
  // 1 + 4 = 14. In the target "Af_drukken" and a space fill 0 to 10, so '<' is at 11.
  EXPECT_EQ(handed.Origin[14], 11u);                  // "&lt;" comes from the '<'
  EXPECT_EQ(handed.Origin[handed.Text.size()], 15u);  // the end
}

// Source and target are the same text with a mark, a tag and a conversion in it, so a difference
// between the two results can only come from the side being handed over.
TEST(HandOver, TheSourceIsHandedOverTheSameWay) {
  qa::TSegment s;
  s.Kind = qa::TSegmentKind::Po;
  s.Source = u"_Save <file> %s";
  s.Target = u"_Save <file> %s";
  s.Flags = {"c-format"};
  EXPECT_EQ(qa::HandOverSource(s, true), qa::HandOver(s, true).Text);
}

}  // namespace

namespace {

// Keys and Offsets go together by index and must have the same length. Offsets count UTF-16 units
// of the target itself, not of the handed text with its added tags.
struct TPlaceCase {
  const char* Name;
  std::u16string Target;
  std::vector<std::u16string> Keys;  // the results of one segment, in the plug-in's order
  std::vector<std::size_t> Offsets;  // where each lands in the target
  // Last and with a default, so that PO rows can leave it out. The entity rows set Xliff, because
  // in a PO target an '&' is a literal character and not the start of an entity.
  qa::TSegmentKind Kind = qa::TSegmentKind::Po;
};

void PrintTo(const TPlaceCase& c, std::ostream* os) { *os << c.Name; }

class PlaceCase : public ::testing::TestWithParam<TPlaceCase> {};

// Results land on their words in the target: whole words first, then inside longer words, each
// as written before in another case; a key with lower case matches any case, one without only as
// written; never inside markup, entities or code.
TEST_P(PlaceCase, LandsOnItsWord) {
  const TPlaceCase& c = GetParam();
  qa::TSegment s;
  s.Kind = c.Kind;
  // Makes "%s" a conversion and the bold tags markup of the msgid. The row with "s" and "b" as
  // keys relies on that: neither letter may be found there, so both stay at 0.
  s.Source = u"%s <b>x</b>";
  s.Target = c.Target;
  s.Flags = {"c-format"};
  std::vector<qa::TCheckResult> results;
  // The results point at s, which therefore has to live until PlaceResults is done.
  for (const std::u16string& key : c.Keys) results.push_back({&s, key, key, 0, 1});
  // PlaceResults gets the hand-over as a function of the segment. It must treat the text as the
  // checked run would and return the origin table, without which a place in the handed text cannot
  // be turned into a target offset.
  qa::PlaceResults(results, [](const qa::TSegment& segment) {
    const qa::THandedText handed = qa::HandOver(segment, segment.Kind == qa::TSegmentKind::Po, true);
    // The table is packed into runs and unpacked again, so these rows also test placement with an
    // origin table that has been through TOriginRuns.
    return qa::THandedText{handed.Text, qa::TOriginRuns(handed.Origin).Expanded()};
  });
  ASSERT_EQ(results.size(), c.Offsets.size());
  // Compared by index, so PlaceResults has to leave the results in the order given.
  for (std::size_t i = 0; i < results.size(); ++i) EXPECT_EQ(results[i].Offset, c.Offsets[i]) << i;
}

// In "fout en Fout en FOUT" the places are 0, 8 and 16; a fourth result finds no new one and
// shares 16. With "Fout en fout en FOUT" the first "fout" takes 8, where it stands as written, and
// the next two take 0 and 16. In "voorfout fout" the whole word at 9 goes before the part at 4. In
// the entity row "lt" passes over the named and numeric entities and lands on the bare word at 34.
INSTANTIATE_TEST_SUITE_P(
    Places, PlaceCase,
    ::testing::Values(
        TPlaceCase{
            "nth_result_nth_place", u"fout en Fout en FOUT", {u"fout", u"fout", u"fout", u"fout"}, {0, 8, 16, 16}},
        TPlaceCase{"as_written_before_other_case", u"AANTAL en AANTAl", {u"AANTAl"}, {10}},
        TPlaceCase{"as_written_first_then_in_order", u"Fout en fout en FOUT", {u"fout", u"fout", u"fout"}, {8, 0, 16}},
        TPlaceCase{"inside_as_written_first", u"VOORFOUT voorFout", {u"Fout"}, {13}},
        TPlaceCase{"upper_key_only_as_written", u"pid en PID", {u"PID"}, {7}},
        TPlaceCase{"whole_words_before_inside", u"voorfout fout", {u"fout", u"fout"}, {9, 4}},
        TPlaceCase{
            "keys_with_marks", u"zo'n 's-Hertogenbosch zo'n", {u"'s-hertogenbosch", u"zo'n", u"zo'n"}, {5, 0, 22}},
        TPlaceCase{"never_in_code_or_markup", u"%s <b>fout</b> fout", {u"s", u"b", u"fout"}, {0, 0, 6}},
        TPlaceCase{"nowhere_stays_at_the_start", u"een", {u"twee"}, {0}},
        TPlaceCase{"never_in_an_escaped_entity",
                   u"a &lt;b&gt; &amp; &#108;t &#x6C;t lt",
                   {u"lt", u"gt", u"amp"},
                   {34, 0, 0},
                   qa::TSegmentKind::Xliff},
        TPlaceCase{"a_lone_ampersand_is_text", u"a & lt;", {u"lt"}, {4}, qa::TSegmentKind::Xliff}),
    [](const auto& info) { return std::string(info.param.Name); });

// Case does not count, so "qqterm" goes because of "QQTerm", and "zo'n" and "e-mail" count as
// whole words. "term" stays, since the source has it only inside "QQTerm" and "termijn". The
// target is a mere "x": the words are not looked up there.
TEST(HandOver, ResultsWhoseWordStandsWholeInTheSourceAreDropped) {
  qa::TSegment s;
  s.Source = u"the QQTerm here, zo'n termijn, e-mail";
  s.Target = u"x";
  std::vector<qa::TCheckResult> results;
  for (const std::u16string key : {u"qqterm", u"qqander", u"zo'n", u"term", u"e-mail", u"mail-"})
    results.push_back({&s, key, key, 0, 1});
  qa::DropWordsInSource(results);
  std::vector<std::u16string> kept;
  for (const qa::TCheckResult& r : results) kept.push_back(r.Text);
  EXPECT_EQ(kept, (std::vector<std::u16string>{u"qqander", u"term", u"mail-"}));
}

// The single 0 is the table of an empty text, which has just its end entry. The other tables mix
// steps of one, repeats such as an escaped mark gives, and gaps such as a removed mark leaves; the
// last one has no two entries that follow on by one.
TEST(HandOver, OriginRunsGiveBackEveryOrigin) {
  for (const std::vector<std::uint32_t>& origin : std::vector<std::vector<std::uint32_t>>{
           {0}, {0, 1, 2, 3}, {0, 0, 0, 0, 1, 2, 4, 5, 5, 6}, {3, 3, 4, 4, 5, 9, 10}, {0, 2, 4, 6}}) {
    const qa::TOriginRuns runs(origin);
    EXPECT_EQ(runs.Expanded(), origin);
  }
}

TEST(HandOver, WordsAreCountedOutsideMarkupAndCode) {
  // "Een", "twee" and "vier" count. The word inside the code run does not, and neither does the
  // number 42.
  EXPECT_EQ(qa::CountWords(u"Een <b>twee</b> <ut>drie</ut> 42 vier"), 3u);
  EXPECT_EQ(qa::CountWords(u"a < b en c"), 4u);  // a '<' without a '>' after it is text
}

}  // namespace
