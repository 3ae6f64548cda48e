/*
 * Sets 96 dpi before the QApplication exists, as Qt requires, then starts the program and runs the
 * event loop.
 */
#include <QApplication>

#include "app/startup.h"
#include "common/appinfo.h"

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);
  QApplication app(argc, argv);
  pf16::initApplication();
  pf16::app::startProgram();
  return app.exec();
}
