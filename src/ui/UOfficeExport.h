#pragma once
// Handing a word list to the user's office applications: a new text document with one word per
// paragraph, or a new workbook with the words and their counts. The review dialog talks to the
// interface only; the desktop implementation writes an OpenDocument text or an .xlsx workbook into a
// private folder and opens it with the desktop's default application (an implementation that drives
// the applications themselves can stand behind the same interface).

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// The applications as their automation interfaces name them; failures to start one name it.
inline constexpr char kWordProgId[] = "Word.Application";
inline constexpr char kExcelProgId[] = "Excel.Application";

struct TOfficeFailure {
  // No application could be started for the job (it is not installed, or none takes the file): the
  // message is reported together with the ProgID. Otherwise a later step failed.
  bool ApplicationMissing = false;
  QString Message;
};
// Nothing when the application shows the new document.
using TOfficeOutcome = std::optional<TOfficeFailure>;

// One exported word: its text and its number of instances.
struct TExportWord {
  QString Text;
  int Count = 0;
};
using TExportWords = std::vector<TExportWord>;

class IOfficeExport {
public:
  virtual ~IOfficeExport() = default;
  // A new text document, one paragraph per word, titled after aTitle (what the words are).
  virtual TOfficeOutcome OpenInMSWord(const QString& aTitle, const TExportWords& aWords) = 0;
  // A new workbook: "Word" and "Count" in bold in the first row, the rows below in their order
  // (counts as numbers), an auto-filter over them, both columns fitted to their text, A2 selected.
  virtual TOfficeOutcome OpenInMSExcel(const QString& aTitle, const TExportWords& aWords) = 0;
};

// The desktop's office export. Each export is a new file named after its title and the minute it
// was made ("Unknown words 2026-12-20 14.05.xlsx", with " (2)" and so on when that name is taken),
// in a folder of the user's alone; files there older than a week go at the next export.
class TDesktopOfficeExport final : public IOfficeExport {
public:
  // Shows a file with the application the desktop chooses; false with a message when none does.
  using TOpener = std::function<bool(const QString& aPath, QString& aError)>;

  // aFolder is made below aBase (created 0700, reached without following links).
  TDesktopOfficeExport(QString aBase, QStringList aFolder, TOpener aOpen);
  // The files go into "Zorvik/Exports" in the user's temporary folder and open on the desktop.
  TDesktopOfficeExport();

  TOfficeOutcome OpenInMSWord(const QString& aTitle, const TExportWords& aWords) override;
  TOfficeOutcome OpenInMSExcel(const QString& aTitle, const TExportWords& aWords) override;

  // The desktop's "open" for a local file.
  static bool OpenWithDesktop(const QString& aPath, QString& aError);

private:
  QString FBase;
  QStringList FFolder;
  TOpener FOpen;
};
