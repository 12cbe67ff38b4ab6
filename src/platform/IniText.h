#pragma once
// The settings store's file, read and written as text by the plug-in itself. The file is in the
// INI form that QSettings writes ("[Group]" lines, then "Key=value" lines), so that stores written
// before stay valid; but only plain text values of the plug-in's own keys are ever taken from it.
// A QSettings reader would turn every value of a group into a variant as soon as the group is read
// (an "@Variant(...)" value is deserialised, with no bound on its nesting or on the sizes it
// claims), so it is never used on the file.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

namespace platform {

// The text of aKey in the group aGroup of an INI file: the value with QSettings' quoting and
// escapes undone. Absent (nullopt) when the key is missing, and also when its value is anything
// else than one text: a list ("a, b"), or a typed value ("@Variant(...)", "@ByteArray(...)",
// any other value that starts with one '@'). A key that occurs more than once has its last value.
std::optional<QString> IniTextValue(QByteArrayView aFile, QStringView aGroup, QStringView aKey);

// aFile with aKey of aGroup set to the text aValue, written as QSettings writes a text: the line
// of the key is replaced (further lines of the same key are dropped), or added at the end of the
// group, or the group is added at the end of the file. Every other line stays as it was.
QByteArray IniWithTextValue(QByteArrayView aFile, QStringView aGroup, QStringView aKey, const QString& aValue);

// A stored text as QSettings writes it: a text that starts with '@' gets a second one, so that it
// is not taken for a typed value; the inverse is StoredText.
QString StoredFormOfText(const QString& aText);
// The text that a stored value stands for, or nullopt for a typed value (one '@' first).
std::optional<QString> StoredText(const QString& aStored);

}  // namespace platform
