#pragma once
// The speller plug-in's one declaration and the owner of a QA run. The host drives a run through
// five callbacks: ProcessBegin loads the user's settings and decisions, ProcessSegment collects the
// segments, GetFirstResult runs the review, GetFirstResult/GetNextResult hand back one result per
// occurrence of every confirmed misspelling, and ProcessEnd saves what an OK decided.

#include "plugin/UDeclare.h"
#include "plugin/UPluginCommon.h"
#include "speller/USpellerReview.h"

#include <memory>

class TProgressDialog;
class TSpellerSpanish;
class TVtAddendumFilesList;

class TDeclareSpeller final : public TDeclareInfo {
public:
  // Where a run stands; calls that do not fit are answered with nothing.
  enum TRunState { stLoaded, stCollecting, stCollectingCancelled, stReviewed, stEnded };

  TDeclareSpeller();
  ~TDeclareSpeller() override;

  void DoProcessBegin(void* aParams);
  void DoProcessEnd();
  void* DoProcessSegment(TQASegmentInfo aSegInfo);
  TQAPluginResult* DoGetFirstResult();
  TQAPluginResult* DoGetNextResult();

  TRunState State() const { return FState; }
  const TReviewOptions& Options() const { return F1Options; }
  int ModalResult() const { return F1ModalResult; }

private:
  void FreeRunLists();

  std::unique_ptr<TSegmentDataList> F1Data;
  std::unique_ptr<TUnknownWordList> F1Confirmed;
  std::unique_ptr<TUnknownWordList> F1Discarded;
  TReviewOptions F1Options;
  std::unique_ptr<TVtAddendumFilesList> FAddendums;  // F1Options.Addendums refers to it; made at the first run
  int F1ModalResult = 0;
  // The progress window, from ProcessBegin until the review ends; ProgressDialog refers to it.
  std::unique_ptr<TProgressDialog> FProgress;
  std::shared_ptr<TSpellerSpanish> F1Speller;  // kept between runs while its dictionary stays current
  int F1ListCurr = 0;
  int F1ObjCurr = 0;
  TQAPluginResult F1Result{};
  TQAPluginResultOptions F1ResultOpt{};

  TRunState FState = stLoaded;
  // Exclusion options a host set for this run only (ZORVIK_SPELLER_RUN_OPTIONS): the bits it set
  // and the saved values of those bits, which are what is written back.
  std::int32_t FRunOverrideMask = 0;
  std::int32_t FRunOverrideSaved = 0;
  // A batch run shows no window and changes none of the user's files. Decided once, at
  // ProcessBegin: the progress window and the review follow it.
  bool FBatch = false;
  bool FFolderTroubleSaid = false;  // this run began by saying that the settings folder is unusable
  // Results may be handed out: the review of this run ended with OK.
  bool FResultsReady = false;
};
