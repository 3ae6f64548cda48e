/*
 * Gives media tests something to play and somewhere to play it. A child PulseAudio process is
 * started and probed until its null sink takes a stream, and PULSE_SERVER then points this process
 * at it, so a SoundServer has to exist before Qt's audio is first used. MIDI and RMI files are
 * built byte by byte in memory, while MP3 and video files come from ffmpeg run as a child process.
 * The answer objects put a responder into the dialogs for their lifetime and record each request.
 */
#include "media_support.h"

#include <QAudioDevice>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QtEndian>
#include <cmath>

#include <pulse/simple.h>
#include <sys/prctl.h>

#include <csignal>

namespace pf16::test {

namespace {
// True when the server at the address opens a playback stream on its sink.
bool sinkTakesStream(const QString& address) {
  const pa_sample_spec format{PA_SAMPLE_S16LE, 44100, 2};
  int error = 0;
  // The call waits until the stream is ready or has failed, so a non-null result proves that the
  // server listens and has a sink. No samples are written, and the format only has to be a valid
  // one.
  pa_simple* s = pa_simple_new(address.toLocal8Bit().constData(), "pf16 test", PA_STREAM_PLAYBACK,
                               "test", "ready", &format, nullptr, nullptr, &error);
  if (!s) return false;
  pa_simple_free(s);
  return true;
}
}  // namespace

// Nothing is thrown on failure: each early return leaves running_ false and the reason in error_,
// so a test has to ask running() first.
SoundServer::SoundServer() {
  const QString exe = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
  if (exe.isEmpty()) {
    error_ = QStringLiteral("pulseaudio is not installed");
    return;
  }
  // The socket lies in the temporary folder, so servers of parallel test runs do not meet. dir_ is
  // declared before process_ and is therefore destroyed after it.
  const QString socket = dir_.filePath(QStringLiteral("native"));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), dir_.path());
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.path());
  process_.setProcessEnvironment(env);
  process_.setStandardOutputFile(QProcess::nullDevice());
  process_.setStandardErrorFile(QProcess::nullDevice());
  // It ends with the test program, also when that is killed (a test run out
  // of time): no server is left over for later runs.
  process_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
  // With --daemonize=no the server stays our direct child, so state(), terminate() and kill() act
  // on the server itself. -n together with -F /dev/null skips the default start script, which
  // leaves the two -L modules as its set-up. The idle time of -1 keeps it alive while no client is
  // connected.
  process_.start(exe, {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                       QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                       QStringLiteral("--disallow-module-loading"), QStringLiteral("-F"),
                       QStringLiteral("/dev/null"), QStringLiteral("-L"),
                       QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket,
                       QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=test")});
  if (!process_.waitForStarted(5000)) {
    error_ = QStringLiteral("pulseaudio did not start");
    return;
  }
  // At most 100 waits of 50 ms, so five seconds.
  for (int i = 0; i < 100 && !QFileInfo::exists(socket); ++i) QThread::msleep(50);
  if (!QFileInfo::exists(socket)) {
    error_ = QStringLiteral("pulseaudio made no socket");
    process_.kill();
    process_.waitForFinished(2000);
    return;
  }
  address_ = QStringLiteral("unix:") + socket;
  qputenv("PULSE_SERVER", address_.toLocal8Bit());
  // The socket is made before the server listens on it and before its sink
  // exists, and Qt's audio tries the server once for the life of the process:
  // a connection refused then leaves the test without sound output. So a
  // playback stream of our own is tried first, until the sink takes it.
  QElapsedTimer waited;
  waited.start();
  bool ready = false;
  // Ends when the sink takes a stream, when the server dies or after 15 seconds. QTest::qWait runs
  // the event loop, through which process_ learns that the server has ended; a plain sleep would
  // hide that until the time is up.
  while (!ready && process_.state() == QProcess::Running && waited.elapsed() < 15000) {
    ready = sinkTakesStream(address_);
    if (!ready) QTest::qWait(50);
  }
  // The order matters: Qt's audio is asked only when ready is true, because its first try is the
  // one that counts. "test" is the sink_name given on the command line.
  if (!ready || QMediaDevices::defaultAudioOutput().id() != "test") {
    error_ = process_.state() != QProcess::Running ? QStringLiteral("pulseaudio ended at its start")
             : !ready ? QStringLiteral("pulseaudio took no playback stream in time")
                      : QStringLiteral("Qt's audio does not have the server's sink");
    process_.kill();
    process_.waitForFinished(2000);
    return;
  }
  running_ = true;
}

SoundServer::~SoundServer() {
  if (process_.state() != QProcess::NotRunning) {
    process_.terminate();
    if (!process_.waitForFinished(3000)) {
      process_.kill();
      process_.waitForFinished(2000);
    }
  }
}

// The responder captures this, so the object must stay where it is while it is set. The destructor
// sets nullptr and not an earlier responder, so the lifetimes of two FileAnswer objects should not
// overlap.
FileAnswer::FileAnswer(std::optional<QString> answer) {
  dialogs::setFileResponder([this, answer](const dialogs::FileRequest& r) {
    requests << r;
    return answer;
  });
}
FileAnswer::~FileAnswer() { dialogs::setFileResponder(nullptr); }

InputAnswer::InputAnswer(const QString& answer) {
  dialogs::setInputResponder([this, answer](const dialogs::InputRequest& r) {
    requests << r;
    return answer;
  });
}
InputAnswer::~InputAnswer() { dialogs::setInputResponder(nullptr); }

namespace {
QByteArray be32(quint32 v) {
  QByteArray b(4, '\0');
  qToBigEndian(v, b.data());
  return b;
}
QByteArray le32(quint32 v) {
  QByteArray b(4, '\0');
  qToLittleEndian(v, b.data());
  return b;
}
}  // namespace

// The track takes 7 + 8 * notes bytes and the headers 22 more: one note makes a file of 37 bytes.
// The track length is written last, from the finished track, so events can be added without
// counting.
QByteArray smallMidi(int notes) {
  // Format 0, 96 ticks a quarter, default tempo 120.
  QByteArray trk;
  trk += QByteArray::fromHex("00c000");  // piano
  for (int i = 0; i < notes; ++i) {
    // Climbs twelve semitones from 60 and starts again: note 0 and note 12 are both pitch 60.
    const char pitch = char(60 + (i % 12));
    trk += QByteArray::fromHex("0090") + pitch + char(100);
    trk += QByteArray::fromHex("6080") + pitch + char(0);  // 96 ticks later
  }
  trk += QByteArray::fromHex("00ff2f00");
  QByteArray smf = QByteArray("MThd") + be32(6) + QByteArray::fromHex("000000010060");
  smf += QByteArray("MTrk") + be32(quint32(trk.size())) + trk;
  return smf;
}

// Each track holds the same four notes, pitches 60 to 63. The track count has 16 bits in the
// header, so tracks must lie between 0 and 65535.
QByteArray manyTrackMidi(int tracks) {
  QByteArray trk = QByteArray::fromHex("00c000");
  for (int i = 0; i < 4; ++i) {
    const char pitch = char(60 + i);
    trk += QByteArray::fromHex("0090") + pitch + char(100);
    trk += QByteArray::fromHex("6080") + pitch + char(0);
  }
  trk += QByteArray::fromHex("00ff2f00");
  QByteArray smf = QByteArray("MThd") + be32(6) + QByteArray::fromHex("0001");
  // High byte first, as MIDI files are big-endian: 300 tracks give 01 2c.
  smf += char(tracks >> 8);
  smf += char(tracks & 0xff);
  smf += QByteArray::fromHex("0060");
  for (int t = 0; t < tracks; ++t) smf += QByteArray("MTrk") + be32(quint32(trk.size())) + trk;
  return smf;
}

// For 40 notes, 174 of 349 bytes remain. The track header still promises 327 bytes, but only 152
// follow. With fewer than three notes the cut would fall before the first track event.
QByteArray cutMidi(int notes) {
  const QByteArray whole = smallMidi(notes);
  return whole.left(whole.size() / 2);
}

// RIFF sizes are little-endian, unlike those inside the MIDI data. The outer size counts the RMID
// mark, the chunks and their padding, but not its own eight bytes: smallMidi(1) gives 62 in a file
// of 70 bytes.
QByteArray rmiOf(const QByteArray& smf) {
  QByteArray body = QByteArray("RMID");
  // The size field says 3 although four bytes follow. A reader that does not skip the pad byte
  // looks for the data chunk one byte too early.
  body += QByteArray("DISP") + le32(3) + QByteArray("abc") + '\0';  // padded odd chunk
  body += QByteArray("data") + le32(quint32(smf.size())) + smf;
  // This pad byte is needed for each result of smallMidi, whose size, 29 + 8 * notes, is odd.
  if (smf.size() % 2) body += '\0';
  return QByteArray("RIFF") + le32(quint32(body.size())) + body;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The channels are merged so that the text in error holds what ffmpeg wrote to its error output.
// -y overwrites an existing file without asking, and -nostdin keeps ffmpeg from reading the test's
// input.
bool runFfmpeg(const QStringList& args, QString* error) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral("ffmpeg"),
          QStringList{QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
                      QStringLiteral("error"), QStringLiteral("-y")} + args);
  // waitForFinished is also false when ffmpeg could not be started or ran longer than a minute, so
  // the exit status is looked at only for a finished process.
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    if (error) *error = QStringLiteral("ffmpeg failed: ") + QString::fromLocal8Bit(p.readAll());
    return false;
  }
  return true;
}

// The sine source gives one channel; -ac 2 makes it stereo.
bool makeMp3(const QString& path, double seconds, int rate, QString* error) {
  return runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                    QStringLiteral("sine=frequency=440:sample_rate=%1:duration=%2")
                        .arg(rate)
                        .arg(seconds),
                    QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-c:a"),
                    QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("128k"),
                    path},
                   error);
}

// Picture and tone are two separate inputs with their own durations, and no -shortest is passed,
// so a longer or shorter tone is not trimmed to match. A soundSeconds of zero or less means the
// length of the picture.
bool makeVideo(const QString& path, double seconds, QString* error, double soundSeconds) {
  const QString d = QString::number(seconds);
  const QString sound = QString::number(soundSeconds > 0.0 ? soundSeconds : seconds);
  QStringList args{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                   QStringLiteral("testsrc=size=160x120:rate=25:duration=") + d,
                   QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                   QStringLiteral("sine=frequency=440:duration=") + sound};
  // The suffix, in any case, picks the codecs. One that is not listed, .avi among them, falls to
  // the last branch with MPEG-4 and MP3. For .m4v, -an drops the tone although it is still passed
  // as an input.
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("asf"))
    args << QStringLiteral("-c:v") << QStringLiteral("wmv2") << QStringLiteral("-c:a")
         << QStringLiteral("wmav2");
  else if (suffix == QLatin1String("mpeg") || suffix == QLatin1String("mpg"))
    args << QStringLiteral("-c:v") << QStringLiteral("mpeg1video") << QStringLiteral("-c:a")
         << QStringLiteral("mp2") << QStringLiteral("-f") << QStringLiteral("mpeg");
  else if (suffix == QLatin1String("mkv") || suffix == QLatin1String("mp4"))
    args << QStringLiteral("-c:v") << QStringLiteral("mpeg4") << QStringLiteral("-c:a")
         << QStringLiteral("aac");
  else if (suffix == QLatin1String("webm"))
    args << QStringLiteral("-c:v") << QStringLiteral("libvpx") << QStringLiteral("-c:a")
         << QStringLiteral("libvorbis");
  else if (suffix == QLatin1String("m4v"))  // the picture alone, as a raw stream
    args << QStringLiteral("-an") << QStringLiteral("-c:v") << QStringLiteral("mpeg4")
         << QStringLiteral("-f") << QStringLiteral("m4v");
  else
    args << QStringLiteral("-c:v") << QStringLiteral("mpeg4") << QStringLiteral("-c:a")
         << QStringLiteral("libmp3lame");
  // The path goes last because ffmpeg applies options to the output named after them.
  args << path;
  return runFfmpeg(args, error);
}

// -frames:v 1 keeps a single picture of the test pattern, and attached_pic marks that stream as a
// cover and not as a film.
bool makeMp3WithCover(const QString& path, double seconds, QString* error) {
  return runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                    QStringLiteral("sine=frequency=440:duration=%1").arg(seconds),
                    QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                    QStringLiteral("testsrc=size=64x64:duration=1"), QStringLiteral("-frames:v"),
                    QStringLiteral("1"), QStringLiteral("-map"), QStringLiteral("0"),
                    QStringLiteral("-map"), QStringLiteral("1"), QStringLiteral("-c:a"),
                    QStringLiteral("libmp3lame"), QStringLiteral("-c:v"), QStringLiteral("mjpeg"),
                    QStringLiteral("-disposition:v"), QStringLiteral("attached_pic"),
                    QStringLiteral("-id3v2_version"), QStringLiteral("3"), path},
                   error);
}

int ffprobeAudioPackets(const QString& path) {
  QProcess p;
  p.start(QStringLiteral("ffprobe"),
          {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
           QStringLiteral("a:0"), QStringLiteral("-count_packets"), QStringLiteral("-show_entries"),
           QStringLiteral("stream=nb_read_packets"), QStringLiteral("-of"),
           QStringLiteral("csv=p=0"), path});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return -1;
  bool ok = false;
  // csv=p=0 leaves the bare number. A file without an audio stream prints none, so the conversion
  // fails and the result is -1, not 0.
  const int n = QString::fromLatin1(p.readAllStandardOutput()).trimmed().toInt(&ok);
  return ok ? n : -1;
}

// The samples 0.5, -0.5, 0.5, -0.5 sum to 1.0 when squared; a quarter of that is 0.25 and its root
// 0.5. An empty block counts as silence, which also avoids a division by zero.
double rms(const float* samples, int count) {
  if (count <= 0) return 0.0;
  double sum = 0.0;
  for (int i = 0; i < count; ++i) sum += double(samples[i]) * samples[i];
  return std::sqrt(sum / count);
}

}  // namespace pf16::test
