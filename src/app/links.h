#pragma once
// The maker's web pages and mail address, opened in the system's browser and
// mail program. Nothing is reported: a page that cannot be opened is left.
#include <QString>

namespace pf16::app {

// OpenWebPage: opens the address in the system's web browser.
void openWebPage(const QString& address);
// OpenMailLink: starts a new mail to ContactMailAddress in the system's mail
// program.
void openMailLink();
// "在线升级": the upgrade message, then the upgrade page once it is closed.
void showUpgradeMessage();

}  // namespace pf16::app
