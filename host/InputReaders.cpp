#include "InputReaders.h"

#include "FilePaths.h"
#include "TextCodec.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace qa {

std::string EInputError::Describe() const {
  std::string out = Visible(FFile);
  if (FLine > 0) out += ':' + std::to_string(FLine);
  return out + ": " + Visible(what());
}

bool TSegment::HasFlag(const std::string& flag) const {
  return std::find(Flags.begin(), Flags.end(), flag) != Flags.end();
}

int TSegment::LineAt(std::size_t offset) const {
  // The line starts stand in order of their offsets.
  const auto after = std::upper_bound(TargetLines.begin(), TargetLines.end(), offset,
                                      [](std::size_t at, const TLineStart& start) { return at < start.Offset; });
  return after == TargetLines.begin() ? Line : std::prev(after)->Line;
}

namespace {

const std::string kTooLarge =
    "the file is larger than " + std::to_string(kMaxInputBytes >> 30) + " GiB, the most one file may hold";

std::string Lower(std::string text) {
  // tolower is undefined for a negative char, hence the unsigned char parameter.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Reads at most kMaxInputBytes + 1 bytes from `fd`, so that an endless source stops at the limit.
std::string ReadAll(int fd, const std::string& path, std::size_t sizeHint) {
  std::string data;
  // One byte more than the hint leaves room for the read that returns 0 at the end, so a file of
  // the expected size needs no growth.
  data.resize(std::min<std::size_t>(sizeHint, kMaxInputBytes) + 1);
  std::size_t used = 0;
  for (;;) {
    // A full buffer must grow before the next read: a read of zero bytes returns 0 and would pass
    // for the end of the file.
    if (used == data.size()) {
      if (used > kMaxInputBytes) break;
      data.resize(std::min<std::size_t>(data.size() * 2, kMaxInputBytes + 1));
    }
    const ssize_t n = ::read(fd, data.data() + used, data.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw EInputError(path, 0, std::string("cannot read the file: ") + std::strerror(errno));
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  if (used > kMaxInputBytes) throw EInputError(path, 0, kTooLarge);
  data.resize(used);
  return data;
}

// A plain file only: a FIFO or a device is refused before anything is read (opening does not block).
std::string ReadWholeFile(const std::string& path) {
  const int fd = OpenFile(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw EInputError(path, 0, std::string("cannot open: ") + std::strerror(errno));
  // Closes the descriptor on the throwing paths below as well as on return.
  struct TCloser {
    int fd;
    ~TCloser() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  // Asked of the open descriptor and not of the path, so the file examined is the one that is
  // read.
  if (::fstat(fd, &st) != 0) throw EInputError(path, 0, std::string("cannot read the file: ") + std::strerror(errno));
  if (S_ISDIR(st.st_mode)) throw EInputError(path, 0, "is a folder, not a file");
  if (!S_ISREG(st.st_mode)) throw EInputError(path, 0, "is not a plain file");
  if (static_cast<std::uint64_t>(st.st_size) > kMaxInputBytes) throw EInputError(path, 0, kTooLarge);
  const int flags = ::fcntl(fd, F_GETFL);
  // O_NONBLOCK served only the opening; the reads that follow may wait.
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return ReadAll(fd, path, static_cast<std::size_t>(st.st_size));
}

}  // namespace

std::optional<TInputFormat> ParseInputFormat(std::string_view name) {
  const std::string n = Lower(std::string(name));
  if (n == "xliff" || n == "xlf") return TInputFormat::Xliff;
  if (n == "po") return TInputFormat::Po;
  if (n == "tsv") return TInputFormat::Tsv;
  return std::nullopt;
}

std::optional<TInputFormat> FormatOfExtension(const std::string& path) {
  const std::string ext = Lower(PathText(FilePath(path).extension()));
  if (ext == ".xlf" || ext == ".xliff") return TInputFormat::Xliff;
  if (ext == ".po" || ext == ".pot") return TInputFormat::Po;
  if (ext == ".tsv" || ext == ".tab") return TInputFormat::Tsv;
  return std::nullopt;
}

// Counts without overlap ("aa" stands twice in "aaaa"). The needle must not be empty, because the
// search moves on by its length.
std::size_t CountOf(std::string_view bytes, std::string_view needle) {
  std::size_t n = 0;
  for (std::size_t at = bytes.find(needle); at != std::string_view::npos; at = bytes.find(needle, at + needle.size()))
    ++n;
  return n;
}

TSegments ReadTsv(std::string_view bytes, const std::string& file, const TReadProgress& progress) {
  TLineReader lines(bytes);
  TSegments segments;
  // One more than the line feeds, for a last line that has none.
  segments.reserve(CountOf(lines.Rest(), "\n") + 1);
  const TFileName name = std::make_shared<const std::string>(file);
  while (const std::optional<std::string_view> next = lines.Next()) {
    const std::string_view text = *next;
    const int line = lines.Line();
    if (text.empty()) continue;
    if (text.find('\0') != std::string_view::npos) throw EInputError(file, line, "NUL character in the line");
    // The first TAB divides the line; further TABs stay in the target.
    const std::size_t tab = text.find('\t');
    if (tab == std::string_view::npos) throw EInputError(file, line, "no TAB between source and target");
    const std::string_view target = text.substr(tab + 1);
    // An untranslated line yields no segment, whereas an empty source with a target is kept.
    if (target.empty()) continue;
    TSegment segment;
    segment.File = name;
    segment.Line = line;
    segment.Source = FromUtf8(text.substr(0, tab));
    segment.Target = FromUtf8(target);
    segments.push_back(std::move(segment));
    ReportProgress(progress, segments.size());
  }
  return segments;
}

TSegments ReadInput(const std::string& name, std::string&& bytes, TInputFormat format, const TReadProgress& progress) {
  switch (format) {
    case TInputFormat::Xliff: return ReadXliff(std::move(bytes), name, progress);
    case TInputFormat::Po: return ReadPo(bytes, name, progress);
    case TInputFormat::Tsv: return ReadTsv(bytes, name, progress);
  }
  // Reached only by a value outside the enumeration.
  return {};
}

TSegments ReadInputFile(const std::string& path, std::optional<TInputFormat> format, const TReadProgress& progress) {
  const bool standardInput = path == kStandardInput;
  if (!format && standardInput) throw EInputError(path, 0, "standard input needs --input-format xliff, po or tsv");
  if (!format) format = FormatOfExtension(path);
  if (!format) throw EInputError(path, 0, "unknown file type (use --input-format xliff, po or tsv)");
  // Covers parsing as well as reading, since decoded segments need memory beyond the raw bytes.
  try {
    std::string bytes = standardInput ? ReadAll(STDIN_FILENO, path, 1 << 16) : ReadWholeFile(path);
    return ReadInput(path, std::move(bytes), *format, progress);
  } catch (const std::bad_alloc&) {
    throw EInputError(path, 0, "the file is too large for the memory available");
  } catch (const std::length_error&) {
    throw EInputError(path, 0, "the file is too large for the memory available");
  }
}

}  // namespace qa
