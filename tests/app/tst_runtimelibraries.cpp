// The libraries loaded only when a feature first needs them (FFmpeg,
// FluidSynth and ALSA, libmpg123, CUPS, chmlib): the programs start without
// them, the loader reports what is missing, and a feature whose library is
// missing fails with its usual message instead of taking the program down.
#include <elf.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <cstring>

#include "app/aboutbox.h"
#include "app/helpchm.h"
#include "common/print.h"
#include "common/sharedlibrary.h"
#include "media/mci.h"
#include "media/mediaplayer.h"
#include "media/mp3play.h"
#include "media_support.h"
#include "testenv.h"

using namespace pf16;

namespace {

constexpr const char* kRunTimeLibraries[] = {PF16_AVFORMAT_LIBRARY, PF16_FLUIDSYNTH_LIBRARY,
                                             PF16_ALSA_LIBRARY,     PF16_MPG123_LIBRARY,
                                             PF16_CUPS_LIBRARY,     PF16_CHM_LIBRARY};

// The libraries an ELF program names as its own needs (its DT_NEEDED entries).
QStringList neededLibraries(const QString& program, QString* error) {
  QFile file(program);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = program + QStringLiteral(": ") + file.errorString();
    return {};
  }
  const QByteArray elf = file.readAll();
  auto at = [&](quint64 offset, quint64 size) {
    return offset + size <= quint64(elf.size()) ? elf.constData() + offset : nullptr;
  };
  const auto* header = reinterpret_cast<const Elf64_Ehdr*>(at(0, sizeof(Elf64_Ehdr)));
  if (!header || memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 ||
      header->e_ident[EI_CLASS] != ELFCLASS64) {
    *error = program + QStringLiteral(" is no 64-bit ELF file");
    return {};
  }
  const auto* sections = reinterpret_cast<const Elf64_Shdr*>(
      at(header->e_shoff, quint64(header->e_shnum) * sizeof(Elf64_Shdr)));
  QStringList names;
  for (int i = 0; sections && i < header->e_shnum; ++i) {
    const Elf64_Shdr& dynamic = sections[i];
    if (dynamic.sh_type != SHT_DYNAMIC || dynamic.sh_link >= header->e_shnum) continue;
    const Elf64_Shdr& strings = sections[dynamic.sh_link];
    const auto* entries =
        reinterpret_cast<const Elf64_Dyn*>(at(dynamic.sh_offset, dynamic.sh_size));
    for (quint64 k = 0; entries && k < dynamic.sh_size / sizeof(Elf64_Dyn); ++k) {
      if (entries[k].d_tag != DT_NEEDED || entries[k].d_un.d_val >= strings.sh_size) continue;
      if (const char* name = at(strings.sh_offset + entries[k].d_un.d_val, 1))
        names << QString::fromLatin1(name);
    }
  }
  if (names.isEmpty()) *error = program + QStringLiteral(" names no libraries");
  return names;
}

// Every library the dynamic linker loads when the program starts, as ldd
// lists them: the program's own needs and theirs, all the way down.
QStringList librariesAtStart(const QString& program, QString* error) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
  p.setProcessEnvironment(env);
  p.start(program, {});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) {
    *error = program + QStringLiteral(": ") + p.errorString();
    return {};
  }
  QStringList names;
  static const QRegularExpression name(QStringLiteral("^\\s*(\\S+)"));
  for (const QString& line : QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n')) {
    const QRegularExpressionMatch m = name.match(line);
    if (m.hasMatch()) names << m.captured(1);
  }
  return names;
}

}  // namespace

class TestRuntimeLibraries : public QObject {
  Q_OBJECT
 private slots:
  void programsStartWithoutThem_data() {
    QTest::addColumn<QString>("program");
    QTest::newRow("16pf") << QStringLiteral("16pf");
    QTest::newRow("help viewer") << QStringLiteral("pf16-helpviewer");
  }
  void programsStartWithoutThem() {
    QFETCH(QString, program);
    const QString file = test::binDir() + '/' + program;
    QString error;
    const QStringList needed = neededLibraries(file, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY2(needed.contains(QStringLiteral("libQt6Core.so.6")), qPrintable(needed.join(' ')));
    for (const char* library : kRunTimeLibraries)
      QVERIFY2(!needed.contains(QString::fromLatin1(library)),
               qPrintable(program + " needs " + library));
    // Nor do the libraries it needs bring them, or FFmpeg's codecs and
    // FluidSynth's audio outputs (libmpg123 comes with PulseAudio's own
    // libraries, which Qt Multimedia needs).
    const QStringList loaded = librariesAtStart(file, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY2(loaded.contains(QStringLiteral("libQt6Core.so.6")), qPrintable(loaded.join(' ')));
    for (const char* library : {"libavformat", "libavcodec", "libavutil", "libfluidsynth",
                                "libasound", "libcups", "libchm", "libSDL2", "libjack"}) {
      const QStringList found = loaded.filter(QString::fromLatin1(library));
      QVERIFY2(found.isEmpty(), qPrintable(program + " loads " + found.join(' ')));
    }
  }

  void loaderResolvesAndReports() {
    for (const char* name : kRunTimeLibraries) {
      SharedLibrary library(name);
      QVERIFY2(library.isLoaded(), qPrintable(QString(name) + ": " + library.errorString()));
    }
    SharedLibrary avformat(PF16_AVFORMAT_LIBRARY);
    unsigned (*version)() = nullptr;
    QVERIFY(avformat.resolve(version, "avformat_version"));
    QVERIFY(version() > 0);
    // libavutil's functions come with it.
    void (*setLevel)(int) = nullptr;
    QVERIFY(avformat.resolve(setLevel, "av_log_set_level"));
    QVERIFY(!avformat.resolve(version, "pf16_no_such_function"));
    QVERIFY(!version);
    QVERIFY2(avformat.errorString().contains("pf16_no_such_function"),
             qPrintable(avformat.errorString()));

    SharedLibrary missing("libpf16-missing.so.0");
    QVERIFY(!missing.isLoaded());
    QVERIFY2(missing.errorString().contains("libpf16-missing.so.0"),
             qPrintable(missing.errorString()));
    QVERIFY(!missing.resolve(version, "avformat_version"));
    QVERIFY(!version);
  }

  // From here on every run-time library is "missing" in this process.
  void featuresWithoutTheirLibrariesFailClearly() {
    for (const char* name : kRunTimeLibraries)
      SharedLibrary::replaceForTesting(name, "libpf16-missing.so.0");
    QTemporaryDir dir;
    const auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    QString error;
    QVERIFY2(test::makeVideo(path("clip.avi"), 1.0, &error), qPrintable(error));
    QVERIFY2(test::makeMp3(path("tone.mp3"), 0.5, 44100, &error), qPrintable(error));
    QVERIFY(test::writeFile(path("piece.mid"), test::smallMidi(4)));
    test::ProgramFolder folder;

    // Video: nothing reaches the backend.
    {
      media::MediaPlayer player;
      player.setFileName(path("clip.avi"));
      QTRY_COMPARE(player.statusText(), QStringLiteral("无法播放"));
      QCOMPARE(player.player()->source(), QUrl());
    }

    // Music: the play command answers at once; the device closes itself as
    // failed, as without an audio output.
    {
      media::mci::setOfflineOutput(true);
      const QString piece = path("piece.mid");
      QCOMPARE(media::mci::sendString("play " + piece), int(media::mci::kOk));
      const quint32 id = media::mci::deviceId(piece);
      QVERIFY(id != 0);
      QTRY_COMPARE(media::mci::deviceFate(id), media::mci::Fate::Failed);
      media::mci::setOfflineOutput(false);
    }

    // MP3: "Open return: -1".
    {
      media::Mp3Play player;
      QCOMPARE(player.OpenTrack(path("tone.mp3"), QString()), media::Mp3Play::kError);
    }

    // Help: the file cannot be read, as a damaged one.
    QVERIFY(!app::ChmFile::open(test::binDir() + QStringLiteral("/tarvo.chm")));

    // Printing: no printer, nothing printed.
    {
      test::MessageBoxes boxes;
      const int before = print::lastJobId();
      QVERIFY(!print::printForm(Forms::get<app::AboutBox>()));
      QCOMPARE(print::lastJobId(), before);
      QCOMPARE(boxes.texts(),
               QStringList{QStringLiteral("打印失败：没有可用的打印机，没有打印任何内容。")});
    }
  }
};

PF16_TEST_MAIN(TestRuntimeLibraries)
#include "tst_runtimelibraries.moc"
