/*
 * Builds the export text, puts it on the clipboard and then, depending on the target, passes the
 * words to the office interface and reports a failure.
 */
#include "ui/review/UWordListExport.h"

#include "platform/Platform.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

void ShowFailure(const TOfficeFailure& aFailure, const char* aProgId, const QString& aCaption) {
  if (aFailure.ApplicationMissing)
    platform::ShowMessage(platform::MessageCaption(),
                          QStringLiteral("%1, ProgID: \"%2\"").arg(aFailure.Message, QLatin1String(aProgId)),
                          platform::MessageKind::Error);
  else platform::ShowMessage(aCaption, aFailure.Message, platform::MessageKind::Error);
}

}  // namespace

QString ExportText(const TExportWords& aWords, TExportTarget aTarget) {
  QString text;
  for (const TExportWord& word : aWords) {
    text += word.Text;
    // A word "teh" with 3 instances becomes teh, a tab, 3 and the line end.
    if (aTarget == TExportTarget::MSExcel) text += u'\t' + QString::number(word.Count);
    text += QLatin1String("\r\n");
  }
  return text;
}

void ExportWords(const TExportWords& aWords, TExportTarget aTarget, const QString& aTitle, IOfficeExport& aOffice,
                 const QString& aCaption) {
  // The clipboard needs a GUI application object; the cast gives null for a plain QCoreApplication
  // or none at all.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  const QString text = ExportText(aWords, aTarget);
  if (text.isEmpty()) return;
  // Done before the office call, so the text is there to paste even if that call fails.
  QGuiApplication::clipboard()->setText(text);
  if (aTarget == TExportTarget::MSWord) {
    // An outcome that holds a value is a failure; an empty one means success.
    if (const TOfficeOutcome outcome = aOffice.OpenInMSWord(aTitle, aWords))
      ShowFailure(*outcome, kWordProgId, aCaption);
  } else if (aTarget == TExportTarget::MSExcel) {
    if (const TOfficeOutcome outcome = aOffice.OpenInMSExcel(aTitle, aWords))
      ShowFailure(*outcome, kExcelProgId, aCaption);
  }
}
