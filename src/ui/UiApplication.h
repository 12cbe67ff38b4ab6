#pragma once
// The plug-in runs inside a host that need not be a Qt program and may run without any display.
// Before a window is created, these functions decide whether windows may be shown at all and make
// sure a QApplication exists; the decision is taken without ever letting Qt abort the host.

#include <QByteArray>
#include <QString>
#include <functional>

class QApplication;

namespace ui {

// Windows are shown only on a platform with a screen the user sees: on Linux "xcb" and "wayland…",
// on other systems their native one. "offscreen" and "minimal" show windows nobody sees and count
// only when ZORVIK_SPELLER_NONINTERACTIVE=0 asks for windows on purpose (tests drive them there);
// every other platform ("linuxfb", "eglfs", "vnc", …) never shows one: they abort without their
// device or serve the windows to the network. ZORVIK_SPELLER_NONINTERACTIVE=1 shows none at all.

// True when windows may be shown: ZORVIK_SPELLER_NONINTERACTIVE is not "1", and either a
// QApplication exists on a platform that shows windows (see above), or a display can be opened
// (DisplayAvailable). A Qt application object of the host that cannot carry widgets (a
// QCoreApplication or QGuiApplication) gives false.
bool WindowsAllowed();

// The environment part of the decision, taken before any Qt platform is loaded:
// - QT_QPA_PLATFORM set: the first of its ';'-separated entries that shows windows and can start —
//   Qt has its plug-in, "xcb" needs an X display that opens and answers within seconds, "wayland…"
//   a Wayland socket that accepts a connection;
// - otherwise an X display that opens (DISPLAY), else a Wayland socket (WAYLAND_DISPLAY), each only
//   when Qt has the platform plug-in for it.
bool DisplayAvailable();

// The platform that a QApplication of our own would be told to use ("-platform"), empty when
// no window may be shown.
QByteArray ChosenPlatform();

// Makes sure a QApplication exists when windows may be shown and returns it; nullptr when no window
// may be shown. An application of our own is created once and lives until the process ends (Qt's
// libraries are kept loaded for it); the host's own application is used as it is, never deleted.
// Also installs the message handler: message boxes when windows may be shown, standard error
// otherwise. When windows were not switched off (ZORVIK_SPELLER_NONINTERACTIVE=1) but cannot be
// shown, one line on standard error says why, once per process. Qt is never given the chance to
// abort the host: the X display is held open from its test until Qt has connected, and Qt falls
// back to a windowless platform (and the run to no windows) when the chosen one fails after all.
QApplication* EnsureApplication();

// The handler that platform::ShowMessage uses while windows may be shown: a modal QMessageBox with
// the caller's caption, text and an icon for the kind.
void InstallMessageBoxHandler();

// Tests replace the X connection test (true: the display opens); an empty function restores it.
void SetXDisplayTestForTesting(std::function<bool(const QByteArray& display)> test);

}  // namespace ui
