#pragma once
// Exporting one of the review's word lists: as plain text to the clipboard, and from there to a new
// text document or a new workbook of the user's office applications.

#include "model/UZVSpellerClasses.h"

#include <QString>
#include <vector>

class IOfficeExport;

enum class TExportTarget { Clipboard, MSWord, MSExcel };

// The text of an export, in the list's order: each word followed by CR LF, and for MS Excel each
// word, a tab and its number of instances, then CR LF.
QString ExportText(const std::vector<const TUnknownWord*>& aWords, TExportTarget aTarget);

// Puts the text of aWords on the clipboard and, for MS Word and MS Excel, hands the words to
// aOffice under aTitle (what the list holds). An empty list touches neither the clipboard nor any
// application, and nothing is exported without a display. A failure is shown to the user: an
// application that cannot be started in the error display with its ProgID, a later step in a
// message box captioned aCaption. The clipboard keeps the text in every case.
void ExportWords(const std::vector<const TUnknownWord*>& aWords, TExportTarget aTarget, const QString& aTitle,
                 IOfficeExport& aOffice, const QString& aCaption);
