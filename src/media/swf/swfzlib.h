#pragma once
#include <QByteArray>

namespace pf16::swf {

// Inflates a whole zlib stream into exactly `expected` bytes; false when the
// stream is damaged, cut short (its checksum included) or holds fewer bytes.
// Bytes past `expected` are dropped.
bool inflateExact(const QByteArray& compressed, qsizetype expected, QByteArray& out);

// Deflates bytes into a zlib stream.
QByteArray deflateBytes(const QByteArray& data);

}  // namespace pf16::swf
