#pragma once
// The export of one of the review's word lists: to the clipboard, to a new word-processor
// document or to a new spreadsheet. The dialog hands over the words in the list's order.

#include "ui/UOfficeExport.h"

#include <QString>

enum class TExportTarget { Clipboard, MSWord, MSExcel };

// The text of an export, in the list's order: each word followed by CR LF, and for MS Excel each
// word, a tab and its number of instances, then CR LF.
QString ExportText(const TExportWords& aWords, TExportTarget aTarget);

// Puts the text of aWords on the clipboard and, for MS Word and MS Excel, hands the words to
// aOffice under aTitle (what the list holds). An empty list touches neither the clipboard nor any
// application, and nothing is exported without a display. A failure is shown to the user: an
// application that cannot be started in the error display with its ProgID, a later step in a
// message box captioned aCaption. The clipboard keeps the text in every case.
void ExportWords(const TExportWords& aWords, TExportTarget aTarget, const QString& aTitle, IOfficeExport& aOffice,
                 const QString& aCaption);
