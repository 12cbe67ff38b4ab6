#include "ui/review/UWordListExport.h"

#include "platform/Platform.h"
#include "ui/UOfficeExport.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

const QString kErrorCaption = QStringLiteral("Velto Zorvik SpellChecker");

void ShowFailure(const TOfficeFailure& aFailure, const char* aProgId, const QString& aCaption) {
  if (aFailure.ApplicationMissing)
    platform::ShowMessage(kErrorCaption,
                          QStringLiteral("%1, ProgID: \"%2\"").arg(aFailure.Message, QLatin1String(aProgId)),
                          platform::MessageKind::Error);
  else
    platform::ShowMessage(aCaption, aFailure.Message, platform::MessageKind::Error);
}

}  // namespace

QString ExportText(const std::vector<const TUnknownWord*>& aWords, TExportTarget aTarget) {
  QString text;
  for (const TUnknownWord* word : aWords) {
    text += word->Text();
    if (aTarget == TExportTarget::MSExcel) text += u'\t' + QString::number(word->Data().size());
    text += QLatin1String("\r\n");
  }
  return text;
}

void ExportWords(const std::vector<const TUnknownWord*>& aWords, TExportTarget aTarget, const QString& aTitle,
                 IOfficeExport& aOffice, const QString& aCaption) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  const QString text = ExportText(aWords, aTarget);
  if (text.isEmpty()) return;
  QGuiApplication::clipboard()->setText(text);
  if (aTarget == TExportTarget::MSWord) {
    QStringList words;
    words.reserve(static_cast<qsizetype>(aWords.size()));
    for (const TUnknownWord* word : aWords) words << word->Text();
    if (const TOfficeOutcome outcome = aOffice.OpenInMSWord(aTitle, words)) ShowFailure(*outcome, kWordProgId, aCaption);
  } else if (aTarget == TExportTarget::MSExcel) {
    std::vector<TWordCountRow> rows;
    rows.reserve(aWords.size());
    for (const TUnknownWord* word : aWords) rows.push_back({word->Text(), static_cast<int>(word->Data().size())});
    if (const TOfficeOutcome outcome = aOffice.OpenInMSExcel(aTitle, rows)) ShowFailure(*outcome, kExcelProgId, aCaption);
  }
}
