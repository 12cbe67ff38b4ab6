/*
 * Reads the host's segment texts as Qt strings or code-page bytes, converting between encodings
 * only when the preferred form is missing.
 */
#include "plugin/UPluginCommon.h"

#include "model/UZVSpellerClasses.h"
#include "platform/CodePage.h"

namespace {

QString Wide(const char16_t* aText) { return aText ? QString::fromUtf16(aText) : QString(); }
QString FromAnsi(const char* aText) { return aText ? platform::FromSystemCodePage(QByteArrayView(aText)) : QString(); }
QByteArray Ansi(const char* aText) { return aText ? QByteArray(aText) : QByteArray(); }
QByteArray ToAnsi(const char16_t* aText) {
  return aText ? platform::ToSystemCodePage(QStringView(aText)) : QByteArray();
}

}  // namespace

// The pointer decides, not the content: an empty but non-null WSource gives an empty text even if
// Source has words.
QString TQASegmentInfo::SourceAsString() const { return WSource ? Wide(WSource) : FromAnsi(Source); }
QString TQASegmentInfo::TargetAsString() const { return WTarget ? Wide(WTarget) : FromAnsi(Target); }
// Preferring the 8-bit form avoids a detour through UTF-16, so the host's bytes come back
// unchanged.
QByteArray TQASegmentInfo::SourceAsAnsiString() const { return Source ? Ansi(Source) : ToAnsi(WSource); }
QByteArray TQASegmentInfo::TargetAsAnsiString() const { return Target ? Ansi(Target) : ToAnsi(WTarget); }

std::unique_ptr<TSegmentData> NewSegmentData(const TQASegmentInfo& aSegInfo) {
  return std::make_unique<TSegmentData>(aSegInfo.SegId, aSegInfo.SourceAsString(), aSegInfo.TargetAsString());
}
