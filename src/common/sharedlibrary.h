#pragma once
// Libraries the program loads when a feature first needs them rather than
// when it starts: FFmpeg with the first video, FluidSynth with the music,
// libmpg123 with the first MP3 (their own libraries are many, and loading
// them all before the first window would delay it). A library's functions are
// resolved by name into pointers typed after the library's own header:
//
//   #define MPG123_FUNCTIONS(F) F(mpg123_init) F(mpg123_new)
//   struct Mpg123 { PF16_LIBRARY_FUNCTIONS(MPG123_FUNCTIONS) };
//   static const LibraryFunctions<Mpg123> mpg123("libmpg123.so.0");
//   if (const Mpg123* f = mpg123.functions()) f->mpg123_init();
#include <QByteArray>
#include <QString>

namespace pf16 {

class SharedLibrary {
 public:
  // Loads the library of that file name (its soname), found as the dynamic
  // linker finds the libraries a program needs. A library once loaded stays
  // in the process: its threads and exit handlers may outlive any user.
  explicit SharedLibrary(const QByteArray& fileName);
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  bool isLoaded() const { return handle_ != nullptr; }
  // Why the library or the last function asked for is missing.
  const QString& errorString() const { return error_; }

  // Sets `function` to the library's function of that name; false, and
  // nullptr, when the library is not loaded or has no such function.
  template <typename F>
  bool resolve(F*& function, const char* name) {
    function = reinterpret_cast<F*>(symbol(name));
    return function != nullptr;
  }

  // Tests: a library asked for by `fileName` is loaded from `replacement`
  // instead (a name that does not exist shows how the program does without).
  static void replaceForTesting(const QByteArray& fileName, const QByteArray& replacement);

 private:
  void* symbol(const char* name);

  void* handle_ = nullptr;
  QString error_;
};

// A table of a library's functions (a struct of PF16_LIBRARY_FUNCTIONS),
// resolved when the library is loaded.
template <typename Functions>
class LibraryFunctions {
 public:
  explicit LibraryFunctions(const QByteArray& fileName) : library_(fileName) {
    ok_ = library_.isLoaded() && functions_.resolve(library_);
  }
  // nullptr when the library or one of its functions is missing.
  const Functions* functions() const { return ok_ ? &functions_ : nullptr; }
  const QString& errorString() const { return library_.errorString(); }

 private:
  SharedLibrary library_;
  Functions functions_;
  bool ok_ = false;
};

}  // namespace pf16

// The members of a table of library functions, one for each name of the
// list, typed after the library's header, and resolve(), which resolves
// them all in a library.
#define PF16_LIBRARY_FUNCTIONS(LIST) \
  LIST(PF16_LIBRARY_FUNCTION)        \
  bool resolve(::pf16::SharedLibrary& library) { return true LIST(PF16_RESOLVE_FUNCTION); }
#define PF16_LIBRARY_FUNCTION(name) decltype(&::name) name = nullptr;
// The name is looked up as the header spells it after its own macros (a
// header may rename a function, as libmpg123's does for large files).
#define PF16_RESOLVE_FUNCTION(name) &&library.resolve(name, PF16_SYMBOL_NAME(name))
#define PF16_SYMBOL_NAME(name) #name
