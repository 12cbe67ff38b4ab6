#pragma once
// An office export that records what it was asked to open and answers with a set outcome.

#include "ui/UOfficeExport.h"

namespace officetest {

class TRecordingOffice : public IOfficeExport {
public:
  TOfficeOutcome OpenInMSWord(const QString& aTitle, const TExportWords& aWords) override {
    Calls << QStringLiteral("Word:") + aTitle;
    Words = aWords;
    return Failure;
  }
  TOfficeOutcome OpenInMSExcel(const QString& aTitle, const TExportWords& aWords) override {
    Calls << QStringLiteral("Excel:") + aTitle;
    Words = aWords;
    return Failure;
  }

  QStringList Calls;   // "Word:<title>" or "Excel:<title>", in order
  TExportWords Words;  // of the last call
  TOfficeOutcome Failure;
};

}  // namespace officetest
