#include "media/mci.h"

#include <alsa/asoundlib.h>
#include <fluidsynth.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <memory>

#include "media/midifile.h"

namespace pf16::media::mci {

namespace {

constexpr double kSampleRate = 44100.0;
constexpr double kGain = 0.4;

// The audio drivers tried in turn; JACK is left out, it would start a server.
constexpr const char* kDrivers[] = {"pulseaudio", "alsa"};

void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

// FluidSynth and ALSA print their complaints; the program logs nothing.
void silenceLibraries() {
  static bool done = false;
  if (done) return;
  done = true;
  for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
    fluid_set_log_function(level, nullptr, nullptr);
  snd_lib_error_set_handler(quietAlsa);
}

struct Device {
  quint32 id = 0;
  QString name;
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  fluid_player_t* player = nullptr;
  fluid_audio_driver_t* driver = nullptr;
  bool paused = false;

  ~Device() {
    // The driver's thread renders from the synth: it goes first.
    if (driver) delete_fluid_audio_driver(driver);
    if (player) {
      fluid_player_stop(player);
      delete_fluid_player(player);
    }
    if (synth) delete_fluid_synth(synth);
    if (settings) delete_fluid_settings(settings);
  }
  bool ended() const { return !paused && fluid_player_get_status(player) == FLUID_PLAYER_DONE; }
};

struct Layer {
  std::unique_ptr<Device> device;
  quint32 lastId = 0;
  bool offline = false;
  bool cleanupRegistered = false;
};

Layer& layer() {
  static Layer l;
  return l;
}

void registerCleanup() {
  if (layer().cleanupRegistered || !QCoreApplication::instance()) return;
  layer().cleanupRegistered = true;
  qAddPostRoutine([] {
    closeAll();
    layer().cleanupRegistered = false;
  });
}

// A device that has played to its end is closed, as an auto-opened device is.
void dropEndedDevice() {
  if (layer().device && layer().device->ended()) layer().device.reset();
}

int play(const QString& name) {
  // One output: whatever is open is released first, and a play always starts
  // the piece from its beginning.
  layer().device.reset();

  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) return kCannotOpenFile;
  const QByteArray smf = midifile::standardMidi(file.readAll());
  if (smf.isEmpty()) return kCannotOpenFile;
  const QString font = soundFontPath();
  if (font.isEmpty()) return kNoSoundFont;

  silenceLibraries();
  auto dev = std::make_unique<Device>();
  dev->name = name;
  dev->settings = new_fluid_settings();
  if (!dev->settings) return kNoOutput;
  fluid_settings_setnum(dev->settings, "synth.sample-rate", kSampleRate);
  fluid_settings_setnum(dev->settings, "synth.gain", kGain);
  fluid_settings_setint(dev->settings, "synth.cpu-cores", 1);
  fluid_settings_setstr(dev->settings, "audio.pulseaudio.media-role", "music");
  dev->synth = new_fluid_synth(dev->settings);
  if (!dev->synth) return kNoOutput;
  if (fluid_synth_sfload(dev->synth, QFile::encodeName(font).constData(), 1) == FLUID_FAILED)
    return kNoSoundFont;
  dev->player = new_fluid_player(dev->synth);
  if (!dev->player) return kNoOutput;
  if (fluid_player_add_mem(dev->player, smf.constData(), size_t(smf.size())) != FLUID_OK)
    return kCannotOpenFile;

  if (!layer().offline) {
    for (const char* driver : kDrivers) {
      fluid_settings_setstr(dev->settings, "audio.driver", driver);
      dev->driver = new_fluid_audio_driver(dev->settings, dev->synth);
      if (dev->driver) break;
    }
    if (!dev->driver) return kNoOutput;
  }
  if (fluid_player_play(dev->player) != FLUID_OK) return kNoOutput;
  dev->id = ++layer().lastId;
  layer().device = std::move(dev);
  registerCleanup();
  return kOk;
}

Device* openDevice(const QString& name) {
  dropEndedDevice();
  Device* d = layer().device.get();
  return d && d->name == name ? d : nullptr;
}

}  // namespace

int sendString(const QString& command) {
  const QString text = command.trimmed();
  const qsizetype blank = text.indexOf(QLatin1Char(' '));
  const QString verb = (blank < 0 ? text : text.left(blank)).toLower();
  QString name = blank < 0 ? QString() : text.mid(blank + 1).trimmed();
  if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
    name = name.mid(1, name.size() - 2);

  if (verb != QLatin1String("play") && verb != QLatin1String("pause") &&
      verb != QLatin1String("close"))
    return kUnknownCommand;
  if (name.isEmpty()) return kNoDeviceName;
  if (verb == QLatin1String("play")) return play(name);

  Device* d = openDevice(name);
  if (!d) return kNotOpen;
  if (verb == QLatin1String("pause")) {
    if (!d->paused) {
      d->paused = true;
      fluid_player_stop(d->player);
      fluid_synth_all_notes_off(d->synth, -1);
    }
    return kOk;
  }
  layer().device.reset();
  return kOk;
}

QString shortPathName(const QString& longPath) { return longPath; }

quint32 deviceId(const QString& name) {
  const Device* d = openDevice(name);
  return d ? d->id : 0;
}

bool deviceExists(quint32 id) {
  dropEndedDevice();
  return id != 0 && layer().device && layer().device->id == id;
}

void closeAll() { layer().device.reset(); }

QString soundFontPath() {
  // The distribution's default General MIDI SoundFont, else the small one.
  static const char* const kFonts[] = {"/usr/share/sounds/sf2/default-GM.sf2",
                                       "/usr/share/sounds/sf2/TimGM6mb.sf2",
                                       "/usr/share/sounds/sf2/FluidR3_GM.sf2"};
  for (const char* f : kFonts) {
    const QFileInfo info(QString::fromLatin1(f));
    if (info.exists() && info.isReadable()) return info.absoluteFilePath();
  }
  return {};
}

void setOfflineOutput(bool offline) {
  closeAll();
  layer().offline = offline;
}

bool render(float* left, float* right, int frames) {
  Device* d = layer().device.get();
  if (!d || d->driver) return false;
  return fluid_synth_write_float(d->synth, frames, left, 0, 1, right, 0, 1) == FLUID_OK;
}

QString openDeviceName() {
  dropEndedDevice();
  return layer().device ? layer().device->name : QString();
}

bool openDevicePaused() { return layer().device && layer().device->paused; }

}  // namespace pf16::media::mci
