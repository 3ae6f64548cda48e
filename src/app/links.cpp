/*
 * Hands web and mail addresses to the desktop, which opens them in the user's own browser or mail
 * program; a failure to open is not reported back.
 */
#include "app/links.h"

#include <QDesktopServices>
#include <QUrl>

#include "app/addresses.h"
#include "common/msgbox.h"

namespace pf16::app {

void openWebPage(const QString& address) { QDesktopServices::openUrl(QUrl(address)); }

void openMailLink() {
  QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + ContactMailAddress));
}

void showUpgradeMessage() {
  msgbox::show(QStringLiteral(" 欢迎访问Vondrel，了解心理测验软件最新升级信息！"),
               msgbox::Icon::None, msgbox::Buttons::Ok, QStringLiteral("提示"));
  openWebPage(UpgradePageAddress);
}

}  // namespace pf16::app
