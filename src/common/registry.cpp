/*
 * Answers registry reads through one Reader interface: the real registry on Windows, elsewhere an
 * imitation with a single key whose value is the path of an installed tool. reader() picks a
 * test's reader if one is set, otherwise the platform's static one. A caller opens a key, queries
 * it with the handle it got and closes it.
 */
#include "common/registry.h"

#include <cstring>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#endif

namespace pf16::registry {

namespace {

#ifdef Q_OS_WIN

class WindowsRegistry : public Reader {
 public:
  long openKey(Key root, const QByteArray& path, quint32 access, Key* result) override {
    HKEY key = nullptr;
    const LONG rc = RegOpenKeyExA(reinterpret_cast<HKEY>(root), path.constData(), 0,
                                  REGSAM(access), &key);
    // Left unset on failure, so a caller must check the status before using the key.
    if (rc == ERROR_SUCCESS) *result = reinterpret_cast<Key>(key);
    return rc;
  }
  long queryValue(Key key, const QByteArray& name, quint32* type, unsigned char* data,
                  quint32* dataLen) override {
    DWORD t = 0;
    // DWORD is a different type from quint32, so the call works on locals, which are copied back
    // whatever the status.
    DWORD len = *dataLen;
    const LONG rc =
        RegQueryValueExA(reinterpret_cast<HKEY>(key), name.constData(), nullptr, &t, data, &len);
    *type = t;
    *dataLen = len;
    return rc;
  }
  long closeKey(Key key) override { return RegCloseKey(reinterpret_cast<HKEY>(key)); }
};

#else

// No registry here: the one key the program reads is answered from the
// system-information tools installed on the search path.
class SystemInfoRegistry : public Reader {
 public:
  long openKey(Key root, const QByteArray& path, quint32, Key* result) override {
    if (root != kLocalMachine) return kInvalidHandle;
    // Compared without regard to case, as the Windows registry treats key and value names.
    if (qstricmp(path.constData(), "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO") != 0)
      return kFileNotFound;
    *result = kMsinfoKey;
    return kSuccess;
  }

  long queryValue(Key key, const QByteArray& name, quint32* type, unsigned char* data,
                  quint32* dataLen) override {
    if (key != kMsinfoKey) return kInvalidHandle;
    if (qstricmp(name.constData(), "PATH") != 0) return kFileNotFound;
    const QString tool = findTool();
    if (tool.isEmpty()) return kFileNotFound;
    // The closing zero counts as data: "/usr/bin/hardinfo" has 17 bytes and gives a length of 18.
    const QByteArray value = QFile::encodeName(tool) + '\0';
    *type = kString;
    // Saved before *dataLen is overwritten with the needed length; a caller that gets kMoreData
    // can then retry with a buffer of that size.
    const quint32 room = *dataLen;
    *dataLen = quint32(value.size());
    if (quint32(value.size()) > room) return kMoreData;
    std::memcpy(data, value.constData(), size_t(value.size()));
    return kSuccess;
  }

  long closeKey(Key key) override { return key == kMsinfoKey ? kSuccess : kInvalidHandle; }

 private:
  static constexpr Key kMsinfoKey = 0x1001;

  static QString findTool() {
    for (const char* name : {"hardinfo", "kinfocenter", "gnome-system-monitor"}) {
      const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
      if (!path.isEmpty()) return path;
    }
    return QString();
  }
};

#endif

Reader*& testReader() {
  static Reader* r = nullptr;
  return r;
}

}  // namespace

Reader& systemReader() {
#ifdef Q_OS_WIN
  static WindowsRegistry r;
#else
  static SystemInfoRegistry r;
#endif
  return r;
}

Reader& reader() { return testReader() ? *testReader() : systemReader(); }

// Only the pointer is kept, so the caller still owns the reader and must keep it alive until
// another or nullptr is set.
void setReaderForTesting(Reader* r) { testReader() = r; }

}  // namespace pf16::registry
