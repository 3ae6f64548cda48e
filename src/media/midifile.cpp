/*
 * Extracts MIDI data from a byte array: input with a proper header is returned as it is, otherwise
 * the chunks of an RMID form are walked to the first "data" chunk, which must pass the same header
 * test.
 */
#include "media/midifile.h"

#include <QtEndian>

namespace pf16::media::midifile {

namespace {
bool isSmf(const QByteArray& b) {
  return b.size() >= 14 && b.startsWith("MThd") &&
         qFromBigEndian<quint32>(b.constData() + 4) >= 6;
}
}  // namespace

QByteArray standardMidi(const QByteArray& bytes) {
  if (isSmf(bytes)) return bytes;
  if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "RMID") return {};
  // Chunks of the RIFF form follow its type, each padded to an even length.
  qsizetype pos = 12;
  while (pos + 8 <= bytes.size()) {
    const QByteArray id = bytes.mid(pos, 4);
    const quint32 len = qFromLittleEndian<quint32>(bytes.constData() + pos + 4);
    const qsizetype body = pos + 8;
    if (len > quint32(bytes.size() - body)) return {};
    if (id == "data") {
      const QByteArray smf = bytes.mid(body, qsizetype(len));
      return isSmf(smf) ? smf : QByteArray();
    }
    // A 5-byte body at 20 ends at 25, so the next chunk starts at 26.
    pos = body + qsizetype(len) + (len & 1);
  }
  return {};
}

}  // namespace pf16::media::midifile
