// The word list's cell contents and colours, the target pane's marks and the suggestion tip,
// without a dialog: the sample excerpt with a fixed font, the row colours, the tip's states and
// hot areas, and the suggestions fetched away from the window's thread.

#include "model/UZVSpellerClasses.h"
#include "ui/review/UReviewText.h"
#include "ui/review/USuggestionTip.h"
#include "ui/review/UWordListColors.h"
#include "ui/review/UWordListPainter.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QThread>
#include <atomic>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>


namespace {

QFont FixedFont() {
  QFont f(QStringLiteral("DejaVu Sans Mono"));
  f.setPixelSize(12);
  return f;
}

// The excerpt's marked part.
QString Marked(const TSample& aSample) { return aSample.Text.mid(aSample.Start - 1, aSample.Length); }

TEST(BuildSample, FindsTheWordByTheCaseRules) {
  const QFontMetrics fm(FixedFont());
  const QRect wide(0, 0, 2000, 16);
  struct Case {
    const char* text;
    const char* word;
    int start;  // 1-based, 0: no mark
  };
  for (const Case& c : {
           Case{"Huis en tuin", "huis", 1},         // small letters: found capitalised too
           Case{"het HUIS", "huis", 5},             // ... and in capitals
           Case{"de navo en de NAVO", "NAVO", 15},  // a capital: only as written
           Case{"de navo", "NAVO", 0},
           Case{"huizen en huisje", "huis", 0},  // only inside longer words: no mark
           Case{"huisje, huis", "huis", 9},      // the first whole one
           Case{"huis2 en 2huis", "huis", 0},    // a digit touches: not whole
           Case{"(huis)", "huis", 2},
           Case{"", "huis", 0},
           Case{"huis", "", 0},
       }) {
    const TSample s = BuildSample(QString::fromUtf8(c.text), QString::fromUtf8(c.word), wide, fm);
    EXPECT_EQ(s.Start, c.start) << c.text << " / " << c.word;
    EXPECT_EQ(s.Length, c.start ? static_cast<int>(strlen(c.word)) : 0) << c.text;
    EXPECT_EQ(s.Text, QString::fromUtf8(c.text)) << "a wide cell shows the whole target";
  }
}

TEST(BuildSample, ExcerptsFitTheCellAndKeepTheMarkOnTheWord) {
  const QFontMetrics fm(FixedFont());
  const auto width = [&fm](const char* aText) { return fm.horizontalAdvance(QString::fromUtf8(aText)); };
  const QString atEnd = QStringLiteral("een twee drie vier vijf zes zeven acht negen tien elf twaalf dertien fout");
  const QString inMiddle = QStringLiteral("w01 w02 w03 w04 w05 w06 w07 w08 w09 fout w11 w12 w13 w14 w15 w16 w17 w18");
  struct Case {
    const QString& text;
    int avail;
    const char* sample;
  };
  for (const Case& c : {
           // The whole target while it is narrower than the cell minus 16 pixels.
           Case{atEnd, fm.horizontalAdvance(atEnd) + 17, nullptr},
           // Not narrower: an excerpt of 12 words; the word near the end: "..." in front only.
           Case{atEnd, fm.horizontalAdvance(atEnd) + 16,
                "...drie vier vijf zes zeven acht negen tien elf twaalf dertien fout"},
           // Just too narrow for 12 words (measured without the dots): 10.
           Case{atEnd, width("vijf zes zeven acht negen tien elf twaalf dertien fout") + 12,
                "...vijf zes zeven acht negen tien elf twaalf dertien fout"},
           // Narrower than anything: 6 words, taken without measuring; in the middle "..." on both sides.
           Case{atEnd, 10, "...negen tien elf twaalf dertien fout"},
           Case{inMiddle, 10, "...w07 w08 w09 fout w11 w12..."},
       }) {
    const TSample s = BuildSample(c.text, QStringLiteral("fout"), QRect(0, 0, c.avail, 16), fm);
    EXPECT_EQ(s.Text, c.sample ? QString::fromUtf8(c.sample) : c.text) << c.avail;
    EXPECT_EQ(Marked(s), QStringLiteral("fout")) << s.Text.toStdString();
  }
}

TEST(BuildSample, CodeIsNeverMarkedNorCutAndIsReportedAsCode) {
  const QFontMetrics fm(FixedFont());
  // The word also stands in protected code before its reported place: the mark goes to the text.
  const QString code = QStringLiteral("Met <ut>--brelox-dir=</ut> zet u brelox aan");
  const TSample whole = BuildSample(code, QStringLiteral("brelox"), QRect(0, 0, 2000, 16), fm);
  EXPECT_EQ(whole.Start, static_cast<int>(code.lastIndexOf(QStringLiteral("brelox"))) + 1);
  EXPECT_EQ(whole.Code, (std::vector<TTextRange>{{4, 22}}));
  // An excerpt never begins or ends inside a tag or a code run; its code ranges are its own.
  const QString longer = QStringLiteral(
      "een twee drie vier vijf zes zeven <ut>--exclude-dir=GLOB</ut> acht brelox negen "
      "tien <b>elf</b> twaalf dertien veertien vijftien zestien");
  for (const int avail : {10, 200, 300, 400}) {
    SCOPED_TRACE(avail);
    const TSample s = BuildSample(longer, QStringLiteral("brelox"), QRect(0, 0, avail, 16), fm);
    EXPECT_EQ(Marked(s), QStringLiteral("brelox"));
    EXPECT_FALSE(s.Text.startsWith(QStringLiteral("...ut>")) || s.Text.startsWith(QStringLiteral("...exclude")));
    EXPECT_EQ(s.Text.count(QStringLiteral("<ut>")), s.Text.count(QStringLiteral("</ut>"))) << s.Text.toStdString();
    EXPECT_EQ(s.Text.count(u'<'), s.Text.count(u'>')) << s.Text.toStdString();
    for (const TTextRange& r : s.Code) {
      const QString piece = s.Text.mid(r.Start, r.Length);
      EXPECT_TRUE(piece.startsWith(u'<') && piece.endsWith(u'>')) << piece.toStdString();
    }
  }
  EXPECT_EQ(WholeWordMarks(code, QStringLiteral("brelox")),
            (std::vector<TTextRange>{{static_cast<int>(code.lastIndexOf(QStringLiteral("brelox"))), 6}}));
}

TEST(WholeWordMarks, MarksEveryWholeOccurrenceInAnyCase) {
  struct Case {
    const char* text;
    const char* word;
    std::vector<TTextRange> marks;
  };
  for (const Case& c : {
           // Capitalised at the start yes, inside a longer word no, a digit after it still marked.
           Case{"Fout en fout, foutje fout2 xfout", "fout", {{0, 4}, {8, 4}, {21, 4}}},
           Case{"NAVO en navo", "NAVO", {{0, 4}, {8, 4}}},
           Case{"aaa aa", "aa", {{4, 2}}},
           // The rest after a mark starts right behind a letter: no whole word there.
           Case{"-x-x", "-x", {{0, 2}}},
           Case{"Ïsland en ïsland", "ïsland", {{0, 6}, {10, 6}}},
           Case{"huis", "", {}},
       }) {
    EXPECT_EQ(WholeWordMarks(QString::fromUtf8(c.text), QString::fromUtf8(c.word)), c.marks) << c.text;
  }
}

TEST(LowerKeepingIndexes, KeepsPositionsWhereLoweringWouldGrow) {
  // U+0130 lowers to two code units outside Turkish locales: positions would drift.
  const QString text = QStringLiteral("\u0130stanbul Huis");
  const QString lower = LowerKeepingIndexes(text);
  EXPECT_EQ(lower.size(), text.size());
  EXPECT_EQ(lower.mid(9), QStringLiteral("huis"));
  EXPECT_EQ(WholeWordMarks(text, QStringLiteral("huis")), (std::vector<TTextRange>{{9, 4}}));
}

TEST(TypeAheadMatches, CountOrPrefixByTheSortKey) {
  TUnknownWord word(QStringLiteral("Hütte"));
  TSegmentData segment(nullptr, {}, {});
  for (int i = 0; i < 13; ++i) word.Add(&segment);
  EXPECT_TRUE(TypeAheadMatches(word, u"13", true));
  EXPECT_FALSE(TypeAheadMatches(word, u"1", true));
  EXPECT_FALSE(TypeAheadMatches(word, u"h", true));
  EXPECT_FALSE(TypeAheadMatches(word, u"hÜ", false));  // only ASCII letters fold
  EXPECT_TRUE(TypeAheadMatches(word, u"hü", false));
  EXPECT_FALSE(TypeAheadMatches(word, u"HÜTTE", false));
  EXPECT_TRUE(TypeAheadMatches(word, u"H", false));
  EXPECT_FALSE(TypeAheadMatches(word, u"Hüttes", false));
}

// ---- Colours ---------------------------------------------------------------------------------------

double Luminance(const QColor& c) {
  const auto channel = [](double v) {
    v /= 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}
double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette DarkPalette() {
  QPalette p;
  p.setColor(QPalette::Base, QColor(30, 30, 30));
  p.setColor(QPalette::Text, QColor(230, 230, 230));
  p.setColor(QPalette::Window, QColor(45, 45, 45));
  p.setColor(QPalette::WindowText, QColor(230, 230, 230));
  p.setColor(QPalette::Button, QColor(60, 60, 60));
  p.setColor(QPalette::Highlight, QColor(42, 130, 218));
  p.setColor(QPalette::ToolTipBase, QColor(60, 60, 40));
  p.setColor(QPalette::ToolTipText, QColor(240, 240, 200));
  return p;
}

TEST(ListColors, RowColoursFollowStateAndFocus) {
  const TListColors c = TListColors::FromPalette(QApplication::palette());
  struct Case {
    bool focused, selected, listFocus;
    QColor background, text, markBackground, markText;
  };
  for (const Case& k : {
           Case{false, false, true, c.Window, c.WindowText, c.ColorHighlight3, c.FontColorHighlight3},
           Case{false, false, false, c.Window, c.WindowText, c.ColorHighlight3, c.FontColorHighlight3},
           Case{true, false, true, c.ColorSelected, c.FontColorSelected, c.ColorHighlight, c.FontColorHighlight},
           Case{false, true, true, c.ColorSelected, c.FontColorSelected, c.ColorHighlight, c.FontColorHighlight},
           Case{false, true, false, c.ColorSelected2, c.FontColorSelected2, c.ColorHighlight2, c.WindowText},
       }) {
    const TItemColors got = GetItemColors(c, k.focused, k.selected, k.listFocus);
    EXPECT_EQ(got.Background, k.background);
    EXPECT_EQ(got.Text, k.text);
    EXPECT_EQ(got.HighlightBackground, k.markBackground);
    EXPECT_EQ(got.HighlightText, k.markText);
  }
  EXPECT_EQ(SortedTextColor(c, 8), QColor(0, 0, 255));
  EXPECT_EQ(SortedTextColor(c, 24), c.FontColorSorted);
}

TEST(ListColors, MarkedWordStaysReadableInLightAndDarkPalettes) {
  std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
  for (const QPalette& palette : {fusion->standardPalette(), DarkPalette()}) {
    const TListColors c = TListColors::FromPalette(palette);
    EXPECT_GE(Contrast(c.FontColorHighlight, c.ColorHighlight), 3.0) << c.ColorHighlight.name().toStdString();
    EXPECT_GE(Contrast(c.WindowText, c.ColorHighlight2), 4.5) << c.ColorHighlight2.name().toStdString();
    EXPECT_GE(Contrast(c.FontColorSorted, c.ColorSorted), 4.5);
    // The mark stands out from the selected row around it.
    EXPECT_NE(c.ColorHighlight, c.ColorSelected);
    EXPECT_NE(c.ColorHighlight2, c.ColorSelected2);
  }
}

// ---- The painted Sample cell ---------------------------------------------------------------------------

TEST(WordListPainter, SampleCellMarksExactlyTheWord) {
  TSegmentData segment(nullptr, {}, QStringLiteral("R&D zegt: fout"));
  TUnknownWord word(QStringLiteral("fout"));
  word.Add(&segment);
  const TListColors colors = TListColors::FromPalette(QApplication::palette());
  const QFont font = FixedFont();
  const QFontMetrics fm(font);
  QImage image(400, 20, QImage::Format_RGB32);
  QPainter painter(&image);
  TWordListCell cell;
  cell.Word = &word;
  cell.Column = TUnknownWordsModel::ColSample;
  const QRect rect(10, 0, 300, 20);
  const QRect hot = PaintWordListCell(painter, rect, font, colors, cell);
  painter.end();
  // The area starts after the text before the word (the ampersand drawn as it is) and covers it.
  const int left = rect.left() + 2 + fm.horizontalAdvance(QStringLiteral("R&D zegt: "));
  EXPECT_EQ(hot.left(), left);
  EXPECT_EQ(hot.right(), left + fm.horizontalAdvance(QStringLiteral("fout")) + 1);
  EXPECT_EQ(hot.top(), rect.top());
  EXPECT_EQ(hot.bottom(), rect.bottom());
  // The mark's background fills it; the rest of the cell is the row's background.
  EXPECT_EQ(QColor(image.pixel(left + 1, 1)), colors.ColorHighlight3);
  EXPECT_EQ(QColor(image.pixel(rect.left() + 1, 1)), colors.Window);

  // No whole word: no area, the text drawn plain.
  TUnknownWord prefix(QStringLiteral("fou"));
  prefix.Add(&segment);
  cell.Word = &prefix;
  QPainter again(&image);
  EXPECT_TRUE(PaintWordListCell(again, rect, font, colors, cell).isEmpty());
}

TEST(WordListPainter, CodeInTheSampleIsDrawnMuted) {
  TSegmentData segment(nullptr, {}, QStringLiteral("<ut>XXXXXXXX</ut> fout"));
  TUnknownWord word(QStringLiteral("fout"));
  word.Add(&segment);
  const TListColors colors = TListColors::FromPalette(QApplication::palette());
  const QFont font = FixedFont();
  QImage image(400, 20, QImage::Format_RGB32);
  QPainter painter(&image);
  TWordListCell cell;
  cell.Word = &word;
  cell.Column = TUnknownWordsModel::ColSample;
  const QRect rect(0, 0, 300, 20);
  const QRect hot = PaintWordListCell(painter, rect, font, colors, cell);
  painter.end();
  // Every inked pixel left of the word is in the muted colour (or blended towards the background).
  const QColor muted = MutedColor(colors.WindowText, colors.Window);
  int inked = 0, text = 0;
  for (int x = rect.left(); x < hot.left(); ++x)
    for (int y = 0; y < 20; ++y) {
      const QColor c(image.pixel(x, y));
      if (c == colors.Window) continue;
      ++inked;
      if (c == colors.WindowText) ++text;
    }
  EXPECT_GT(inked, 0);
  EXPECT_EQ(text, 0);
  bool mutedSeen = false;
  for (int x = rect.left(); x < hot.left() && !mutedSeen; ++x)
    for (int y = 0; y < 20 && !mutedSeen; ++y) mutedSeen = QColor(image.pixel(x, y)) == muted;
  EXPECT_TRUE(mutedSeen);
}

// ---- Hot areas and the tip --------------------------------------------------------------------------------

TEST(HotRects, OnlyTheFirst128VisibleRowsAndOnlyRowsStillThere) {
  THotRects hot;
  const auto area = [](int aRow) { return QRect(QPoint(10, aRow * 10), QPoint(30, aRow * 10 + 9)); };
  for (int row = 0; row < 130; ++row) hot.Record(row, 0, 130, area(row));
  EXPECT_TRUE(hot.Hit(QPoint(10, 1270), 0, 130, 130));  // row 127: slot 127, edges included
  EXPECT_TRUE(hot.Hit(QPoint(30, 1279), 0, 130, 130));
  EXPECT_FALSE(hot.Hit(QPoint(20, 1285), 0, 130, 130));  // row 128 has no slot
  EXPECT_FALSE(hot.Hit(QPoint(31, 1275), 0, 130, 130));
  // Rows that have gone (the list is shorter now, or scrolled) do not answer.
  EXPECT_FALSE(hot.Hit(QPoint(20, 55), 0, 130, 5));
  EXPECT_FALSE(hot.Hit(QPoint(20, 55), 1, 130, 130));
  // A row drawn again without a mark empties its slot.
  hot.Record(3, 0, 130, QRect());
  EXPECT_FALSE(hot.Hit(QPoint(20, 35), 0, 130, 130));
  // A row outside the visible rows records nothing.
  hot.Record(200, 190, 5, area(1));
  EXPECT_EQ(hot.Slot(10).Index, 10);
}

TEST(SuggestionTip, StatesFromPointerToTextAndBack) {
  TSuggestionTip tip;
  bool over = true;
  const auto hit = [&over](QPoint) { return over; };
  int lookups = 0;
  const TSuggestionsLookup lookup = [&lookups](const QString&) {
    ++lookups;
    return std::optional<QStringList>({QStringLiteral("huis"), QStringLiteral("hu is"), QStringLiteral("huig")});
  };
  EXPECT_EQ(tip.InfoTip(QStringLiteral("huiz"), 100, lookup), QString());  // idle: nothing
  tip.MouseMove(QPoint(5, 5), hit);
  EXPECT_EQ(tip.Status(), 1);
  const QString text = QStringLiteral("Suggestions for \"huiz\":\r\nhuis\r\nhuig");
  EXPECT_EQ(tip.InfoTip(QStringLiteral("huiz"), 1000, lookup), text);
  EXPECT_EQ(tip.Status(), 3);
  EXPECT_EQ(tip.InfoTip(QStringLiteral("huiz"), 3999, lookup), text);  // stays for 3 seconds
  EXPECT_EQ(lookups, 1);
  EXPECT_EQ(tip.InfoTip(QStringLiteral("huiz"), 4000, lookup), QString());
  EXPECT_EQ(tip.Status(), 0);
  EXPECT_EQ(tip.InfoTip(QStringLiteral("huiz"), 4001, lookup), QString());  // the pointer must move again

  // The same point again changes nothing; another point off the marks goes idle.
  tip.MouseMove(QPoint(6, 5), hit);
  over = false;
  tip.MouseMove(QPoint(6, 5), hit);
  EXPECT_EQ(tip.Status(), 1);
  EXPECT_EQ(tip.InfoTip(QStringLiteral("huiz"), 5000, lookup), text);
  // A request for another row ends the tip.
  EXPECT_EQ(tip.InfoTip(QStringLiteral("fout"), 5001, lookup), QString());
  EXPECT_EQ(tip.Status(), 0);
  tip.MouseMove(QPoint(7, 5), hit);
  EXPECT_EQ(tip.Status(), 0);
}

TEST(SuggestionTip, WaitsForSuggestionsAndSurvivesTheWrap) {
  TSuggestionTip tip;
  tip.MouseMove(QPoint(1, 1), [](QPoint) { return true; });
  std::optional<QStringList> answer;
  const TSuggestionsLookup lookup = [&answer](const QString&) { return answer; };
  const std::uint32_t nearWrap = 0xFFFFFF00u;
  EXPECT_EQ(tip.InfoTip(QStringLiteral("x"), nearWrap, lookup), QString());
  EXPECT_EQ(tip.Status(), 2);  // still due
  answer = QStringList{QStringLiteral("x y")};
  EXPECT_EQ(tip.InfoTip(QStringLiteral("x"), nearWrap + 10, lookup), QStringLiteral("No suggestions for \"x\""));
  EXPECT_EQ(tip.InfoTip(QStringLiteral("x"), nearWrap + 2000, lookup), QStringLiteral("No suggestions for \"x\""));
  EXPECT_EQ(tip.InfoTip(QStringLiteral("x"), nearWrap + 3010, lookup), QString());  // past the wrap
}

// ---- Fetching suggestions ---------------------------------------------------------------------------------

// Suggests the word with "e" appended; notes the thread and the number of calls.
class TSuggestingSpeller : public IZVSpeller, public IZVSpellerThreading {
public:
  bool Enabled() override { return true; }
  int Check(const TSegmentData&, TZVSpellerOptions, int& aTotal, const TProc&) override { return aTotal = 0; }
  int GetSuggestions(const QString& aWord, TStringArray& aSuggestions) override {
    ++Calls;
    Thread = QThread::currentThread();
    if (Throws) throw std::runtime_error("broken");
    aSuggestions = {aWord + QLatin1Char('e')};
    return 1;
  }
  void ReloadSpecialWords() override {}
  IZVSpellerThreading* Threading() override { return this; }
  IZVSpellerPtr NewBackgroundSpeller() override { return Background; }
  // It offers no concurrent check.
  bool PrepareConcurrentCheck() override { return false; }
  void EndConcurrentCheck() override {}
  std::unique_ptr<TPreparedSegment> Prepare(const TSegmentData&, TZVSpellerOptions) override { return nullptr; }
  int CheckPrepared(const TSegmentData& aSegment, const TPreparedSegment&, TZVSpellerOptions aOptions, int& aTotal,
                    const TProc& aProc) override {
    return Check(aSegment, aOptions, aTotal, aProc);
  }

  std::atomic<int> Calls = 0;
  std::atomic<QThread*> Thread = nullptr;
  bool Throws = false;
  std::shared_ptr<TSuggestingSpeller> Background;
};

TEST(SuggestionSource, WithoutBackgroundSpellerAnswersAtOnceAndOnce) {
  auto speller = std::make_shared<TSuggestingSpeller>();
  TSuggestionSource source;
  source.SetSpeller(speller);
  EXPECT_FALSE(source.InBackground());
  EXPECT_EQ(source.Lookup(QStringLiteral("huiz")), QStringList{QStringLiteral("huize")});
  EXPECT_EQ(source.Lookup(QStringLiteral("huiz")), QStringList{QStringLiteral("huize")});
  EXPECT_EQ(speller->Calls, 1);
  speller->Throws = true;  // a failing speller offers nothing and breaks nothing
  EXPECT_EQ(source.Lookup(QStringLiteral("x")), QStringList());
}

TEST(SuggestionSource, BackgroundSpellerAnswersOnItsOwnThreadNewestFirst) {
  auto speller = std::make_shared<TSuggestingSpeller>();
  speller->Background = std::make_shared<TSuggestingSpeller>();
  TSuggestionSource source;
  source.SetSpeller(speller);
  QSignalSpy ready(&source, &TSuggestionSource::Ready);
  // Three words asked while the first is under way: the second is passed over for the third.
  EXPECT_FALSE(source.Lookup(QStringLiteral("een")).has_value());
  ASSERT_TRUE(source.InBackground());
  EXPECT_FALSE(source.Lookup(QStringLiteral("twee")).has_value());
  EXPECT_FALSE(source.Lookup(QStringLiteral("drie")).has_value());
  ASSERT_TRUE(QTest::qWaitFor([&] { return ready.count() == 2; }));
  EXPECT_EQ(ready.at(0).at(0).toString(), QStringLiteral("een"));
  EXPECT_EQ(ready.at(1).at(0).toString(), QStringLiteral("drie"));
  EXPECT_EQ(source.Lookup(QStringLiteral("drie")), QStringList{QStringLiteral("driee")});
  EXPECT_EQ(speller->Calls, 0);
  EXPECT_EQ(speller->Background->Calls, 2);
  EXPECT_NE(speller->Background->Thread.load(), QThread::currentThread());
}

}  // namespace
