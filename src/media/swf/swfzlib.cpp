/*
 * Wraps zlib for whole buffers: one function unpacks to a size known beforehand, the other packs
 * at the strongest setting.
 */
#include "media/swf/swfzlib.h"

#include <zlib.h>

#include <climits>

namespace pf16::swf {

// An expected size of 0 succeeds without looking at the stream. The upper limits keep the sizes
// within zlib's counters.
bool inflateExact(const QByteArray& compressed, qsizetype expected, QByteArray& out) {
  out.clear();
  if (expected < 0 || expected > INT_MAX || compressed.size() > INT_MAX) return false;
  if (expected == 0) return true;
  out.resize(expected);
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return false;
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
  zs.avail_in = uInt(compressed.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = uInt(expected);
  int ret = Z_OK;
  while (ret == Z_OK && zs.avail_out > 0) ret = inflate(&zs, Z_NO_FLUSH);
  // A full buffer may come with Z_OK, when the end of the stream has not been reached yet; the
  // loop below then reads on.
  bool ok = zs.avail_out == 0 && (ret == Z_OK || ret == Z_STREAM_END);
  // The stream must be whole, its checksum read; what it holds past the
  // expected bytes is dropped.
  char scratch[4096];
  qsizetype extra = 0;
  while (ok && ret == Z_OK && extra < (1 << 20)) {
    zs.next_out = reinterpret_cast<Bytef*>(scratch);
    zs.avail_out = sizeof scratch;
    ret = inflate(&zs, Z_NO_FLUSH);
    extra += qsizetype(sizeof scratch - zs.avail_out);
    ok = ret == Z_OK || ret == Z_STREAM_END;
  }
  inflateEnd(&zs);
  // A failed call leaves no partial data behind.
  if (!ok) out.clear();
  return ok;
}

QByteArray deflateBytes(const QByteArray& data) {
  // compressBound gives the worst case, so the buffer suffices; compress2 then sets size to the
  // bytes used. Failure returns an empty array.
  uLongf size = compressBound(uLong(data.size()));
  QByteArray out(qsizetype(size), '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()),
                Z_BEST_COMPRESSION) != Z_OK)
    return {};
  out.resize(qsizetype(size));
  return out;
}

}  // namespace pf16::swf
