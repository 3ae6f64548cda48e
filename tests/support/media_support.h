#pragma once
// Test support of the media area: a private sound server, and the MIDI, MP3
// and video files the tests play.
#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <optional>

#include "common/dialogs.h"

namespace pf16::test {

// A PulseAudio server of this test alone, with a null sink that plays in real
// time into nothing. Start it before the first audio output is made: Qt's and
// FluidSynth's audio output then go to it. It is running once Qt's audio has
// its sink as the default output.
class SoundServer {
 public:
  SoundServer();
  ~SoundServer();
  bool running() const { return running_; }
  QString error() const { return error_; }
  QString address() const { return address_; }

 private:
  QTemporaryDir dir_;
  QProcess process_;
  QString address_;
  QString error_;
  bool running_ = false;
};

// Answers the file dialogs with one file (or a cancel) while it lives, and
// records what they were asked.
class FileAnswer {
 public:
  explicit FileAnswer(std::optional<QString> answer);
  ~FileAnswer();
  QList<dialogs::FileRequest> requests;
};

// Answers the input boxes with one text while it lives.
class InputAnswer {
 public:
  explicit InputAnswer(const QString& answer);
  ~InputAnswer();
  QList<dialogs::InputRequest> requests;
};

// A Standard MIDI File of `notes` quarter notes at 120 beats a minute (half a
// second each), on a piano.
QByteArray smallMidi(int notes = 1);
// A format-1 MIDI file of `tracks` tracks, each with a few notes: more tracks
// than FluidSynth's player takes (128) make a file it refuses.
QByteArray manyTrackMidi(int tracks);
// The first half of smallMidi(notes): a file cut short inside its track.
QByteArray cutMidi(int notes = 40);
// The same music wrapped as an RMI file, with a chunk of odd length before its
// data chunk.
QByteArray rmiOf(const QByteArray& smf);
bool writeFile(const QString& path, const QByteArray& bytes);

// Runs ffmpeg with the arguments; false (and the reason) when it fails.
bool runFfmpeg(const QStringList& args, QString* error = nullptr);
// A tone as an MP3 file: `seconds` long, `rate` Hz, stereo.
bool makeMp3(const QString& path, double seconds, int rate = 44100, QString* error = nullptr);
// A small test-pattern video with a tone, in the container the suffix names
// (.avi, .asf, .mpeg, .mkv, .mp4, .webm; .m4v is a raw MPEG-4 picture stream
// without sound). The tone lasts as long as the picture, or `soundSeconds`
// when that is given.
bool makeVideo(const QString& path, double seconds, QString* error = nullptr,
               double soundSeconds = 0.0);
// An MP3 file with a cover picture (a still video stream).
bool makeMp3WithCover(const QString& path, double seconds, QString* error = nullptr);
// Audio packets of a file as ffprobe counts them, -1 on failure.
int ffprobeAudioPackets(const QString& path);

// Root mean square of samples.
double rms(const float* samples, int count);

}  // namespace pf16::test
