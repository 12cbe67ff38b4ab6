#include "plugin/UZVSpeller.h"

#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/RunEnvironment.h"
#include "plugin/URunSettings.h"
#include "speller/UAddendumFiles.h"
#include "speller/USpellerSpanish.h"
#include "ui/UProgressDialog.h"
#include "ui/UiApplication.h"
#include "ui/review/USpellerConfirmDialog.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The prefix of the addendum files: the library's file name with its extension replaced by a
// lone dot ("ZorvikQASpellerH_nl_NL.").
QString AddendumBaseName() {
  const QString base = QFileInfo(platform::ModuleFileName()).completeBaseName();
  return (base.isEmpty() ? QStringLiteral("ZorvikQASpellerH_nl_NL") : base) + QLatin1Char('.');
}

// Exclusion options for one run, set by a host as "ON,OFF": two bit masks (bit i is option i) of
// the options to turn on and off, which override the saved options for that run only.
struct TRunOverride {
  std::int32_t On = 0, Off = 0;
};

TRunOverride RunOverrideFromEnvironment() {
  const QByteArray value = qgetenv(runenv::kRunOptions);
  const QList<QByteArray> parts = value.split(',');
  if (parts.size() != 2) return {};
  bool okOn = false, okOff = false;
  const int on = parts[0].trimmed().toInt(&okOn), off = parts[1].trimmed().toInt(&okOff);
  constexpr int kAll = TZVSpellerOptions::kMask;
  if (!okOn || !okOff || on < 0 || off < 0 || on > kAll || off > kAll) return {};
  return {on, off & ~on};
}

// The review's choices (working mode, exclusions, the remembered words) that could not be kept
// for the next run: the user hears of it instead of finding them gone.
void ReportUnsavedRun() {
  const QString folder = GetSettingsFolder();
  const QString where = folder.isEmpty() ? platform::TempPath() + QStringLiteral("Zorvik/") : folder;
  platform::ShowMessage(platform::MessageCaption(),
                        QStringLiteral("The settings and words of this review could not be saved in \"%1\": "
                                       "the next check starts without them.")
                            .arg(QDir::toNativeSeparators(where)),
                        platform::MessageKind::Warning);
}

// A settings folder that cannot be used (another user's, say, in a temporary folder shared with
// them) loses the review's options and words: the user hears of it before reviewing, on standard
// error in a batch run. Returns whether it was said.
bool ReportUnusableSettingsFolder() {
  const QString trouble = SettingsFolderTrouble();
  if (trouble.isEmpty()) return false;
  platform::ShowMessage(platform::MessageCaption(),
                        QStringLiteral("The options and word list of the review cannot be saved: %1.").arg(trouble),
                        platform::MessageKind::Warning);
  return true;
}

}  // namespace

TDeclareSpeller::TDeclareSpeller()
    : TDeclareInfo(QStringLiteral("Spellcheck"), QStringLiteral("Spell checker"),
                   QStringLiteral("Spelling, spell check")) {
  AddFunction("Dutch", this, &TDeclareSpeller::DoProcessBegin, &TDeclareSpeller::DoProcessEnd,
              &TDeclareSpeller::DoProcessSegment, &TDeclareSpeller::DoGetFirstResult,
              &TDeclareSpeller::DoGetNextResult);
  SetAllowsUnicode(false);
  SetAllowsAnsi(true);
  F1Data = std::make_unique<TSegmentDataList>();
  F1Confirmed = std::make_unique<TUnknownWordList>();
  F1Discarded = std::make_unique<TUnknownWordList>();
  F1Options.WorkingMode = wmAccept;
  F1Options.Speller = kDefaultSpellerOptions;
  // The addendum list is made at the first run rather than while the library loads, so that
  // loading reads no settings and touches no files.
}

TDeclareSpeller::~TDeclareSpeller() {
  FProgress.reset();
  F1Confirmed.reset();
  F1Discarded.reset();
  F1Data.reset();
  F1Speller.reset();  // the speller reads the addendum list: it goes first
  F1Options.Addendums = nullptr;
  FAddendums.reset();
}

void TDeclareSpeller::FreeRunLists() {
  // Words refer to segments: the word lists go before the segment list.
  F1Discarded.reset();
  F1Confirmed.reset();
  F1Data.reset();
}

void TDeclareSpeller::DoProcessBegin(void* /*aParams*/) {
  // A run that was never ended is dropped; so is the previous run's outcome, which must not make
  // this run's ProcessEnd save anything.
  FState = stLoaded;
  FResultsReady = false;
  F1ModalResult = 0;
  F1ListCurr = 0;
  F1ObjCurr = 0;
  FProgress.reset();
  FreeRunLists();
  F1Data = std::make_unique<TSegmentDataList>();
  F1Confirmed = std::make_unique<TUnknownWordList>();
  F1Discarded = std::make_unique<TUnknownWordList>();

  ReadRunSettings(F1Options.WorkingMode, F1Options.Speller);
  const TRunOverride runOverride = RunOverrideFromEnvironment();
  const std::int32_t saved = SpellerOptionsToBits(F1Options.Speller);
  FRunOverrideMask = runOverride.On | runOverride.Off;
  FRunOverrideSaved = saved & FRunOverrideMask;
  F1Options.Speller = BitsToSpellerOptions((saved & ~runOverride.Off) | runOverride.On);
  if (!FAddendums) {
    FAddendums = std::make_unique<TVtAddendumFilesList>(AddendumBaseName());
    F1Options.Addendums = FAddendums.get();
  }
  FAddendums->LoadFromDisk();
  ReadWordList(F1Options.WorkingMode == wmAccept ? *F1Confirmed : *F1Discarded);
  // The speller of the previous run serves this one when its dictionary is open and unchanged:
  // its memo holds the dictionary's answers only, and the special words and addenda are read
  // again at the check. Otherwise a new one loads its dictionary while the host hands over the
  // segments; a failure is still reported once, on this thread, when the check first needs the
  // dictionary. The previous speller is then freed after that opening, in the background too:
  // closing a dictionary takes a good part of opening one.
  if (!F1Speller || !F1Speller->ServesAgain()) {
    auto speller = std::make_shared<TSpellerSpanish>(FAddendums.get());
    speller->StartLoadingDictionary([previous = std::move(F1Speller)]() mutable { previous.reset(); });
    F1Speller = std::move(speller);
  }

  // Decided once per run: a batch run shows no window and writes none of the user's files.
  FBatch = ui::EnsureApplication() == nullptr;
  FFolderTroubleSaid = ReportUnusableSettingsFolder();
  FProgress = std::make_unique<TProgressDialog>(!FBatch);
  FState = stCollecting;
}

void* TDeclareSpeller::DoProcessSegment(TQASegmentInfo aSegInfo) {
  if (FState != stCollecting || !F1Data) return nullptr;
  if (FProgress && FProgress->UserCancel()) {
    FState = stCollectingCancelled;
    return nullptr;
  }
  F1Data->push_back(NewSegmentData(aSegInfo));
  if (FProgress) FProgress->AddSegment();
  return nullptr;
}

TQAPluginResult* TDeclareSpeller::DoGetFirstResult() {
  if (FState != stCollecting && FState != stCollectingCancelled) return nullptr;
  if (FState == stCollectingCancelled || (FProgress && FProgress->UserCancel())) {
    // Cancelled while collecting: no review, nothing saved.
    FState = stReviewed;
    return nullptr;
  }
  FState = stReviewed;

  try {
    if (FBatch) {
      TProgressWindowReport progress;
      F1ModalResult = ReviewWithoutWindow(F1Options, *F1Data, *F1Confirmed, *F1Discarded, F1Speller.get(), progress);
    } else {
      F1ModalResult =
          TSpellerConfirmDialog::Execute(nullptr, F1Options, *F1Data, *F1Confirmed, *F1Discarded, F1Speller);
    }
  } catch (const std::exception& e) {
    F1ModalResult = mrCancel;
    platform::ShowMessage(platform::MessageCaption(), QString::fromLocal8Bit(e.what()), platform::MessageKind::Error);
  } catch (...) {
    qCDebug(platform::lcSpeller) << "Review ended as cancelled:" << platform::CaughtReason();
    F1ModalResult = mrCancel;
  }

  TQAPluginResult* first = nullptr;
  if (F1ModalResult == mrOk) {
    F1ResultOpt = {0, kLongTrue, kLongTrue};
    F1Result.Options = &F1ResultOpt;
    F1ListCurr = 0;
    F1ObjCurr = 0;
    FResultsReady = true;
    first = DoGetNextResult();
  }
  FProgress.reset();
  // The addenda may have changed in the review, whatever its outcome; a batch run changes nothing.
  if (!FBatch)
    ReportAddendumSaveErrors(FAddendums->SaveToDisk(),
                             QStringLiteral("The changes made to the addenda in this review were not saved."));
  return first;
}

TQAPluginResult* TDeclareSpeller::DoGetNextResult() {
  if (FState != stReviewed || !FResultsReady || !F1Confirmed) return nullptr;
  // One result per instance, word by word in the list's order. Words without a segment (none
  // after an OK) are passed over rather than reported without one.
  while (F1ListCurr < F1Confirmed->Count()) {
    const int wordIndex = F1ListCurr;
    const auto& instances = F1Confirmed->GetUnknownWord(wordIndex)->Data();
    const int count = static_cast<int>(instances.size());
    if (F1ObjCurr >= count) {
      F1ObjCurr = 0;
      ++F1ListCurr;
      continue;
    }
    const TSegmentData* const segment = instances[static_cast<size_t>(F1ObjCurr)];
    if (++F1ObjCurr >= count) {
      F1ObjCurr = 0;
      ++F1ListCurr;
    }
    if (!segment) continue;
    // The key, held by the list until ProcessEnd.
    F1Result.Text = reinterpret_cast<const char16_t*>(F1Confirmed->GetText(wordIndex).utf16());
    F1Result.SegId = segment->Id();
    return &F1Result;
  }
  return nullptr;
}

void TDeclareSpeller::DoProcessEnd() {
  const bool inRun = FState != stLoaded && FState != stEnded;
  // Options set for this run only go back to their saved values, for the file and for a later run.
  F1Options.Speller =
      BitsToSpellerOptions((SpellerOptionsToBits(F1Options.Speller) & ~FRunOverrideMask) | FRunOverrideSaved);
  FRunOverrideMask = FRunOverrideSaved = 0;
  if (inRun && F1ModalResult == mrOk && !FBatch) {
    const bool settingsSaved = WriteRunSettings(F1Options.WorkingMode, F1Options.Speller);
    // Nothing has changed the addenda since the review's save; a failure of it was reported then.
    FAddendums->SaveToDisk();
    const bool wordsSaved = WriteWordList(F1Options.WorkingMode == wmAccept ? *F1Confirmed : *F1Discarded);
    // Said already when the run began, if the folder itself is the cause.
    if ((!settingsSaved || !wordsSaved) && !(FFolderTroubleSaid && !SettingsFolderTrouble().isEmpty()))
      ReportUnsavedRun();
  }
  FProgress.reset();
  FreeRunLists();
  FResultsReady = false;
  if (inRun) FState = stEnded;
}

// The library's declaration, created when the library loads.
__attribute__((constructor)) static void CreateSpellerDeclare() { CreateDeclareInfo<TDeclareSpeller>(); }
