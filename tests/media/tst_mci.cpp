// The multimedia command layer over FluidSynth: play, pause and close of MIDI
// and RMI files, rendered into memory instead of a speaker.
#include <QDir>
#include <QTemporaryDir>
#include <vector>

#include "media/mci.h"
#include "media/midifile.h"
#include "media_support.h"
#include "testenv.h"

using namespace pf16;
using namespace pf16::media;

namespace {
// RMS of the next `seconds` of the open device's sound, both channels.
double renderRms(double seconds) {
  const int n = int(seconds * mci::sampleRate());
  std::vector<float> l(n), r(n);
  if (!mci::render(l.data(), r.data(), n)) return -1.0;
  return std::max(test::rms(l.data(), n), test::rms(r.data(), n));
}
void renderSeconds(double seconds) {
  for (int i = 0; i < int(seconds * 10); ++i) renderRms(0.1);
}
}  // namespace

class TestMci : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;
  QString path(const QString& name) const { return dir_.filePath(name); }

 private slots:
  void initTestCase() {
    QVERIFY2(!mci::soundFontPath().isEmpty(), "no General MIDI SoundFont installed");
    QVERIFY(test::writeFile(path("tune.mid"), test::smallMidi(6)));
    QVERIFY(test::writeFile(path("tune.rmi"), test::rmiOf(test::smallMidi(6))));
    QVERIFY(test::writeFile(path("short.mid"), test::smallMidi(1)));
    QVERIFY(test::writeFile(path("text.mid"), "not a MIDI file at all"));
    QVERIFY(test::writeFile(path("tracks.mid"), test::manyTrackMidi(400)));
    QVERIFY(test::writeFile(path("half.mid"), test::cutMidi()));
    QByteArray badRmi = test::rmiOf(test::smallMidi(1));
    badRmi.truncate(badRmi.size() - 20);  // data chunk runs past the file
    QVERIFY(test::writeFile(path("cut.rmi"), badRmi));
  }
  void init() { mci::setOfflineOutput(true); }

  // The SoundFont is loaded on the synthesiser's thread alone: the process
  // gains no OpenMP threads with the first piece.
  void firstPieceStartsFewThreads() {
    auto threads = [] {
      return QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    };
    const qsizetype before = threads();
    QCOMPARE(mci::sendString("play " + path("tune.mid")), 0);
    QVERIFY2(renderRms(0.2) > 0.005, "the piece is silent");
    QVERIFY2(threads() <= before + 2, qPrintable(QString("%1 -> %2").arg(before).arg(threads())));
  }
  void cleanup() { mci::closeAll(); }

  void playPauseClose_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("standard MIDI file") << "tune.mid";
    QTest::newRow("RMI file") << "tune.rmi";
  }
  void playPauseClose() {
    QFETCH(QString, file);
    const QString p = path(file);
    QCOMPARE(mci::sendString("play " + p), 0);
    QCOMPARE(mci::openDeviceName(), p);
    const quint32 id = mci::deviceId(p);
    QVERIFY(id != 0);
    QVERIFY2(renderRms(0.4) > 0.005, "the piece is silent");

    QCOMPARE(mci::sendString("pause " + p), 0);
    renderSeconds(1.5);  // let the released notes die away
    QVERIFY(renderRms(0.3) < 1e-4);
    QVERIFY2(mci::deviceExists(id), "a paused device stays open");
    QVERIFY(mci::openDevicePaused());

    QCOMPARE(mci::sendString("close " + p), 0);
    QVERIFY(!mci::deviceExists(id));
    QCOMPARE(mci::deviceId(p), 0u);
    QCOMPARE(renderRms(0.1), -1.0);
    QVERIFY(mci::sendString("pause " + p) != 0);
    QVERIFY(mci::sendString("close " + p) != 0);
  }

  void failures_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("result");
    QTest::newRow("missing file") << "play " + path("none.mid") << int(mci::kCannotOpenFile);
    QTest::newRow("not MIDI") << "play " + path("text.mid") << int(mci::kCannotOpenFile);
    QTest::newRow("RMI cut short") << "play " + path("cut.rmi") << int(mci::kCannotOpenFile);
    QTest::newRow("play with no name") << "play " << int(mci::kNoDeviceName);
    QTest::newRow("pause with no name") << "pause " << int(mci::kNoDeviceName);
    QTest::newRow("close with no name") << "close " << int(mci::kNoDeviceName);
    QTest::newRow("pause of a closed name") << "pause " + path("tune.mid") << int(mci::kNotOpen);
    QTest::newRow("unknown command") << "stop " + path("tune.mid") << int(mci::kUnknownCommand);
  }
  void failures() {
    QFETCH(QString, command);
    QFETCH(int, result);
    QCOMPARE(mci::sendString(command), result);
    QVERIFY(mci::openDeviceName().isEmpty());
  }

  // A file that looks like MIDI but that the synthesiser cannot read starts,
  // then closes by itself as refused; the layer answers meanwhile.
  void refusedPieces_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("400 tracks") << "tracks.mid";
    QTest::newRow("cut in half") << "half.mid";
  }
  void refusedPieces() {
    QFETCH(QString, file);
    const QString p = path(file);
    QCOMPARE(mci::sendString("play " + p), 0);
    const quint32 id = mci::deviceId(p);
    QVERIFY(id != 0);
    QCOMPARE(renderRms(0.1), -1.0);
    QCOMPARE(mci::deviceFate(id), mci::Fate::Refused);
    QVERIFY(!mci::deviceExists(id));
    QVERIFY(mci::openDeviceName().isEmpty());
    QVERIFY(mci::sendString("close " + p) != 0);
    // A good piece plays after it.
    QCOMPARE(mci::sendString("play " + path("tune.mid")), 0);
    QVERIFY(renderRms(0.4) > 0.005);
    QCOMPARE(mci::deviceFate(mci::deviceId(path("tune.mid"))), mci::Fate::Open);
  }

  // An auto-opened device closes itself when the piece has played.
  void deviceClosesAtTheEnd() {
    const QString p = path("short.mid");
    QCOMPARE(mci::sendString("play " + p), 0);
    const quint32 id = mci::deviceId(p);
    QVERIFY(mci::deviceExists(id));
    renderSeconds(1.0);
    QVERIFY2(mci::deviceExists(id), "still sounding");
    renderSeconds(4.0);  // FluidSynth's player lets the last notes ring out
    QVERIFY(!mci::deviceExists(id));
    QCOMPARE(mci::deviceFate(id), mci::Fate::Ended);
    QVERIFY(mci::sendString("close " + p) != 0);
  }

  // One output: a play of another piece releases the earlier device, paused
  // or playing; a play of the same piece starts it anew.
  void onePieceAtATime() {
    const QString a = path("tune.mid"), b = path("tune.rmi");
    QCOMPARE(mci::sendString("play " + a), 0);
    const quint32 first = mci::deviceId(a);
    QCOMPARE(mci::sendString("pause " + a), 0);
    QCOMPARE(mci::sendString("play " + b), 0);
    QVERIFY(!mci::deviceExists(first));
    QCOMPARE(mci::openDeviceName(), b);
    QVERIFY(mci::sendString("close " + a) != 0);
    const quint32 second = mci::deviceId(b);
    QCOMPARE(mci::sendString("pause " + b), 0);
    QCOMPARE(mci::sendString("play " + b), 0);
    QVERIFY(!mci::openDevicePaused());
    QVERIFY(mci::deviceId(b) != second);
    QVERIFY(renderRms(0.3) > 0.005);
  }

  void commandWordsAndQuotedNames() {
    QCOMPARE(mci::sendString("PLAY \"" + path("tune.mid") + "\""), 0);
    QCOMPARE(mci::openDeviceName(), path("tune.mid"));
    QCOMPARE(mci::sendString("Close " + path("tune.mid")), 0);
  }

  void midiInsideRiff_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("midi");
    const QByteArray smf = test::smallMidi(2);
    QTest::newRow("SMF") << smf << true;
    QTest::newRow("RMI") << test::rmiOf(smf) << true;
    QTest::newRow("RIFF WAVE") << QByteArray("RIFF\x04\0\0\0WAVE", 12) << false;
    QTest::newRow("empty") << QByteArray() << false;
    QByteArray notSmf = test::rmiOf(QByteArray("XXXXXXXXXXXXXXXX"));
    QTest::newRow("RMI without SMF") << notSmf << false;
  }
  void midiInsideRiff() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, midi);
    const QByteArray smf = midifile::standardMidi(bytes);
    QCOMPARE(!smf.isEmpty(), midi);
    if (midi) QCOMPARE(smf, test::smallMidi(2));
  }

  // The melodies shipped with the program play and are not silent.
  void shippedMusicPlays() {
    const QStringList pieces =
        QDir(test::dataDir() + "/music").entryList({"*.mid", "*.rmi"}, QDir::Files);
    QVERIFY(pieces.size() >= 2);
    for (const QString& piece : pieces) {
      const QString p = test::dataDir() + "/music/" + piece;
      QCOMPARE(mci::sendString("play " + p), 0);
      QVERIFY2(renderRms(2.0) > 0.005, qPrintable(piece));
      QVERIFY(QFile::exists(test::binDir() + "/" + piece));
    }
  }

  void shortPathKeepsTheFolder() {
    const QString folder = dir_.path() + "/";
    QCOMPARE(mci::shortPathName(folder), folder);
  }

  // Through the audio drivers: a sound server takes the music; without any
  // audio output the start fails (on the synthesiser's thread, so the play
  // itself answers at once) and nothing stays open.
  void audioOutput() {
    mci::setOfflineOutput(false);
    const QByteArray oldAlsa = qgetenv("ALSA_CONFIG_PATH");
    {
      test::SoundServer server;
      QVERIFY2(server.running(), qPrintable(server.error()));
      QCOMPARE(mci::sendString("play " + path("tune.mid")), 0);
      const quint32 id = mci::deviceId(path("tune.mid"));
      QVERIFY(id != 0);
      QTest::qWait(1500);  // started on the synthesiser's thread meanwhile
      QCOMPARE(mci::deviceFate(id), mci::Fate::Open);
      QCOMPARE(mci::sendString("pause " + path("tune.mid")), 0);
      QCOMPARE(mci::sendString("close " + path("tune.mid")), 0);
    }
    qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(path("no-server")));
    QVERIFY(test::writeFile(path("alsa.conf"), ""));
    qputenv("ALSA_CONFIG_PATH", QFile::encodeName(path("alsa.conf")));
    QCOMPARE(mci::sendString("play " + path("tune.mid")), 0);
    const quint32 id = mci::deviceId(path("tune.mid"));
    QTRY_COMPARE_WITH_TIMEOUT(mci::deviceFate(id), mci::Fate::Failed, 15000);
    QVERIFY(mci::openDeviceName().isEmpty());
    if (oldAlsa.isEmpty())
      qunsetenv("ALSA_CONFIG_PATH");
    else
      qputenv("ALSA_CONFIG_PATH", oldAlsa);
  }
};

PF16_TEST_MAIN(TestMci)
#include "tst_mci.moc"
