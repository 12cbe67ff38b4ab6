#pragma once
// Services of the operating system that the plug-in needs, in one small layer so that the rest of
// the code stays portable: the plug-in's own file, user folders, the user name, the user locale's
// collation, the settings store, the tick count and user-facing messages.

#include <QString>
#include <QStringView>
#include <QVariant>
#include <cstdint>
#include <functional>

class QCollator;

namespace platform {

// ---- The plug-in's own file -----------------------------------------------------------------------
// Full path of the shared object (or program) that contains this code, found with dladdr: every
// file that stands "beside the plug-in" is resolved from here, never from the current folder.
QString ModuleFileName();
// The folder of ModuleFileName(), with a trailing '/'.
QString ModuleDir();
// Tests point the module at a plug-in folder of their own; an empty path restores the real one.
void SetModuleFileNameForTesting(const QString& path);

// ---- User folders ---------------------------------------------------------------------------------
// The user's temporary folder with a trailing '/': $TMPDIR when set, else the user's cache folder
// ($XDG_CACHE_HOME, default ~/.cache). Empty when neither can be determined, or when the path's
// bytes are not valid in the locale's encoding (as text it would name another folder).
QString TempPath();
// The same folder as the bytes the environment holds (never re-encoded); empty when unknown.
QByteArray TempPathBytes();
// The roaming application-data folder ($XDG_DATA_HOME, default ~/.local/share), no trailing '/';
// empty as for TempPath.
QString AppDataPath();
// The user's login name ($USER); empty when unknown.
QString UserName();

// ---- Collation --------------------------------------------------------------------------------------
// The user locale's linguistic order, case-sensitive (the counterpart of CompareStringW with
// LOCALE_USER_DEFAULT and no flags). Negative, zero or positive.
int CompareUserLocale(QStringView a, QStringView b);
// The collator behind CompareUserLocale, for callers that precompute sort keys.
const QCollator& UserCollator();

// ---- Settings store (the registry key Software\Velto\Zorvik\Speller) -------------------------------
// The file $XDG_CONFIG_HOME/Velto/Zorvik.conf (default ~/.config), group "Speller". It is read and
// written only while it is missing or a plain file of at most 1 MiB: a pipe, device or larger file
// in its place reads as "no value" and is never written. Values are texts: a value that is not
// one plain text (a list, "@Variant(...)") reads as "no value" (IniText.h).
QVariant ReadSetting(const QString& key, const QVariant& fallback = {});
void WriteSetting(const QString& key, const QVariant& value);

// ---- Tick count -----------------------------------------------------------------------------------------
// Milliseconds of a monotonic clock, unsigned 32-bit, wrapping like GetTickCount.
std::uint32_t TickCount();
// Tests drive time by hand; an empty function restores the real clock.
void SetTickSourceForTesting(std::function<std::uint32_t()> source);

// ---- Messages -----------------------------------------------------------------------------------------
enum class MessageKind { Information, Warning, Error };
// The caption of the plug-in's message boxes ("Velto Zorvik SpellChecker").
const QString& MessageCaption();
// Shows a modal message box through the installed handler; without one (no window may be shown)
// the text goes to standard error.
void ShowMessage(const QString& caption, const QString& text, MessageKind kind = MessageKind::Information);
using MessageHandler = std::function<void(const QString& caption, const QString& text, MessageKind kind)>;
// The UI layer installs the message-box handler; an empty handler restores standard error.
void SetMessageHandler(MessageHandler handler);

}  // namespace platform
