/*
 * Starts Qt with a made-up command line of program name, platform option and platform list, as
 * QApplication takes its platform from there.
 */
#include "ui/UiOwnApplication.h"

#include <QApplication>

namespace ui {

QApplication* NewOwnApplication(const QByteArray& aPlatforms) {
  struct TArguments {
    int Count = 3;
    char* Values[4] = {};
    char Program[16] = "ZorvikQASpeller";
    char Option[10] = "-platform";
    char Platform[256] = {};
  };
  auto* const arguments = new TArguments;
  // qstrncpy ends the copy with a zero even when it cuts a longer list to 255 bytes.
  qstrncpy(arguments->Platform, aPlatforms.constData(), sizeof(arguments->Platform));
  arguments->Values[0] = arguments->Program;
  arguments->Values[1] = arguments->Option;
  arguments->Values[2] = arguments->Platform;
  return new QApplication(arguments->Count, arguments->Values);
}

}  // namespace ui
