#pragma once
// An office export that records what it was asked to open and answers with a set outcome.

#include "ui/UOfficeExport.h"

namespace officetest {

class TRecordingOffice : public IOfficeExport {
public:
  TOfficeOutcome OpenInMSWord(const QString& aTitle, const QStringList& aWords) override {
    Calls << QStringLiteral("Word:") + aTitle;
    Words = aWords;
    return Failure;
  }
  TOfficeOutcome OpenInMSExcel(const QString& aTitle, const std::vector<TWordCountRow>& aRows) override {
    Calls << QStringLiteral("Excel:") + aTitle;
    Rows = aRows;
    return Failure;
  }

  QStringList Calls;  // "Word:<title>" or "Excel:<title>", in order
  QStringList Words;
  std::vector<TWordCountRow> Rows;
  TOfficeOutcome Failure;
};

}  // namespace officetest
