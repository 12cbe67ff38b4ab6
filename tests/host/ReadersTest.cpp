// The host's input readers on small inputs: what becomes a segment, with which texts and location,
// and which faults stop a file with its line.

#include "InputReaders.h"
#include "TextCodec.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

using qa::TInputFormat;

struct TExpected {
  int Line;
  // Empty for TSV and PO. For XLIFF it is the unit's id, so a 2.x unit with one unnamed segment
  // gives "u1", while a unit with several segments adds a part to tell them apart: "u2/s1" where
  // the segment has an id, "u2/2" where it has none.
  std::string Unit;
  std::string Source;
  std::string Target;
};

// One input and all that should come out of it. The name becomes a part of the googletest name
// through the lambda at the end of the suite, so it must be unique within its suite and hold just
// letters, digits and underscores.
struct TReadCase {
  const char* Name;
  TInputFormat Format;
  std::string Input;
  // In document order. Entries with an empty or missing target are left out of this list, because
  // the readers yield no segment for them.
  std::vector<TExpected> Segments;
};

// googletest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// the case type. Without it, test listings and failures would show the raw bytes of the struct
// instead of the case's name.
void PrintTo(const TReadCase& c, std::ostream* os) { *os << c.Name; }

// Sends the input to the reader of its format under the fixed file name "f". Both parameterised
// tests compare against that name, so it cannot change here alone.
qa::TSegments Read(TInputFormat format, const std::string& input) {
  switch (format) {
    case TInputFormat::Xliff: return qa::ReadXliff(input, "f");
    case TInputFormat::Po: return qa::ReadPo(input, "f");
    case TInputFormat::Tsv: return qa::ReadTsv(input, "f");
  }
  // Reached just for a value outside the three cases; without it such a value would run off the
  // end of a non-void function, which is undefined. A format added to the enumeration but not to
  // the switch would show up as a wrong segment count.
  return {};
}

// Carries no state of its own; it binds the parameter type to the test below, which the Tsv, Po
// and Xliff suites then share.
class ReaderCase : public ::testing::TestWithParam<TReadCase> {};

TEST_P(ReaderCase, YieldsTheSegmentsWithTargets) {
  const TReadCase& c = GetParam();
  const qa::TSegments got = Read(c.Format, c.Input);
  // Must be an ASSERT and not an EXPECT: the loop runs over the segments received and indexes the
  // expected ones with the same number, so a surplus segment would read past the end of the
  // expected list.
  ASSERT_EQ(got.size(), c.Segments.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(*got[i].File, "f");
    EXPECT_EQ(got[i].Line, c.Segments[i].Line);
    EXPECT_EQ(got[i].Unit, c.Segments[i].Unit);
    EXPECT_EQ(qa::ToUtf8(got[i].Source), c.Segments[i].Source);
    EXPECT_EQ(qa::ToUtf8(got[i].Target), c.Segments[i].Target);
  }
}

// UTF-16LE bytes with a byte-order mark, of ASCII and Latin-1 text.
std::string Utf16le(const std::string& latin1) {
  // Latin-1 bytes map to code points of the same value, so "\xE9" becomes U+00E9 and is written as
  // the bytes E9 00. This lets a test give é without depending on a multi-byte literal.
  return testenv::Utf16le(QChar(0xFEFF) + QString::fromLatin1(latin1)).toStdString();
}

// UTF-16LE bytes with a byte-order mark, of UTF-16 units as given.
std::string Utf16leUnits(const std::u16string& units) {
  // The bytes are built by hand, without a text codec, so that malformed units such as a lone
  // 0xD800 reach the reader unchanged.
  std::string out = "\xFF\xFE";
  for (const char16_t u : units) {
    // Low byte first: 0xD83D is written as 3D D8. Appending single chars also keeps the zero high
    // byte of ASCII letters, which a C string would end at.
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  }
  return out;
}

// An XLIFF 1.2 document whose one unit stands `depth` elements `tag` deep, on line 2.
std::string Nested(const std::string& open, const std::string& close, int depth, bool inTarget) {
  std::string inner;
  for (int i = 0; i < depth; ++i) inner += open;
  inner += "x";
  for (int i = 0; i < depth; ++i) inner += close;
  // With inTarget the elements nest inside a target. Without it they stand directly in the body
  // around a bare "x", with no trans-unit at all, so that the depth of the structure itself is
  // what gets tested.
  const std::string unit =
      inTarget ? "<trans-unit id=\"a\"><source>x</source><target>" + inner + "</target></trans-unit>" : inner;
  return "<xliff version=\"1.2\"><file><body>\n" + unit + "</body></file></xliff>";
}

const std::string kPoHeader = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

INSTANTIATE_TEST_SUITE_P(
    Tsv, ReaderCase,
    ::testing::Values(
        TReadCase{"plain",
                  TInputFormat::Tsv,
                  "Open\tOpenen\nSave\tOpslaan\n",
                  {{1, "", "Open", "Openen"}, {2, "", "Save", "Opslaan"}}},
        TReadCase{"crlf_bom_blank_lines",
                  TInputFormat::Tsv,
                  "\xEF\xBB\xBFOne\tEén\r\n\r\nTwo\ttwee",
                  {{1, "", "One", "Eén"}, {3, "", "Two", "twee"}}},
        TReadCase{"empty_target_not_sent", TInputFormat::Tsv, "Open\t\nSave\tOpslaan\n", {{2, "", "Save", "Opslaan"}}},
        TReadCase{"second_tab_stays_in_target", TInputFormat::Tsv, "a\tb\tc\n", {{1, "", "a", "b\tc"}}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Plural forms pair msgstr[0] with msgid and msgstr[1] with msgid_plural, each on its own msgstr
// line. A fuzzy entry is still yielded, its msgctxt does not show in the unit, and "#~" entries
// are passed over. In the escapes case the octal \101 is 65, "A", and \x42 is "B", so the text
// ends in a backslash and "AB". The header's charset decides how later bytes decode: E9 under
// ISO-8859-1 is é. There the following "e" is written \x65 because a plain e would be read as
// another digit of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Po, ReaderCase,
    ::testing::Values(
        TReadCase{"header_skipped",
                  TInputFormat::Po,
                  kPoHeader + "msgid \"File\"\nmsgstr \"Bestand\"\n",
                  {{6, "", "File", "Bestand"}}},
        TReadCase{"untranslated_not_sent",
                  TInputFormat::Po,
                  "msgid \"A\"\nmsgstr \"\"\n\nmsgid \"B\"\nmsgstr \"Bee\"\n",
                  {{5, "", "B", "Bee"}}},
        TReadCase{
            "multi_line_and_escapes",
            TInputFormat::Po,
            "msgid \"\"\n\"Line one\\n\"\n\"two\"\nmsgstr \"\"\n\"Regel \\\"een\\\"\\n\"\n\"\\ttwee\\\\\\101\\x42\"\n",
            {{5, "", "Line one\ntwo", "Regel \"een\"\n\ttwee\\AB"}}},
        TReadCase{
            "plural_forms_one_segment_each",
            TInputFormat::Po,
            "msgid \"%d file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"%d bestand\"\nmsgstr[1] \"%d bestanden\"\n",
            {{3, "", "%d file", "%d bestand"}, {4, "", "%d files", "%d bestanden"}}},
        TReadCase{
            "obsolete_and_comments",
            TInputFormat::Po,
            "# translator\n#: main.c:12\n#, fuzzy, c-format\nmsgctxt \"menu\"\nmsgid \"Quit\"\nmsgstr \"Afsluiten\"\n"
            "#~ msgid \"Old\"\n#~ msgstr \"Oud\"\n",
            {{6, "", "Quit", "Afsluiten"}}},
        TReadCase{"entries_without_blank_line",
                  TInputFormat::Po,
                  "msgid \"a\"\nmsgstr \"x\"\nmsgid \"b\"\nmsgstr \"y\"\n",
                  {{2, "", "a", "x"}, {4, "", "b", "y"}}},
        TReadCase{
            "latin1_charset",
            TInputFormat::Po,
            "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n\nmsgid \"Idea\"\nmsgstr \"Id\xE9\x65\"\n",
            {{5, "", "Idea", "Idée"}}}),
    [](const auto& info) { return std::string(info.param.Name); });

// In the first case t2 has an empty target and t3 has none, so t1 and t4 remain. Inline markup
// comes out as XML text: "&amp;" and "&quot;" stay escaped and XML comments vanish. An ignorable
// part of a 2.x unit yields no segment. Some literals are cut in two, as in "a\xD800" followed by
// "b", because the b would otherwise be taken into the hex escape. D83D DE00 is a valid pair and
// must come out as the four bytes F0 9F 98 80, which shows that the lone D800 before it did not
// shift the pairing.
INSTANTIATE_TEST_SUITE_P(
    Xliff, ReaderCase,
    ::testing::Values(
        TReadCase{"v12_units_and_groups",
                  TInputFormat::Xliff,
                  "<?xml version=\"1.0\"?>\n<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">\n"
                  "<file original=\"a\" source-language=\"en\" target-language=\"nl\"><body>\n"
                  "<trans-unit id=\"t1\"><source>Open</source>\n<target>Openen</target></trans-unit>\n"
                  "<group><trans-unit id=\"t2\"><source>Close</source><target/></trans-unit>\n"
                  "<trans-unit id=\"t3\"><source>Save</source></trans-unit>\n"
                  "<trans-unit id=\"t4\"><source>Help</source><target>Hulp</target></trans-unit></group>\n"
                  "</body></file></xliff>\n",
                  {{5, "t1", "Open", "Openen"}, {8, "t4", "Help", "Hulp"}}},
        // Native code (the content of bpt, ept, ph, it) is never text to check: only the element is kept.
        TReadCase{
            "v12_inline_markup_as_xml_text",
            TInputFormat::Xliff,
            "<xliff version=\"1.2\"><file><body><trans-unit id=\"m\">"
            "<source>Click <g id=\"1\">Save</g></source>"
            "<target>Klik op <g id=\"1\">Opslaan</g> <x id=\"2\"/>&amp; <bpt id=\"3\">&lt;b&gt;</bpt>nu<ept id=\"3\">&lt;/b&gt;</ept>"
            "<ph id=\"4\" ctype=\"x-&quot;q&quot;\">%s</ph><mrk mtype=\"term\">tekst</mrk><!-- note --></target>"
            "</trans-unit></body></file></xliff>",
            {{1, "m", "Click <g id=\"1\">Save</g>",
              "Klik op <g id=\"1\">Opslaan</g> <x id=\"2\"/>&amp; <bpt id=\"3\"/>nu<ept id=\"3\"/>"
              "<ph id=\"4\" ctype=\"x-&quot;q&quot;\"/><mrk mtype=\"term\">tekst</mrk>"}}},
        // A <sub> inside native code holds translatable text: its text is handed on, the code is not.
        TReadCase{
            "v12_sub_inside_native_code_is_text",
            TInputFormat::Xliff,
            "<xliff version=\"1.2\"><file><body><trans-unit id=\"s\"><source>A <ph id=\"1\">&lt;img alt=\""
            "<sub>Photo</sub>\"&gt;</ph></source><target>Een <ph id=\"1\">&lt;img alt=\"<sub>Foto <g id=\"2\">hier</g>"
            "</sub>\" src=\"x\"&gt;</ph> <bpt id=\"3\">&lt;a title=\"<sub>Titel</sub>\"&gt;</bpt>x</target>"
            "</trans-unit></body></file></xliff>",
            {{1, "s", "A <ph id=\"1\"><sub>Photo</sub></ph>",
              "Een <ph id=\"1\"><sub>Foto <g id=\"2\">hier</g></sub></ph> <bpt id=\"3\"><sub>Titel</sub></bpt>x"}}},
        // In 2.x the code elements carry their code in attributes: only the id is kept.
        TReadCase{
            "v2_unit_segments",
            TInputFormat::Xliff,
            "<xliff xmlns=\"urn:oasis:names:tc:xliff:document:2.0\" version=\"2.0\" srcLang=\"en\" trgLang=\"nl\">\n"
            "<file id=\"f1\"><unit id=\"u1\"><segment><source>One</source><target>Een</target></segment></unit>\n"
            "<unit id=\"u2\"><segment id=\"s1\"><source>A <pc id=\"1\">b</pc></source>\n"
            "<target>Een <pc id=\"1\">b</pc><ph id=\"2\"/></target></segment><ignorable><source> </source></ignorable>\n"
            "<segment><source>C</source>\n<target>Cee <sc id=\"3\" disp=\"[b]\"/>x<ec startRef=\"3\" equiv=\"kode\"/></target></segment></unit>\n"
            "</file></xliff>",
            {{2, "u1", "One", "Een"},
             {4, "u2/s1", "A <pc id=\"1\">b</pc>", "Een <pc id=\"1\">b</pc><ph id=\"2\"/>"},
             {6, "u2/2", "C", "Cee <sc id=\"3\"/>x<ec/>"}}},
        TReadCase{
            "utf16_lines_count_in_characters",
            TInputFormat::Xliff,
            Utf16le(
                "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<xliff version=\"1.2\"><file><body>\n"
                "<trans-unit id=\"a\"><source>x</source>\n<target>caf\xE9</target></trans-unit></body></file></xliff>"),
            {{4, "a", "x", "café"}}},
        // The namespace chooses the reader, whatever the version attribute says.
        TReadCase{"v12_by_namespace_with_garbage_version",
                  TInputFormat::Xliff,
                  "<xliff version=\"x\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\"><file><body>"
                  "<trans-unit id=\"a\"><source>x</source><target>Een</target></trans-unit></body></file></xliff>",
                  {{1, "a", "x", "Een"}}},
        // A lone surrogate is replaced and the rest of the document stays aligned.
        TReadCase{"utf16_lone_surrogate_replaced",
                  TInputFormat::Xliff,
                  Utf16leUnits(u"<xliff version=\"1.2\"><file><body><trans-unit id=\"a\"><source>x</source>"
                               u"<target>a\xD800"
                               u"b \xD83D\xDE00</target></trans-unit></body></file></xliff>"),
                  {{1, "a", "x",
                    "a\xEF\xBF\xBD"
                    "b \xF0\x9F\x98\x80"}}},
        TReadCase{
            "latin1_by_declaration",
            TInputFormat::Xliff,
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<xliff version=\"1.2\"><file><body>"
            "<trans-unit id=\"a\"><source>x</source>\n<target>\xE9\xE9n</target></trans-unit></body></file></xliff>",
            {{3, "a", "x", "één"}}}),
    [](const auto& info) { return std::string(info.param.Name); });

// One input that must be refused. The line is checked twice, as the value in the exception and as
// text in its description.
struct TBadCase {
  const char* Name;
  TInputFormat Format;
  std::string Input;
  int Line;
  std::string Message;  // a part of the message
};

void PrintTo(const TBadCase& c, std::ostream* os) { *os << c.Name; }

// A fixture has one parameter type, so the refused inputs need a class apart from ReaderCase.
class MalformedInput : public ::testing::TestWithParam<TBadCase> {};

// The reader has to throw EInputError. Another exception type passes the catch and googletest
// reports it as a failure, and a normal return reaches FAIL.
TEST_P(MalformedInput, StopsWithFileAndLine) {
  const TBadCase& c = GetParam();
  try {
    Read(c.Format, c.Input);
    FAIL() << "no error";
  } catch (const qa::EInputError& e) {
    EXPECT_EQ(e.File(), "f");
    EXPECT_EQ(e.Line(), c.Line);
    // A part of the message is enough to tell which fault was found, so the rest of the wording
    // can change without touching the cases.
    EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
    EXPECT_EQ(e.Describe().rfind("f:" + std::to_string(c.Line) + ": ", 0), 0u) << e.Describe();
  }
}

INSTANTIATE_TEST_SUITE_P(
    All, MalformedInput,
    ::testing::Values(
        TBadCase{"tsv_line_without_tab", TInputFormat::Tsv, "a\tb\nno tab here\n", 2, "no TAB"},
        TBadCase{"tsv_nul", TInputFormat::Tsv, std::string("a\tb\0c\n", 6), 1, "NUL"},
        TBadCase{"po_unterminated_string", TInputFormat::Po, "msgid \"a\"\nmsgstr \"open\n", 2, "unterminated string"},
        TBadCase{"po_unterminated_escape", TInputFormat::Po, "msgid \"a\\\n", 1, "unterminated string"},
        TBadCase{"po_raw_nul", TInputFormat::Po, std::string("msgid \"a\"\nmsgstr \"b\0c\"\n", 20), 2, "NUL"},
        TBadCase{"po_unknown_escape", TInputFormat::Po, "msgid \"a\"\nmsgstr \"b\\q\"\n", 2, "unknown escape"},
        TBadCase{"po_nul_escape", TInputFormat::Po, "msgid \"a\"\nmsgstr \"b\\0\"\n", 2, "NUL"},
        TBadCase{"po_msgid_without_msgstr", TInputFormat::Po, "msgid \"a\"\n\nmsgid \"b\"\nmsgstr \"c\"\n", 1,
                 "without msgstr"},
        TBadCase{"po_msgstr_without_msgid", TInputFormat::Po, "\nmsgstr \"c\"\n", 2, "without a msgid"},
        TBadCase{"po_orphan_string", TInputFormat::Po, "\"abc\"\n", 1, "without a keyword"},
        TBadCase{"po_text_after_quote", TInputFormat::Po, "msgid \"a\" x\n", 1, "after the closing quote"},
        TBadCase{"po_plural_without_index", TInputFormat::Po, "msgid \"a\"\nmsgid_plural \"b\"\nmsgstr \"c\"\n", 3,
                 "msgstr[N]"},
        TBadCase{"po_garbage", TInputFormat::Po, "msgid \"a\"\nmsgstr \"b\"\nhello\n", 3, "unexpected text"},
        TBadCase{"po_unknown_charset", TInputFormat::Po,
                 "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=NO-SUCH-SET\\n\"\n", 2, "unknown charset"},
        TBadCase{
            "xliff_broken_xml", TInputFormat::Xliff,
            "<xliff version=\"1.2\">\n<file>\n<body>\n<trans-unit id=\"1\"><target>a</source>\n</body></file></xliff>",
            4, "broken XML"},
        TBadCase{"xliff_not_xliff", TInputFormat::Xliff, "<?xml version=\"1.0\"?>\n<html/>", 2, "not an XLIFF"},
        TBadCase{"xliff_unknown_encoding", TInputFormat::Xliff,
                 "<?xml version=\"1.0\" encoding=\"X-NONE\"?>\n<xliff version=\"1.2\"/>", 1, "unknown encoding"},
        TBadCase{"xliff_empty_file", TInputFormat::Xliff, "", 1, "broken XML"},
        // Nesting that would exhaust the stack of a recursive walk: refused with its line.
        TBadCase{"xliff_deep_groups", TInputFormat::Xliff, Nested("<group>", "</group>", 30000, false), 2,
                 "nested deeper"},
        TBadCase{"xliff_deep_inline", TInputFormat::Xliff, Nested("<g>", "</g>", 50000, true), 2, "nested deeper"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Both lookups ignore case, as "XLF" and "PO" show. The first takes a path and goes by its
// extension, the second takes the bare name of a format. An unknown one gives an empty result, not
// an exception.
TEST(InputFormats, ChosenByExtensionOrName) {
  EXPECT_EQ(qa::FormatOfExtension("a/b.XLF"), TInputFormat::Xliff);
  EXPECT_EQ(qa::FormatOfExtension("b.xliff"), TInputFormat::Xliff);
  EXPECT_EQ(qa::FormatOfExtension("nl.po"), TInputFormat::Po);
  EXPECT_EQ(qa::FormatOfExtension("x.tsv"), TInputFormat::Tsv);
  EXPECT_FALSE(qa::FormatOfExtension("x.txt"));
  EXPECT_EQ(qa::ParseInputFormat("PO"), TInputFormat::Po);
  EXPECT_FALSE(qa::ParseInputFormat("csv"));
}

}  // namespace

namespace {

// Real translation files: every one reads without a fault, and every segment has its texts.
TEST(PoReader, ReadsTheRealWorldCorpus) {
  // The data directory macro must expand to a string literal, as it is joined to "/corpus/" at
  // compile time.
  for (const char* name : {"coreutils", "diffutils", "findutils", "grep", "gtk30", "make", "tar", "wget"}) {
    SCOPED_TRACE(name);
    const std::string path = std::string(ZV_TEST_DATA_DIR "/corpus/") + name + ".nl.po";
    qa::TSegments segments;
    // The variable is declared outside because the macro wraps the statement in a block of its
    // own. A file that throws ends the whole test, so the names after it are not tried; the trace
    // tells which file it was.
    ASSERT_NO_THROW(segments = qa::ReadInputFile(path, std::nullopt));
    // Guards the loop below, which would pass without checking a thing if a file gave no segments.
    EXPECT_GT(segments.size(), 100u);
    for (const qa::TSegment& s : segments) {
      EXPECT_FALSE(s.Target.empty());
      // U+FFFD is what decoding leaves in place of invalid bytes, so finding one points to a file
      // read with the wrong charset.
      EXPECT_EQ(s.Target.find(u'\uFFFD'), std::u16string::npos) << "line " << s.Line;
    }
  }
}

}  // namespace

namespace {

// Each pass adds one segment to all three inputs, so 2500 segments are due from each format.
// Progress comes as a running total at every full thousand, here 1000 and 2000; the last 500 bring
// no closing call.
TEST(Readers, ReportProgressOnLargeInputs) {
  std::string tsv, po, xliff = "<xliff version=\"1.2\"><file><body>";
  for (int i = 0; i < 2500; ++i) {
    tsv += "a\tb\n";
    po += "msgid \"a" + std::to_string(i) + "\"\nmsgstr \"b\"\n\n";
    xliff += "<trans-unit id=\"" + std::to_string(i) + "\"><source>a</source><target>b</target></trans-unit>";
  }
  xliff += "</body></file></xliff>";
  for (const TInputFormat format : {TInputFormat::Tsv, TInputFormat::Po, TInputFormat::Xliff}) {
    std::vector<std::size_t> reported;
    const qa::TReadProgress progress = [&](std::size_t n) { reported.push_back(n); };
    const std::string& input = format == TInputFormat::Tsv ? tsv : format == TInputFormat::Po ? po : xliff;
    // The readers are called directly, because the Read helper has no parameter for a progress
    // callback.
    const qa::TSegments segments = format == TInputFormat::Tsv  ? qa::ReadTsv(input, "f", progress)
                                   : format == TInputFormat::Po ? qa::ReadPo(input, "f", progress)
                                                                : qa::ReadXliff(input, "f", progress);
    EXPECT_EQ(segments.size(), 2500u);
    // The parentheses around the vector are needed: the preprocessor would take the comma between
    // the braces as one between macro arguments.
    EXPECT_EQ(reported, (std::vector<std::size_t>{1000, 2000}));
  }
}

}  // namespace

namespace {

// Line breaks that the XML parser makes of something else than a line break of the file — a
// character reference, a lone carriage return — do not move the words after them to later lines;
// a CDATA section keeps references as text, and text after a start tag spread over lines begins
// on the line of its first character.
TEST(Readers, XliffWordLinesFollowTheFileLines) {
  struct TCase {
    const char* Target;  // the target element, starting on line 2
    // Words to look up in the target and the file line expected for them. They are UTF-16 so that
    // they can be searched for in the target as it is, and the first match counts, so a word
    // should not occur earlier in the text.
    std::vector<std::pair<const char16_t*, int>> Lines;
  };
  const TCase cases[] = {
      {"<target>een&#10;twee&#xA;drie\nvier</target>", {{u"een", 2}, {u"twee", 2}, {u"drie", 2}, {u"vier", 3}}},
      {"<target>een\rtwee\ndrie</target>", {{u"een", 2}, {u"twee", 2}, {u"drie", 3}}},
      {"<target>een <![CDATA[x &#10; twee\n]]>drie</target>", {{u"twee", 2}, {u"drie", 3}}},
      {"<target>een&#10;<g id=\"1\">twee</g>\ndrie</target>", {{u"twee", 2}, {u"drie", 3}}},
      {"<target\n  state=\"translated\">een\ntwee</target>", {{u"een", 3}, {u"twee", 4}}},
  };
  for (const TCase& c : cases) {
    const qa::TSegments read = qa::ReadXliff(std::string("<xliff version=\"1.2\"><file><body><trans-unit id=\"a\">\n") +
                                                 c.Target + "</trans-unit></body></file></xliff>\n",
                                             "f");
    ASSERT_EQ(read.size(), 1u) << c.Target;
    for (const auto& [word, line] : c.Lines)
      EXPECT_EQ(read[0].LineAt(read[0].Target.find(word)), line) << c.Target << " / " << qa::ToUtf8(word);
  }
}

// Line starts count UTF-16 units as the decoder makes them: an invalid byte is one U+FFFD, and a
// character split over two pieces of text (XML text and CDATA, two PO strings) is one unit.
TEST(Readers, LineStartsCountUnitsAsDecoded) {
  const std::string xliff = "<xliff version=\"1.2\"><file><body><trans-unit id=\"a\">\n<target>";
  const std::string end = "</target></trans-unit></body></file></xliff>";
  // FF and FE are two invalid bytes and so two units. E2 82 AC is the euro sign, one unit, though
  // its bytes come from two pieces. Measuring the pieces separately would count more units than
  // the target has and place the next line start too far on. In the PO case the target is "€ een
  // twee", with "twee" at index 6 and its line starting exactly there.
  const struct {
    TInputFormat Format;
    std::string Input;
    int Line;  // of "twee"
  } cases[] = {
      {TInputFormat::Xliff, xliff + "\xFF\xFE een\ntwee" + end, 3},
      {TInputFormat::Xliff, xliff + "\xE2<![CDATA[\x82\xAC]]> een\ntwee" + end, 3},
      {TInputFormat::Po, "msgid \"x\"\nmsgstr \"\"\n\"\\xE2\"\n\"\\x82\\xAC een \"\n\"twee\"\n", 5},
  };
  for (const auto& c : cases) {
    const qa::TSegments read = Read(c.Format, c.Input);
    ASSERT_EQ(read.size(), 1u) << c.Input;
    const std::size_t at = read[0].Target.find(u"twee");
    ASSERT_NE(at, std::u16string::npos) << c.Input;
    EXPECT_EQ(read[0].LineAt(at), c.Line) << c.Input;
    // The unit just before the word must still be on the previous line. Together with the check
    // above this pins the line start to one position, so an error of one unit either way fails.
    EXPECT_EQ(read[0].LineAt(at - 1), c.Line - 1) << c.Input;
  }
}

// A word's line inside a target that spans lines, in both formats.
TEST(Readers, TargetsKnowTheLineOfEachPlace) {
  const qa::TSegments xliff = qa::ReadXliff(
      "<xliff version=\"1.2\"><file><body><trans-unit id=\"a\"><source>x</source>\n"
      "<target>een\ntwee <g id=\"1\">drie\nvier</g>\n</target></trans-unit></body></file></xliff>",
      "f");
  ASSERT_EQ(xliff.size(), 1u);
  const std::u16string& t = xliff[0].Target;
  EXPECT_EQ(xliff[0].LineAt(t.find(u"een")), 2);
  EXPECT_EQ(xliff[0].LineAt(t.find(u"twee")), 3);
  EXPECT_EQ(xliff[0].LineAt(t.find(u"drie")), 3);
  EXPECT_EQ(xliff[0].LineAt(t.find(u"vier")), 4);

  const qa::TSegments po = qa::ReadPo("msgid \"x\"\nmsgstr \"\"\n\"een \"\n\"twee \"\n\n", "f");
  ASSERT_EQ(po.size(), 1u);
  EXPECT_EQ(po[0].Line, 3);
  EXPECT_EQ(po[0].LineAt(po[0].Target.find(u"twee")), 4);
}

}  // namespace
