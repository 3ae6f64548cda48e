#pragma once
// The maker's web pages and mail address: built-in, changed by no file or
// option. Web addresses are a scheme and a host name; the mail address is bare.
#include <QString>
#include <QUrl>

namespace pf16::app {

inline const QString HomePageAddress = QStringLiteral("http://www.example.com");
inline const QString SecondSiteAddress = QStringLiteral("http://www.example.net");
inline const QString UpgradePageAddress = QStringLiteral("http://upgrade.example.com");
inline const QString TutoringPageAddress = QStringLiteral("http://tutor.example.org");
inline const QString ContactMailAddress = QStringLiteral("contact@example.com");

// The host name of a web address ("www.example.com").
inline QString hostName(const QString& address) { return QUrl(address).host(); }

}  // namespace pf16::app
