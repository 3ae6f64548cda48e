// The program's help viewer: a program of its own, started by the program,
// which sends it the help file and topic to show on its standard input. It
// ends when the program ends, whichever way that goes.
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QApplication>

#include "app/helpservice.h"
#include "common/appinfo.h"

int main(int argc, char** argv) {
  // Ended with the program even when the program itself is killed.
  const pid_t parent = getppid();
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) return 0;
  QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);
  QApplication app(argc, argv);
  pf16::initApplication();
  pf16::app::serveHelpRequests();
  return app.exec();
}
