// The exclusion options frame, driven with real clicks in a window of its own.
#include "ui/review/USpellerConfirmOptionsFrame.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolButton>
#include <QImage>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The tests put the options frame over a two-row word list, work it through clicks and setters,
// and compare ticks, summary, signals and geometry. Two states are kept apart throughout: the
// ticks in the boxes, read by Ticked, and the options in force, read by FFrame->Options().
// SetOptions writes both, Apply turns the ticks into the options in force, and Undo goes the other
// way. Boxes take clicks only while the frame is expanded, so tests that click them call
// ClickExpand first.
const QString kExpandCaption = QStringLiteral("Exclusions \u25BC");
const QString kCollapseCaption = QStringLiteral("Exclusions \u25B2");

// The review window in miniature: the frame across the top of a word list.
class OptionsFrameTest : public ::testing::Test {
protected:
  // The order matters: the frame is created after the list, so Qt stacks it on top and the
  // expanded frame covers the list's first rows. The font size is set before CollapsedHeight is
  // read, because that height is derived from the font.
  void SetUp() override {
    FOwner = std::make_unique<QWidget>();
    FOwner->resize(700, 400);
    FList = new QListWidget(FOwner.get());
    FList->addItems({QStringLiteral("huis"), QStringLiteral("tuin")});
    FFrame = new TSpellerConfirmOptionsFrame(FOwner.get());
    FFrame->SetFontSize(FOwner->font().pointSize());
    FFrame->setGeometry(0, 0, 700, FFrame->CollapsedHeight());
    FList->setGeometry(0, FFrame->CollapsedHeight(), 700, 400 - FFrame->CollapsedHeight());
    FOwner->show();
    // hasFocus is true only in the active window, so the focus checks need the window activated as
    // well as shown.
    QApplication::setActiveWindow(FOwner.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FOwner.get()));
  }
  // Deleting the owner deletes the list and the frame as its children, so FList and FFrame dangle
  // from here on.
  void TearDown() override { FOwner.reset(); }

  // Tests count the boxes from 1 while the frame counts from 0: Box(5) is CheckBox(4).
  QCheckBox* Box(int aNumber) const { return FFrame->CheckBox(aNumber - 1); }
  // A click on the box's indicator, where a check box takes it.
  static void Click(QCheckBox* aBox) {
    QStyleOptionButton option;
    // The style works out the indicator from the widget's rectangle and state, so the option must
    // be filled from the box first.
    option.initFrom(aBox);
    const QRect indicator = aBox->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, aBox);
    QTest::mouseClick(aBox, Qt::LeftButton, {}, indicator.center());
  }
  void ClickExpand() const { QTest::mouseClick(FFrame->ExpandButton(), Qt::LeftButton); }
  // Reads the boxes and not FFrame->Options(), so it also shows changes that are not applied. It
  // relies on box i standing for the option with enum value i.
  TZVSpellerOptions Ticked() const {
    TZVSpellerOptions options;
    for (int i = 0; i < kSpellerOptionCount; ++i)
      options.Set(static_cast<TZVSpellerOption>(i), FFrame->CheckBox(i)->isChecked());
    return options;
  }
  QString Summary() const { return FFrame->SettingsLabel()->text(); }

  // Owns the window and through it the two widgets below, which are plain pointers that must not
  // be deleted separately.
  std::unique_ptr<QWidget> FOwner;
  QListWidget* FList = nullptr;
  TSpellerConfirmOptionsFrame* FFrame = nullptr;
};

// A new frame has the defaults ticked but nothing in force until SetOptions or Apply, which is why
// the summary has no names after its colon.
TEST_F(OptionsFrameTest, StartsCollapsedWithTheDefaultsTickedAndNoOptionsInForce) {
  EXPECT_FALSE(FFrame->Expanded());
  EXPECT_EQ(FFrame->ExpandButton()->text(), kExpandCaption);
  EXPECT_EQ(Ticked(), kDefaultSpellerOptions);
  EXPECT_TRUE(FFrame->Options().IsEmpty());
  EXPECT_EQ(Summary(), QStringLiteral("Currently Excluding: "));
  EXPECT_FALSE(FFrame->MainPanel()->isEnabled());
  EXPECT_FALSE(FFrame->ActionSetDefaults()->isEnabled()) << "the defaults are ticked";
  EXPECT_EQ(FFrame->ApplyButton()->text(), QStringLiteral("&Apply"));
  EXPECT_EQ(FFrame->DefaultsButton()->text(), QStringLiteral("&Defaults"));
  const QString captions[] = {
      QStringLiteral("Words with numbers"),
      QStringLiteral("Words in mixed case with a match in source text"),
      QStringLiteral("Segments where target text matches source text"),
      QStringLiteral("Words in UPPERCASE"),
      QStringLiteral("Words in UPPERCASE with a match in source text"),
      QStringLiteral("Abbreviations"),
      QStringLiteral("Compounds of known words"),
  };
  // The captions are listed in enum order, the same order Ticked relies on when it casts the index
  // to an option.
  for (int i = 0; i < kSpellerOptionCount; ++i) EXPECT_EQ(FFrame->CheckBox(i)->text(), captions[i]);
  EXPECT_EQ(Box(5)->x(), Box(4)->x() + 16) << "box 5 stands indented under box 4";
}

TEST_F(OptionsFrameTest, SummaryNamesTheOptionsInOrder) {
  using O = TZVSpellerOption;
  // The names follow enum order, whatever the order in the braces. "UPPERCASE words in source" is
  // left out when "UPPERCASE words" is on as well: 0x3F sets the six lowest options, yet five
  // names come out.
  const struct {
    TZVSpellerOptions Options;
    QString Expected;
  } cases[] = {
      {{}, QStringLiteral("Currently Excluding: ")},
      {kDefaultSpellerOptions,
       QStringLiteral(
           "Currently Excluding: Words with numbers, Mixed case words in source, Segments with source=target")},
      {{O::CZvsoExcludeUppercaseWords, O::CZvsoExcludeUppercaseWordsInSource},
       QStringLiteral("Currently Excluding: UPPERCASE words")},
      {{O::CZvsoExcludeUppercaseWordsInSource}, QStringLiteral("Currently Excluding: UPPERCASE words in source")},
      {{O::CZvsoExcludeAbbreviations, O::CZvsoExcludeWordsWithNumbers},
       QStringLiteral("Currently Excluding: Words with numbers, Abbreviations")},
      {TZVSpellerOptions::FromByte(0x3F),
       QStringLiteral("Currently Excluding: Words with numbers, Mixed case words in source, Segments with "
                      "source=target, UPPERCASE words, Abbreviations")},
      {{O::CZvsoExcludeCompounds, O::CZvsoExcludeMixedCase},
       QStringLiteral("Currently Excluding: Mixed case words in source, Compounds of known words")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TSpellerConfirmOptionsFrame::BuildSummary(c.Options), c.Expected);
    FFrame->SetOptions(c.Options);
    EXPECT_EQ(Summary(), c.Expected);
    // The ticks must match even where the summary drops a name: with both uppercase options set,
    // box 5 stays ticked although only box 4's option is named.
    EXPECT_EQ(Ticked(), c.Options);
  }
}

TEST_F(OptionsFrameTest, ASummaryTooLongForTheRowEndsInAnEllipsisAndShowsWholeAsTheTip) {
  FFrame->SetOptions(TZVSpellerOptions::FromByte(0x3F));
  TElidingLabel* const label = FFrame->SettingsLabel();
  const QString whole = TSpellerConfirmOptionsFrame::BuildSummary(FFrame->Options());
  // The frame as wide as the row needs for the whole summary, or a third of that.
  const int fits = label->x() + label->fontMetrics().horizontalAdvance(whole) + 40;
  // Changes the width only; the label is expected to follow, since the frame lays out its row
  // again on a resize.
  const auto widen = [this](int aWidth) { FFrame->setGeometry(0, 0, aWidth, FFrame->CollapsedHeight()); };
  const auto painted = [label] {
    QImage image(label->size(), QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so without the fill two renderings could differ by
    // chance.
    image.fill(Qt::white);
    label->render(&image);
    return image;
  };
  // The label ends 4 pixels before the frame's right edge, so the 40 added to the text width leave
  // 36 to spare.
  widen(fits);
  EXPECT_FALSE(label->Elided());
  EXPECT_EQ(label->toolTip(), QString());
  const QImage wide = painted();

  widen(fits / 3);
  EXPECT_TRUE(label->Elided());
  EXPECT_EQ(Summary(), whole);  // the text itself stays whole
  EXPECT_EQ(label->toolTip(), whole);
  // The ellipsis ends the visible part: it differs from the same width of the whole text.
  const QImage narrow = painted();
  // The wide picture is cut to the narrow one's size because images of different sizes are unequal
  // anyway, which would prove nothing about the ellipsis.
  EXPECT_NE(narrow, wide.copy(0, 0, narrow.width(), narrow.height()));
  // Wide again, with a shorter summary: no tip.
  widen(fits);
  FFrame->SetOptions({CZvsoExcludeAbbreviations});
  EXPECT_FALSE(label->Elided());
  EXPECT_EQ(label->toolTip(), QString());
}

// SetOptions gives box 5 the value of its own option, whereas a click on box 4 changes box 5 too.
// Box 4 still decides whether box 5 is enabled.
TEST_F(OptionsFrameTest, SetOptionsLeavesBoxFiveWithItsOwnBit) {
  // Collapsed, the whole panel is disabled: look at the box's own state.
  QWidget* const panel = FFrame->MainPanel();
  FFrame->SetOptions({CZvsoExcludeUppercaseWords});
  EXPECT_TRUE(Box(4)->isChecked());
  EXPECT_FALSE(Box(5)->isChecked());
  // isEnabledTo leaves the panel's own disabled state out of account; isEnabled would be false for
  // both cases here.
  EXPECT_FALSE(Box(5)->isEnabledTo(panel));
  FFrame->SetOptions({CZvsoExcludeUppercaseWordsInSource});
  EXPECT_FALSE(Box(4)->isChecked());
  EXPECT_TRUE(Box(5)->isChecked());
  EXPECT_TRUE(Box(5)->isEnabledTo(panel));
  FFrame->SetOptions({});
  EXPECT_TRUE(Ticked().IsEmpty());
  EXPECT_EQ(Summary(), QStringLiteral("Currently Excluding: "));
}

TEST_F(OptionsFrameTest, BoxFourDrivesBoxFive) {
  FFrame->SetOptions({});
  ClickExpand();
  // Stops the test if expanding failed, since the clicks below would then land on disabled boxes.
  ASSERT_TRUE(FFrame->Expanded());
  Click(Box(4));
  EXPECT_TRUE(Box(4)->isChecked());
  EXPECT_TRUE(Box(5)->isChecked());
  EXPECT_FALSE(Box(5)->isEnabled());
  Click(Box(5));
  EXPECT_TRUE(Box(5)->isChecked()) << "a disabled box takes no click";
  // Unticking box 4 both clears box 5 and enables it again; the earlier tick in box 5 is not kept.
  Click(Box(4));
  EXPECT_FALSE(Box(4)->isChecked());
  EXPECT_FALSE(Box(5)->isChecked());
  EXPECT_TRUE(Box(5)->isEnabled());
  // The link works one way: box 5 can be ticked alone and leaves box 4 as it is.
  Click(Box(5));
  EXPECT_TRUE(Box(5)->isChecked());
  EXPECT_FALSE(Box(4)->isChecked());
}

TEST_F(OptionsFrameTest, ExpandAndCollapseWithTheButton) {
  FFrame->SetOptions(kDefaultSpellerOptions);
  const QSize collapsed = FFrame->size();
  ClickExpand();
  EXPECT_TRUE(FFrame->Expanded());
  EXPECT_EQ(FFrame->ExpandButton()->text(), kCollapseCaption);
  // While expanded the label shows this text instead of the option names; collapsing builds the
  // summary again from the options in force.
  EXPECT_EQ(Summary(), QStringLiteral("Editing..."));
  EXPECT_EQ(FFrame->size(), FFrame->ExpandedSize());
  EXPECT_TRUE(FFrame->MainPanel()->isEnabled());
  EXPECT_TRUE(Box(1)->isVisible());
  ClickExpand();
  EXPECT_FALSE(FFrame->Expanded());
  EXPECT_EQ(FFrame->ExpandButton()->text(), kExpandCaption);
  EXPECT_EQ(FFrame->size(), collapsed);
  EXPECT_EQ(Summary(), TSpellerConfirmOptionsFrame::BuildSummary(kDefaultSpellerOptions));
  EXPECT_FALSE(FFrame->MainPanel()->isEnabled());
  // Calls the setter on a frame that is already collapsed, which must not shrink it or restore
  // some other size.
  FFrame->SetExpanded(false);
  EXPECT_EQ(FFrame->size(), collapsed) << "collapsing twice keeps the size";
}

TEST_F(OptionsFrameTest, LayoutFollowsTheFont) {
  // Both sizes run on the same frame, so the second round shows that the layout is computed anew
  // and not only at creation.
  for (const int points : {10, 16}) {
    QFont font = FOwner->font();
    font.setPointSize(points);
    FOwner->setFont(font);
    FFrame->SetFontSize(points);
    const QFontMetrics metrics(FFrame->SettingsLabel()->font());
    const int w = metrics.horizontalAdvance(kExpandCaption);
    const int h = metrics.height();
    const QRect button = FFrame->ExpandButton()->geometry();
    EXPECT_EQ(button.size(), QSize(w + 24, h + 8)) << points;
    EXPECT_EQ(FFrame->CollapsedHeight(), h + 9);
    // Nothing here sets the geometry: SetFontSize itself has to resize the collapsed frame to the
    // new height.
    EXPECT_EQ(FFrame->height(), h + 9);
    // QRect::right() is left + width - 1, so the 1 is added to get the true edge before the gap of
    // 16.
    EXPECT_EQ(FFrame->SettingsLabel()->x(), button.right() + 1 + 16);
    EXPECT_EQ(FFrame->SettingsLabel()->geometry().right() + 1, FFrame->width() - 4);
    EXPECT_EQ(Box(2)->y() - Box(1)->y(), h + 3);
    EXPECT_EQ(FFrame->ApplyButton()->size(), QSize(w + 24, h + 11));
    EXPECT_EQ(FFrame->DefaultsButton()->x(), FFrame->ApplyButton()->geometry().right() + 1 + 6);
    const int groupHeight = 8 * (h + 3) + 3;  // a row for each of the seven boxes, and one above
    // Measured from the top of the panel. With h = 20 the group is 8 * 23 + 3 = 187 high and the
    // button starts at 195.
    const int applyTop = 4 + groupHeight + 4;
    EXPECT_EQ(FFrame->ApplyButton()->y(), applyTop);
    // The panel starts below the collapsed row, so that height is added: with h = 20 it is 29 +
    // 195 + 31 + 6 = 261. The width is that of four buttons plus 16.
    EXPECT_EQ(FFrame->ExpandedSize(), QSize(4 * (w + 24) + 16, (h + 9) + applyTop + (h + 11) + 6));
  }
}

TEST_F(OptionsFrameTest, ApplyStoresTheTickedOptionsCollapsesAndReports) {
  FFrame->SetOptions(kDefaultSpellerOptions);
  QSignalSpy applied(FFrame, &TSpellerConfirmOptionsFrame::Applied);
  ClickExpand();
  // Box 1 is a default and goes off, box 6 is not and goes on; the options in force must change
  // only with Apply.
  Click(Box(1));
  Click(Box(6));
  EXPECT_TRUE(FFrame->Options() == kDefaultSpellerOptions) << "nothing applied before Apply";
  QTest::mouseClick(FFrame->ApplyButton(), Qt::LeftButton);
  // An assertion that ends the test, because at(0) below needs a recorded signal.
  ASSERT_EQ(applied.count(), 1);
  EXPECT_EQ(applied.at(0).at(0).value<TSpellerConfirmOptionsFrame*>(), FFrame);
  const TZVSpellerOptions expected{CZvsoExcludeMixedCase, CZvsoExcludeSegmentsWithSimilarSource,
                                   CZvsoExcludeAbbreviations};
  EXPECT_TRUE(FFrame->Options() == expected);
  EXPECT_FALSE(FFrame->Expanded());
  EXPECT_EQ(
      Summary(),
      QStringLiteral("Currently Excluding: Mixed case words in source, Segments with source=target, Abbreviations"));
  // Applying without a change still reports, so the owner checks again.
  ClickExpand();
  QTest::mouseClick(FFrame->ApplyButton(), Qt::LeftButton);
  EXPECT_EQ(applied.count(), 2);
  EXPECT_TRUE(FFrame->Options() == expected);
}

// The Defaults button changes the ticks only. Its enabled state follows the ticks and not the
// options in force, so it goes off although Abbreviations still applies.
TEST_F(OptionsFrameTest, DefaultsTicksTheDefaultsWithoutApplying) {
  FFrame->SetOptions({CZvsoExcludeAbbreviations});
  QSignalSpy applied(FFrame, &TSpellerConfirmOptionsFrame::Applied);
  ClickExpand();
  EXPECT_TRUE(FFrame->DefaultsButton()->isEnabled());
  QTest::mouseClick(FFrame->DefaultsButton(), Qt::LeftButton);
  EXPECT_EQ(Ticked(), kDefaultSpellerOptions);
  EXPECT_FALSE(FFrame->DefaultsButton()->isEnabled());
  // The clicked button has just been disabled, so the focus has to move on; box 1 keeps it inside
  // the expanded frame.
  EXPECT_TRUE(Box(1)->hasFocus());
  EXPECT_TRUE(FFrame->Options() == TZVSpellerOptions{CZvsoExcludeAbbreviations});
  EXPECT_EQ(applied.count(), 0);
  Click(Box(2));
  EXPECT_TRUE(FFrame->DefaultsButton()->isEnabled());
}

TEST_F(OptionsFrameTest, LeavingTheExpandedFrameDropsTheChangesWithoutACheck) {
  FFrame->SetOptions(kDefaultSpellerOptions);
  // What the review window does when the focus leaves the expanded frame.
  QObject::connect(FFrame, &TSpellerConfirmOptionsFrame::FocusLeftWhileExpanded, FFrame,
                   [](TSpellerConfirmOptionsFrame* aFrame) {
                     // Undo sets the boxes back to the options in force, and neither this nor
                     // collapsing may emit Applied, as the count of 0 below shows.
                     aFrame->Undo();
                     aFrame->SetExpanded(false);
                   });
  QSignalSpy applied(FFrame, &TSpellerConfirmOptionsFrame::Applied);
  QSignalSpy left(FFrame, &TSpellerConfirmOptionsFrame::FocusLeftWhileExpanded);
  ClickExpand();
  Click(Box(3));
  Click(Box(4));
  ASSERT_TRUE(FFrame->Expanded());
  ASSERT_NE(Ticked(), kDefaultSpellerOptions);
  // The expanded frame lies over the top of the list: click the list below it.
  const QPoint below = FList->viewport()->mapFrom(FOwner.get(), QPoint(10, FFrame->height() + 20));
  // A list receives its mouse events through the viewport, so the point is mapped to that and the
  // click is sent there.
  QTest::mouseClick(FList->viewport(), Qt::LeftButton, {}, below);
  EXPECT_TRUE(FList->hasFocus());
  // Exactly one report, even though the handler collapses the frame while the focus is changing.
  EXPECT_EQ(left.count(), 1);
  EXPECT_FALSE(FFrame->Expanded());
  EXPECT_EQ(Ticked(), kDefaultSpellerOptions);
  EXPECT_TRUE(FFrame->Options() == kDefaultSpellerOptions);
  EXPECT_EQ(applied.count(), 0);
  // Focus moving while collapsed reports nothing.
  FFrame->ExpandButton()->setFocus();
  FList->setFocus();
  EXPECT_EQ(left.count(), 1);
}

TEST_F(OptionsFrameTest, AmpersandsInTheSummaryAreShownAsTheyAre) {
  // Plain text keeps QLabel from guessing at rich text in the summary.
  EXPECT_EQ(FFrame->SettingsLabel()->textFormat(), Qt::PlainText);
  EXPECT_EQ(FFrame->ExpandButton()->focusPolicy(), Qt::ClickFocus) << "not in the tab order";
}

}  // namespace
