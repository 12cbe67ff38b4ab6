#pragma once
// The export of one of the review's word lists: to the clipboard, to a new word-processor
// document or to a new spreadsheet. The dialog hands over the words in the list's order.

#include <QString>
#include <vector>

enum class TExportTarget { Clipboard, MSWord, MSExcel };

// One exported word: its text and its number of instances.
struct TExportWord {
  QString Text;
  int Count = 0;
};
using TExportWords = std::vector<TExportWord>;
