// Menus keep no separator first, last or doubled once hidden items are left out.
#include "ui/UMenuSeparators.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <cctype>
#include <string>
#include <gtest/gtest.h>

namespace {

// A menu written as one character per entry: '-' a separator, a lower-case letter a visible item,
// an upper-case letter a hidden one.
void Fill(QMenu& aMenu, const char* aLayout) {
  for (const char* c = aLayout; *c; ++c) {
    if (*c == '-') {
      aMenu.addSeparator();
      continue;
    }
    QAction* const item = aMenu.addAction(QString(QChar::fromLatin1(*c)).toLower());
    item->setVisible(std::islower(static_cast<unsigned char>(*c)) != 0);
  }
}

// What the user sees: the visible entries in the same notation.
std::string Shown(const QMenu& aMenu) {
  std::string shown;
  for (const QAction* action : aMenu.actions())
    if (action->isVisible()) shown += action->isSeparator() ? std::string("-") : action->text().toStdString();
  return shown;
}

TEST(MenuSeparators, HiddenItemsLeaveNoSeparatorFirstLastOrDoubled) {
  struct Case {
    const char* layout;
    const char* shown;
  };
  for (const Case& c : {
           Case{"ab-c", "ab-c"},
           Case{"ab-CDE", "ab"},  // the move menus in the mode without the rule commands
           Case{"AB-cd", "cd"},
           Case{"a-B-c", "a-c"},
           Case{"a--b", "a-b"},
           Case{"-a-", "a"},
           Case{"a-BC-D-e", "a-e"},
           Case{"--", ""},
           Case{"A-B", ""},
       }) {
    QMenu menu;
    Fill(menu, c.layout);
    HideRedundantSeparators(menu);
    EXPECT_EQ(Shown(menu), c.shown) << c.layout;
  }
}

TEST(MenuSeparators, SeparatorsComeBackWithTheirItemsWhenTheMenuOpens) {
  QMenu menu;
  Fill(menu, "ab-CDE");
  KeepSeparatorsTidy(&menu);
  menu.popup(QPoint(10, 10));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
  EXPECT_EQ(Shown(menu), "ab");
  menu.hide();
  for (QAction* action : menu.actions()) action->setVisible(true);
  menu.popup(QPoint(10, 10));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
  EXPECT_EQ(Shown(menu), "ab-cde");
  menu.hide();
}

}  // namespace
