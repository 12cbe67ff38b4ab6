#pragma once
// A small stand-in speller and a run's data for the review dialog's tests.

#include "model/UZVSpellerClasses.h"
#include "ui/review/USpellerConfirmDialog.h"
#include "ui/review/UWordListView.h"

#include <QApplication>
#include <QSet>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace reviewtest {

// Reports every white-space separated word of the target that is listed as unknown. With the
// option "UPPERCASE words" it accepts the words without lowercase letters.
class TFakeSpeller : public IZVSpeller {
public:
  explicit TFakeSpeller(QStringList aUnknown) : Unknown(aUnknown.begin(), aUnknown.end()) {}
  bool Enabled() override { return IsEnabled; }
  int Check(const TSegmentData& aSegment, TZVSpellerOptions aOptions, int& aTotalWords, const TProc& aProc) override {
    aTotalWords = 0;
    int reported = 0;
    for (const QString& word : aSegment.Target().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      ++aTotalWords;
      if (!Unknown.contains(word)) continue;
      if (aOptions.Contains(CZvsoExcludeUppercaseWords) && word.toUpper() == word) continue;
      aProc(word);
      ++reported;
    }
    return reported;
  }
  int GetSuggestions(const QString&, TStringArray& aSuggestions) override {
    aSuggestions.clear();
    return 0;
  }
  void ReloadSpecialWords() override { ++Reloads; }

  QSet<QString> Unknown;
  bool IsEnabled = true;
  int Reloads = 0;
};

// A small run's targets and unknown words: "fout" three times, "Huis"/"huis" twice (one word),
// "NAVO" once, "vaut" once.
inline const QStringList kTargets = {
    QStringLiteral("een fout hier Huis"),
    QStringLiteral("fout fout en huis"),
    QStringLiteral("de NAVO en vaut"),
};
inline const QStringList kUnknown = {QStringLiteral("fout"), QStringLiteral("Huis"), QStringLiteral("huis"),
                                     QStringLiteral("NAVO"), QStringLiteral("vaut")};

// The data of one run as the plug-in holds it.
struct TRun {
  TSegmentDataList Segments;
  TUnknownWordList Confirmed;
  TUnknownWordList Discarded;
  std::shared_ptr<TFakeSpeller> Speller;
  TSpellerConfirmDialog::TOptions Options;

  TRun(const QStringList& aTargets, const QStringList& aUnknown) : Speller(std::make_shared<TFakeSpeller>(aUnknown)) {
    intptr_t id = 1;
    for (const QString& target : aTargets)
      Segments.push_back(std::make_unique<TSegmentData>(reinterpret_cast<void*>(id++), QString(), target));
  }
};

inline QStringList TextsOf(const TUnknownWordList& aList) {
  QStringList texts;
  for (int i = 0; i < aList.Count(); ++i) texts << aList.GetUnknownWord(i)->Text();
  return texts;
}

// A review of aRun after its first check, shown and active as Execute leaves it.
inline std::unique_ptr<TSpellerConfirmDialog> OpenReview(TRun& aRun, TWorkingMode aMode) {
  aRun.Options.WorkingMode = aMode;
  auto dialog = std::make_unique<TSpellerConfirmDialog>();
  dialog->Initialize(aRun.Options, aRun.Segments, aRun.Confirmed, aRun.Discarded, aRun.Speller);
  EXPECT_TRUE(dialog->RunCheck(false));
  dialog->show();
  dialog->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
  dialog->MainActionListUpdate();
  return dialog;
}

// Runs aStep once a modal window of type T other than aBelow is up and active.
template <class T>
void WhenShown(const std::function<void(T&)>& aStep, QWidget* aBelow = nullptr) {
  QTimer::singleShot(0, [aStep, aBelow] {
    auto* const w = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!w || w == aBelow || !QTest::qWaitForWindowActive(w)) {
      WhenShown<T>(aStep, aBelow);
      return;
    }
    aStep(*w);
  });
}

inline QStringList LeftTexts(const TSpellerConfirmDialog& aDialog) {
  QStringList texts;
  for (int i = 0; i < aDialog.UnknownWords().Count(); ++i) texts << aDialog.UnknownWords().At(i)->Text();
  return texts;
}

}  // namespace reviewtest
