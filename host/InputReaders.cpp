#include "InputReaders.h"

#include "TextCodec.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qa {

std::string InputError::Describe() const {
  std::string out = fFile;
  if (fLine > 0) out += ':' + std::to_string(fLine);
  return out + ": " + what();
}

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string ReadWholeFile(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) throw InputError(path, 0, "is a folder, not a file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw InputError(path, 0, std::string("cannot open: ") + std::strerror(errno));
  std::ostringstream data;
  data << in.rdbuf();
  if (in.bad()) throw InputError(path, 0, "cannot read the file");
  return std::move(data).str();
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
  const std::string ext = Lower(std::filesystem::path(path).extension().string());
  if (ext == ".xlf" || ext == ".xliff") return TInputFormat::Xliff;
  if (ext == ".po" || ext == ".pot") return TInputFormat::Po;
  if (ext == ".tsv" || ext == ".tab") return TInputFormat::Tsv;
  return std::nullopt;
}

TSegments ReadTsv(std::string_view bytes, const std::string& file, const TReadProgress& progress) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  TSegments segments;
  int line = 0;
  while (!bytes.empty()) {
    ++line;
    const std::size_t end = bytes.find('\n');
    std::string_view text = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (text.empty()) continue;
    if (text.find('\0') != std::string_view::npos) throw InputError(file, line, "NUL character in the line");
    const std::size_t tab = text.find('\t');
    if (tab == std::string_view::npos)
      throw InputError(file, line, "no TAB between source and target");
    const std::string_view target = text.substr(tab + 1);
    if (target.empty()) continue;
    segments.push_back({file, line, {}, FromUtf8(text.substr(0, tab)), FromUtf8(target)});
    ReportProgress(progress, segments.size());
  }
  return segments;
}

TSegments ReadInputFile(const std::string& path, std::optional<TInputFormat> format,
                        const TReadProgress& progress) {
  if (!format) format = FormatOfExtension(path);
  if (!format)
    throw InputError(path, 0, "unknown file type (use --input-format xliff, po or tsv)");
  const std::string bytes = ReadWholeFile(path);
  switch (*format) {
    case TInputFormat::Xliff: return ReadXliff(bytes, path, progress);
    case TInputFormat::Po: return ReadPo(bytes, path, progress);
    case TInputFormat::Tsv: return ReadTsv(bytes, path, progress);
  }
  return {};
}

}  // namespace qa
