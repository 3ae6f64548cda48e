#pragma once
#include <QByteArray>
#include <QString>
#include <stdexcept>

#include "common/form.h"
#include "common/registry.h"

namespace pf16::app {

// A registry value that could not be taken (one with no data at all).
class RegistryValueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The About box: the product family, the test and its version, and the
// system-information command.
class AboutBox : public Form {
  Q_OBJECT
 public:
  static constexpr QLatin1String kDesignName{"formzyl8"};
  AboutBox();
  void load() override;

  // StartSysInfo: starts the system-information tool found through the
  // registry, or says that system information is not available.
  void startSysInfo();

  // GetKeyValue: reads the value subKeyRef of the key keyName under keyRoot
  // into keyVal. True when the key was opened and the value read; false, with
  // keyVal empty, when either failed. Throws RegistryValueError for a value
  // without data.
  static bool getKeyValue(registry::Key keyRoot, const QByteArray& keyName,
                          const QByteArray& subKeyRef, QString& keyVal);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace pf16::app
