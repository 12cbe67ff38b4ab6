/*
 * Writes a word list into a newly created file and hands its path to the opener. Both exports take
 * the same path: CreateExportFile opens the private folder, clears out old exports and claims a
 * free name with an empty file, then the document or workbook is written under that name, and
 * FOpen is called last, once the file is complete and closed. A failure while writing takes the
 * file away again through Discard; a failure of the opener leaves it in place, as the words are
 * saved by then.
 */
#include "ui/UOfficeExport.h"

#include "ui/UDesktopOpen.h"

#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/PlainFile.h"
#include "platform/PrivateFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include "platform/PosixAt.h"
#include <xlsxwriter.h>

namespace {

constexpr qint64 kKeepSeconds = 7 * 24 * 60 * 60;
constexpr int kMaxNameTries = 1000;
constexpr double kMaxColumnWidth = 255;     // the widest column a workbook may have, in characters
constexpr double kFilterButtonWidth = 2.5;  // the auto-filter's drop-down button, in characters

QString SystemMessage(int aError) { return QString::fromLocal8Bit(std::strerror(aError)); }

// The suffixes must match those the two exports pass to CreateExportFile: a file with another
// ending is never cleared away.
bool IsExportName(const char* aName) {
  const QByteArray name(aName);
  return name.endsWith(".odt") || name.endsWith(".xlsx");
}

// The exports of earlier days are not kept: whoever wanted one has saved it elsewhere by now.
void RemoveOldExports(int aFolder) {
  // closedir also closes the descriptor that fdopendir was given, so a duplicate is used and
  // aFolder stays open for the caller. The two share one read position, hence the rewind before
  // reading.
  const int fd = ::dup(aFolder);
  DIR* const dir = fd < 0 ? nullptr : ::fdopendir(fd);
  if (!dir) {
    qCDebug(platform::lcSpeller) << "Old exports not removed:" << SystemMessage(errno);
    // Closed here only because fdopendir did not take it over; after a success it belongs to dir.
    if (fd >= 0) ::close(fd);
    return;
  }
  ::rewinddir(dir);
  // A file goes when it was last modified more than 604800 seconds ago; one of exactly that age
  // stays.
  const qint64 oldest = QDateTime::currentSecsSinceEpoch() - kKeepSeconds;
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsExportName(entry->d_name)) continue;
    struct stat st {};
    // Links are looked at themselves, not followed, and only regular files are removed. A file
    // that cannot be removed is passed over without a message, as clearing up must not stop the
    // export.
    if (::fstatat(aFolder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) && st.st_mtime < oldest)
      ::unlinkat(aFolder, entry->d_name, 0);
  }
  ::closedir(dir);
}

// A title fit for a file name: no folder separators, no control characters.
QString FileTitle(const QString& aTitle) {
  // "a/b" becomes "a_b", so the title stays one path component when openat gets it. A title of
  // blanks alone is empty after trimming and becomes "Words".
  QString title = aTitle.trimmed();
  for (QChar& c : title)
    if (c == u'/' || c.category() == QChar::Other_Control) c = u'_';
  return title.isEmpty() ? QStringLiteral("Words") : title;
}

// A new, empty file of our own in the export folder, never one that was there before.
struct TNewFile {
  // Kept open as long as the file may have to be discarded: the removal goes by Name within this
  // very folder, not by Path.
  platform::TUniqueFd Folder;
  platform::TUniqueFd Fd;
  QString Name;
  QString Path;

  // Takes the file away again after a failed write.
  void Discard() {
    // Both exports have given the descriptor up before they call this, one to QFile and one by
    // resetting it, so nothing still writes to the file.
    Fd = platform::TUniqueFd();
    ::unlinkat(Folder.Get(), platform::EncodeFileName(Name).constData(), 0);
  }
};

std::optional<TNewFile> CreateExportFile(const QString& aBase, const QStringList& aFolder, const QString& aTitle,
                                         const char* aExtension, QString& aError) {
  const QString folderPath = QDir::cleanPath(aBase + u'/' + aFolder.join(u'/'));
  platform::TUniqueFd folder = platform::OpenPrivateFolder(aBase, aFolder);
  if (!folder.Valid()) {
    aError = QStringLiteral("The folder \"%1\" cannot be used: %2")
                 .arg(QDir::toNativeSeparators(folderPath), SystemMessage(errno));
    return std::nullopt;
  }
  RemoveOldExports(folder.Get());
  const QString stem =
      FileTitle(aTitle) + u' ' + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH.mm"));
  // The first try has no number, the second ends in " (2)", the last in " (1000)". O_EXCL makes
  // the check and the creation one step, so two exports in the same minute cannot get the same
  // file.
  for (int n = 1; n <= kMaxNameTries; ++n) {
    const QString name = stem + (n > 1 ? QStringLiteral(" (%1)").arg(n) : QString()) + QLatin1String(aExtension);
    platform::TUniqueFd fd(::openat(folder.Get(), platform::EncodeFileName(name).constData(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.Valid()) return TNewFile{std::move(folder), std::move(fd), name, folderPath + u'/' + name};
    // Only a taken name is worth another try; any other error ends the search at once.
    if (errno != EEXIST) {
      aError = QStringLiteral("The file \"%1\" cannot be created: %2")
                   .arg(QDir::toNativeSeparators(folderPath + u'/' + name), SystemMessage(errno));
      return std::nullopt;
    }
  }
  aError = QStringLiteral("No new file name is left in \"%1\".").arg(QDir::toNativeSeparators(folderPath));
  return std::nullopt;
}

// For failures before the opener is called, hence ApplicationMissing is false.
TOfficeOutcome StepFailed(const QString& aMessage) { return TOfficeFailure{false, aMessage}; }

// Column width, in characters of the workbook's standard font, that shows the longest text whole.
double FitWidth(double aWidest) { return std::min(kMaxColumnWidth, aWidest + 2); }

// Counts code points, not UTF-16 units: a character stored as a surrogate pair is one wide, not
// two.
double TextWidth(QStringView aText) { return static_cast<double>(aText.toUcs4().size()); }

QString XlsxError(lxw_error aError) { return QString::fromUtf8(lxw_strerror(aError)); }

// Fills the workbook's one sheet; the first failure is the answer.
lxw_error WriteSheet(lxw_workbook* aBook, const TExportWords& aWords) {
  // The sheet and the format belong to the workbook and are freed with it by workbook_close.
  lxw_worksheet* const sheet = workbook_add_worksheet(aBook, nullptr);
  lxw_format* const bold = workbook_add_format(aBook);
  if (!sheet || !bold) return LXW_ERROR_MEMORY_MALLOC_FAILED;
  format_set_bold(bold);
  // A heading is bold (about a tenth wider) and shares its cell with the filter's button.
  const auto headingWidth = [](const char* aText) {
    return TextWidth(QString::fromLatin1(aText)) * 1.1 + kFilterButtonWidth;
  };
  // "Word" gives 4 * 1.1 + 2.5 = 6.9 and "Count" 8.0. These are the least widths; FitWidth adds 2,
  // so a list of short words gets columns of 8.9 and 10.
  double wordWidth = headingWidth("Word");
  double countWidth = headingWidth("Count");
  lxw_error error = worksheet_write_string(sheet, 0, 0, "Word", bold);
  if (!error) error = worksheet_write_string(sheet, 0, 1, "Count", bold);
  lxw_row_t row = 1;
  for (const TExportWord& word : aWords) {
    if (error) return error;
    error = worksheet_write_string(sheet, row, 0, word.Text.toUtf8().constData(), nullptr);
    if (!error) error = worksheet_write_number(sheet, row, 1, word.Count, nullptr);
    wordWidth = std::max(wordWidth, TextWidth(word.Text));
    countWidth = std::max(countWidth, TextWidth(QString::number(word.Count)));
    ++row;
  }
  // After the loop, row is one past the last word: three words leave it at 4 and the filter covers
  // rows 0 to 3. An empty list leaves 1, and the filter covers the headings alone.
  if (!error) error = worksheet_autofilter(sheet, 0, 0, row - 1, 1);
  if (!error) error = worksheet_set_column(sheet, 0, 0, FitWidth(wordWidth), nullptr);
  if (!error) error = worksheet_set_column(sheet, 1, 1, FitWidth(countWidth), nullptr);
  if (!error) worksheet_set_selection(sheet, 1, 0, 1, 0);
  return error;
}


}  // namespace

TDesktopOfficeExport::TDesktopOfficeExport(QString aBase, QStringList aFolder, TOpener aOpen)
    : FBase(std::move(aBase)), FFolder(std::move(aFolder)), FOpen(std::move(aOpen)) {}

TDesktopOfficeExport::TDesktopOfficeExport()
    : TDesktopOfficeExport(platform::TempPath(), {QStringLiteral("Zorvik"), QStringLiteral("Exports")},
                           &TDesktopOfficeExport::OpenWithDesktop) {}

bool TDesktopOfficeExport::OpenWithDesktop(const QString& aPath, QString& aError) {
  // aError is set only on failure.
  if (ui::OpenWithDesktopApplication(aPath)) return true;
  aError = QStringLiteral("The file \"%1\" was written, but no application is set up to open it")
               .arg(QDir::toNativeSeparators(aPath));
  return false;
}

TOfficeOutcome TDesktopOfficeExport::OpenInMSWord(const QString& aTitle, const TExportWords& aWords) {
  QString error;
  std::optional<TNewFile> file = CreateExportFile(FBase, FFolder, aTitle, ".odt", error);
  if (!file) return StepFailed(error);
  QTextDocument document;
  QTextCursor cursor(&document);
  for (size_t i = 0; i < aWords.size(); ++i) {
    // A new document already has one empty paragraph, which takes the first word; a break before
    // it would leave a blank line on top.
    if (i > 0) cursor.insertBlock();
    cursor.insertText(aWords[i].Text);
  }
  bool written = false;
  {
    QFile out;
    // Release passes the descriptor on and AutoCloseHandle makes QFile close it, so it has one
    // owner at a time.
    if (out.open(file->Fd.Release(), QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
      written = QTextDocumentWriter(&out, "ODF").write(&document) && out.flush();
      out.close();
      // Buffered data may fail to reach the disk as late as the close, so the error is looked at
      // once more afterwards.
      written = written && out.error() == QFileDevice::NoError;
    }
  }
  if (!written) {
    file->Discard();
    return StepFailed(
        QStringLiteral("The document \"%1\" could not be written.").arg(QDir::toNativeSeparators(file->Path)));
  }
  QString openError;
  if (!FOpen(file->Path, openError)) return TOfficeFailure{true, openError};
  return std::nullopt;
}

TOfficeOutcome TDesktopOfficeExport::OpenInMSExcel(const QString& aTitle, const TExportWords& aWords) {
  QString error;
  std::optional<TNewFile> file = CreateExportFile(FBase, FFolder, aTitle, ".xlsx", error);
  if (!file) return StepFailed(error);
  // The writer replaces the empty file that holds the name for it, in a folder no one else may enter.
  file->Fd = platform::TUniqueFd();
  lxw_workbook* const book = workbook_new(platform::EncodeFileName(file->Path).constData());
  if (!book) {
    file->Discard();
    return StepFailed(
        QStringLiteral("The workbook \"%1\" could not be created.").arg(QDir::toNativeSeparators(file->Path)));
  }
  const lxw_error written = WriteSheet(book, aWords);
  // Runs even when WriteSheet failed, because it also frees the workbook; book must not be used
  // after it. The file itself is put together here, so its result counts as much as that of
  // WriteSheet, whose error is reported first.
  const lxw_error closed = workbook_close(book);
  if (written || closed) {
    file->Discard();
    return StepFailed(QStringLiteral("The workbook \"%1\" could not be written: %2")
                          .arg(QDir::toNativeSeparators(file->Path), XlsxError(written ? written : closed)));
  }
  QString openError;
  if (!FOpen(file->Path, openError)) return TOfficeFailure{true, openError};
  return std::nullopt;
}
