#pragma once
// The review settings and the word decisions that the speller keeps between runs, in two small files
// of the folder "Zorvik" in the user's temporary folder:
//   ZorvikQASpellerF1.cfg        a 256-byte binary record: working mode and exclusion options
//   ZorvikQASpellerF1.cfg.items  the words of the last confirmed run, UTF-16LE text, one per line
//
// No failure to read these files reaches the caller: an unreadable, missing or malformed file leaves
// the values as they were. A write tells whether the file was saved. The folder is private to the user. When it
// cannot be used safely (the temporary folder is unknown, or the folder is a link or belongs to
// someone else) neither file is read or written. Another process's writer makes a reader ignore the
// file, and a writer gives up while another process reads or writes it (advisory locks).

#include "model/UZVSpellerClasses.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>

constexpr int kRunSettingsRecordSize = 256;
constexpr std::uint16_t kRunSettingsSignature = 23205;  // 0x5AA5

// The settings folder with a trailing '/', created (for the user alone) when missing; empty when the
// temporary folder is unknown or the folder is not safe to use.
QString GetSettingsFolder();
// Why the settings folder cannot be used, in words for the user ("the folder "/tmp/Zorvik/" belongs
// to another user"); empty when it can.
QString SettingsFolderTrouble();
// The settings file's full name; empty when the folder is.
QString GetSettingsFileName();
// The word-list file: the settings file's name followed by ".items"; empty when the folder is.
QString GetWordListFileName();

// ---- The two formats ------------------------------------------------------------------------------

// The 256-byte record: signature, working mode (0 or 1), option count 6 and the option bits.
QByteArray EncodeRunSettings(TWorkingMode aWorkingMode, TZVSpellerOptions aOptions);
// Applies a record. It is valid when it is exactly 256 bytes and its working-mode byte is 0 or 1;
// then the working mode is set, and the options too when the record holds any. Returns validity;
// an invalid record changes nothing.
bool DecodeRunSettings(QByteArrayView aRecord, TWorkingMode& aWorkingMode, TZVSpellerOptions& aOptions);

// Each word's Text followed by CR LF, in the list's order, as UTF-16LE without a byte-order mark.
QByteArray EncodeWordList(const TUnknownWordList& aList);
// Adds every non-empty line to the list with a nil instance; stops at a NUL. A trailing odd byte is
// ignored.
void DecodeWordList(QByteArrayView aBytes, TUnknownWordList& aList);

// ---- The files ------------------------------------------------------------------------------------

// Overwrites the working mode and options from the settings file when it is valid; returns whether
// it was.
bool ReadRunSettings(TWorkingMode& aWorkingMode, TZVSpellerOptions& aOptions);
// False when the file was not saved (the old one, if any, is left as it was).
bool WriteRunSettings(TWorkingMode aWorkingMode, TZVSpellerOptions aOptions);
// Adds the words of the word-list file to aList, each with a nil instance.
void ReadWordList(TUnknownWordList& aList);
// Writes aList's words to the word-list file; an empty list gives an empty file.
bool WriteWordList(const TUnknownWordList& aList);
