#pragma once
// Reading the system registry: open a key, query one value into a caller's
// buffer, close the key. Texts (key paths, value names, string data) are bytes
// in the system's 8-bit encoding, as the registry's ANSI calls take them.
//
// On Windows the reader is the real registry. Elsewhere the platform has no
// registry; the reader answers the few keys the program asks for from what
// this system offers (see systemReader()).
#include <QByteArray>
#include <QtGlobal>

namespace pf16::registry {

// A root key or an opened key.
using Key = quintptr;
inline constexpr Key kLocalMachine = 0x80000002;  // HKEY_LOCAL_MACHINE

// Value types.
inline constexpr quint32 kNone = 0;       // REG_NONE
inline constexpr quint32 kString = 1;     // REG_SZ
inline constexpr quint32 kExpandString = 2;  // REG_EXPAND_SZ
inline constexpr quint32 kBinary = 3;     // REG_BINARY
inline constexpr quint32 kDword = 4;      // REG_DWORD
inline constexpr quint32 kMultiString = 7;   // REG_MULTI_SZ

// Status codes of the calls.
inline constexpr long kSuccess = 0;        // ERROR_SUCCESS
inline constexpr long kFileNotFound = 2;   // ERROR_FILE_NOT_FOUND
inline constexpr long kAccessDenied = 5;   // ERROR_ACCESS_DENIED
inline constexpr long kInvalidHandle = 6;  // ERROR_INVALID_HANDLE
inline constexpr long kMoreData = 234;     // ERROR_MORE_DATA

class Reader {
 public:
  virtual ~Reader() = default;
  // Opens the key at path under root with the access mask; *result is the
  // opened key on success.
  virtual long openKey(Key root, const QByteArray& path, quint32 access, Key* result) = 0;
  // Queries a value of an opened key. *dataLen is the buffer's size going in
  // and the data's length coming out; when the data is longer than the buffer
  // the call returns kMoreData and the buffer's content is undefined.
  virtual long queryValue(Key key, const QByteArray& name, quint32* type, unsigned char* data,
                          quint32* dataLen) = 0;
  virtual long closeKey(Key key) = 0;
};

// The reader the program uses: the system's, unless a test has set another.
Reader& reader();
// Tests put their own registry in place; nullptr goes back to the system's.
void setReaderForTesting(Reader* r);

// The system's reader. Off Windows it answers the key
// "SOFTWARE\Microsoft\Shared Tools\MSINFO" with a value "PATH" (REG_SZ): the
// path of the first system-information tool found on the search path among
// hardinfo, kinfocenter and gnome-system-monitor; the value is missing when
// none is installed. It has no other key.
Reader& systemReader();

}  // namespace pf16::registry
