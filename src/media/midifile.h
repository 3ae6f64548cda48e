#pragma once
#include <QByteArray>

namespace pf16::media::midifile {

// The Standard MIDI File held by a file's bytes: the bytes themselves for an
// SMF, the "data" chunk of an RMI file (RIFF form "RMID"); empty when the
// bytes hold neither.
QByteArray standardMidi(const QByteArray& bytes);

}  // namespace pf16::media::midifile
