/*
 * Wraps dlopen and dlsym: the constructor maps the requested name through a mutex-guarded
 * replacement table, then keeps the handle or the error text.
 */
#include "common/sharedlibrary.h"

#include <dlfcn.h>

#include <QHash>
#include <mutex>

namespace pf16 {

namespace {
struct Replacements {
  std::mutex mutex;
  QHash<QByteArray, QByteArray> names;
};

// Built on first use, so static objects elsewhere can load libraries during their own
// initialisation.
Replacements& replacements() {
  static Replacements r;
  return r;
}

QByteArray fileToLoad(const QByteArray& fileName) {
  Replacements& r = replacements();
  std::lock_guard lock(r.mutex);
  return r.names.value(fileName, fileName);
}

QString lastError(const QByteArray& fallback) {
  // Reading the message also clears it, hence the single call.
  const char* e = dlerror();
  return e ? QString::fromLocal8Bit(e) : QString::fromLocal8Bit(fallback);
}
}  // namespace

SharedLibrary::SharedLibrary(const QByteArray& fileName) {
  const QByteArray file = fileToLoad(fileName);
  // Local binding: the library's names do not stand in for anyone else's.
  handle_ = dlopen(file.constData(), RTLD_LAZY | RTLD_LOCAL);
  if (!handle_) error_ = lastError(file + " cannot be loaded");
}

void* SharedLibrary::symbol(const char* name) {
  if (!handle_) return nullptr;
  // Discards any older message, so a failure below reports its own.
  dlerror();
  void* s = dlsym(handle_, name);
  if (!s) error_ = lastError(QByteArray(name) + " is missing");
  return s;
}

// Affects only objects constructed afterwards; a second replacement for the same name overwrites
// the first.
void SharedLibrary::replaceForTesting(const QByteArray& fileName, const QByteArray& replacement) {
  Replacements& r = replacements();
  std::lock_guard lock(r.mutex);
  r.names.insert(fileName, replacement);
}

}  // namespace pf16
