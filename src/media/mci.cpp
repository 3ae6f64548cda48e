#include "media/mci.h"

#include <alsa/asoundlib.h>
#include <fluidsynth.h>
#include <omp.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "common/sharedlibrary.h"
#include "media/midifile.h"

namespace pf16::media::mci {

namespace {

// Background music at the rate of a software GS synthesiser: half the
// synthesis and half the sound-server traffic of 44.1 kHz, still the full
// General MIDI sound with reverb and chorus.
constexpr double kSampleRate = 22050.0;
constexpr double kGain = 0.4;
// 186 ms a period: the output thread wakes about five times a second.
constexpr int kPeriodFrames = 4096;
constexpr int kPeriods = 4;

// The audio drivers tried in turn; JACK is left out, it would start a server.
constexpr const char* kDrivers[] = {"pulseaudio", "alsa"};

void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

// clang-format off
#define PF16_FLUIDSYNTH_FUNCTIONS(F)                                                               \
  F(fluid_set_log_function) F(new_fluid_settings) F(delete_fluid_settings)                         \
  F(fluid_settings_setnum) F(fluid_settings_setint) F(fluid_settings_setstr) F(new_fluid_synth)    \
  F(delete_fluid_synth) F(fluid_synth_sfload) F(fluid_synth_write_float)                           \
  F(fluid_synth_all_notes_off) F(new_fluid_player) F(delete_fluid_player)                          \
  F(fluid_player_add_mem) F(fluid_player_play) F(fluid_player_stop) F(fluid_player_get_status)     \
  F(new_fluid_audio_driver) F(delete_fluid_audio_driver)
// clang-format on
#define PF16_ALSA_FUNCTIONS(F) F(snd_lib_error_set_handler)
#define PF16_OPENMP_FUNCTIONS(F) F(omp_set_num_threads)

struct FluidSynth {
  PF16_LIBRARY_FUNCTIONS(PF16_FLUIDSYNTH_FUNCTIONS)
};
struct Alsa {
  PF16_LIBRARY_FUNCTIONS(PF16_ALSA_FUNCTIONS)
};
struct OpenMp {
  PF16_LIBRARY_FUNCTIONS(PF16_OPENMP_FUNCTIONS)
};

// FluidSynth loads a SoundFont's samples with OpenMP, on a thread for each
// core, and OpenMP's threads spin for a while after the job before they
// sleep: about 0.2 s of CPU for the font, which loads no faster than on one
// thread. The calling thread loads them alone. OpenMP is found as FluidSynth
// finds it; a FluidSynth without it loads as it does.
void loadSamplesOnThisThread() {
  static const LibraryFunctions<OpenMp> openMp(PF16_FLUIDSYNTH_LIBRARY);
  if (const OpenMp* omp = openMp.functions()) omp->omp_set_num_threads(1);
}

// FluidSynth, loaded by the synthesiser's thread with the first piece, not
// when the program starts; nullptr when it is missing. FluidSynth and ALSA
// print their complaints: both are silenced, the program logs nothing.
const FluidSynth* fluidSynth() {
  static const LibraryFunctions<FluidSynth> library(PF16_FLUIDSYNTH_LIBRARY);
  static const FluidSynth* const loaded = [] {
    const FluidSynth* fs = library.functions();
    if (!fs) return fs;
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
      fs->fluid_set_log_function(level, nullptr, nullptr);
    static const LibraryFunctions<Alsa> alsa(PF16_ALSA_LIBRARY);
    if (const Alsa* a = alsa.functions()) a->snd_lib_error_set_handler(quietAlsa);
    return fs;
  }();
  return loaded;
}

// A device's start as the synthesiser's thread leaves it.
enum State : int { kStarting, kPlaying, kRefused, kFailed };

// The objects of one device belong to the synthesiser's thread: it makes them,
// pauses them and deletes them. The interface thread reads the state, and the
// player's status once the state is kPlaying.
struct Device {
  quint32 id = 0;
  QString name;
  bool offline = false;
  bool paused = false;  // as the commands left it (interface thread)
  std::atomic<int> state{kStarting};
  const FluidSynth* fs = nullptr;  // set with the first of the objects
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  fluid_player_t* player = nullptr;
  fluid_audio_driver_t* driver = nullptr;

  ~Device() {
    // The driver's thread renders from the synth: it goes first.
    if (driver) fs->delete_fluid_audio_driver(driver);
    if (player) {
      fs->fluid_player_stop(player);
      fs->delete_fluid_player(player);
    }
    if (synth) fs->delete_fluid_synth(synth);
    if (settings) fs->delete_fluid_settings(settings);
  }
  bool ended() const {
    return !paused && state.load() == kPlaying &&
           fs->fluid_player_get_status(player) == FLUID_PLAYER_DONE;
  }
};

// Makes the synthesiser, the player and the audio output of a device.
void start(Device* dev, const QByteArray& smf, const QString& font) {
  auto fail = [dev](State s) { dev->state.store(s); };
  const FluidSynth* fs = fluidSynth();
  if (!fs) return fail(kFailed);
  dev->fs = fs;
  dev->settings = fs->new_fluid_settings();
  if (!dev->settings) return fail(kFailed);
  fs->fluid_settings_setnum(dev->settings, "synth.sample-rate", kSampleRate);
  fs->fluid_settings_setnum(dev->settings, "synth.gain", kGain);
  fs->fluid_settings_setint(dev->settings, "synth.cpu-cores", 1);
  fs->fluid_settings_setstr(dev->settings, "audio.pulseaudio.media-role", "music");
  // Background music needs no short latency: large periods wake the output
  // thread a few dozen times a second instead of hundreds.
  fs->fluid_settings_setint(dev->settings, "audio.period-size", kPeriodFrames);
  fs->fluid_settings_setint(dev->settings, "audio.periods", kPeriods);
  dev->synth = fs->new_fluid_synth(dev->settings);
  if (!dev->synth) return fail(kFailed);
  loadSamplesOnThisThread();
  if (fs->fluid_synth_sfload(dev->synth, QFile::encodeName(font).constData(), 1) == FLUID_FAILED)
    return fail(kFailed);
  dev->player = fs->new_fluid_player(dev->synth);
  if (!dev->player) return fail(kFailed);
  if (fs->fluid_player_add_mem(dev->player, smf.constData(), size_t(smf.size())) != FLUID_OK ||
      fs->fluid_player_play(dev->player) != FLUID_OK)
    return fail(kRefused);
  // The player reads the file at the first sound it makes: a piece it
  // cannot read (too many tracks, cut short) has ended by then.
  float left[64], right[64];
  fs->fluid_synth_write_float(dev->synth, 64, left, 0, 1, right, 0, 1);
  if (fs->fluid_player_get_status(dev->player) == FLUID_PLAYER_DONE) return fail(kRefused);
  if (!dev->offline) {
    for (const char* driver : kDrivers) {
      fs->fluid_settings_setstr(dev->settings, "audio.driver", driver);
      dev->driver = fs->new_fluid_audio_driver(dev->settings, dev->synth);
      if (dev->driver) break;
    }
    if (!dev->driver) return fail(kFailed);
  }
  dev->state.store(kPlaying);
}

// The synthesiser's thread: runs the jobs given to it one after the other.
class Worker {
 public:
  ~Worker() { finish(); }

  void post(std::function<void()> job) {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    wake_.notify_all();
  }
  // Waits until every job given so far is done.
  void drain() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return jobs_.empty() && !busy_; });
  }
  // Drains and ends the thread (it starts again with the next job).
  void finish() {
    {
      std::lock_guard lock(mutex_);
      if (!thread_.joinable()) return;
      quit_ = true;
      wake_.notify_all();
    }
    thread_.join();
    std::lock_guard lock(mutex_);
    thread_ = std::thread();
    quit_ = false;
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return quit_ || !jobs_.empty(); });
      if (jobs_.empty()) break;  // quit, and nothing left to do
      std::function<void()> job = std::move(jobs_.front());
      jobs_.pop_front();
      busy_ = true;
      lock.unlock();
      job();
      job = nullptr;  // what it held goes here, on this thread
      lock.lock();
      busy_ = false;
      done_.notify_all();
    }
    done_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::deque<std::function<void()>> jobs_;
  bool busy_ = false;
  bool quit_ = false;
  std::thread thread_;
};

struct Layer {
  std::shared_ptr<Device> device;
  quint32 lastId = 0;
  quint32 endedId = 0;  // the last device released, and why
  Fate endedFate = Fate::Closed;
  bool offline = false;
  bool cleanupRegistered = false;
  Worker worker;  // last member: ended first, with the devices it still holds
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

// The open device is let go here and deleted on the synthesiser's thread.
void release(Fate fate) {
  std::shared_ptr<Device> dev = std::move(layer().device);
  if (!dev) return;
  layer().endedId = dev->id;
  layer().endedFate = fate;
  layer().worker.post([dev = std::move(dev)]() mutable { dev.reset(); });
}

// A device that has played to its end is closed, as an auto-opened device is;
// one whose start failed is closed too.
void dropEndedDevice() {
  Device* d = layer().device.get();
  if (!d) return;
  const int s = d->state.load();
  if (s == kRefused)
    release(Fate::Refused);
  else if (s == kFailed)
    release(Fate::Failed);
  else if (d->ended())
    release(Fate::Ended);
}

int play(const QString& name) {
  // One output: whatever is open is released first, and a play always starts
  // the piece from its beginning.
  release(Fate::Closed);

  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) return kCannotOpenFile;
  const QByteArray smf = midifile::standardMidi(file.readAll());
  if (smf.isEmpty()) return kCannotOpenFile;
  const QString font = soundFontPath();
  if (font.isEmpty()) return kNoSoundFont;

  auto dev = std::make_shared<Device>();
  dev->name = name;
  dev->offline = layer().offline;
  dev->id = ++layer().lastId;
  layer().device = dev;
  layer().worker.post([dev, smf, font] { start(dev.get(), smf, font); });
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
      layer().worker.post([dev = layer().device] {
        if (dev->state.load() != kPlaying) return;
        dev->fs->fluid_player_stop(dev->player);
        dev->fs->fluid_synth_all_notes_off(dev->synth, -1);
      });
    }
    return kOk;
  }
  release(Fate::Closed);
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

Fate deviceFate(quint32 id) {
  if (deviceExists(id)) return Fate::Open;
  return id != 0 && id == layer().endedId ? layer().endedFate : Fate::Closed;
}

void closeAll() {
  release(Fate::Closed);
  layer().worker.finish();
}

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

int sampleRate() { return int(kSampleRate); }

bool render(float* left, float* right, int frames) {
  layer().worker.drain();
  Device* d = layer().device.get();
  if (!d || d->driver || d->state.load() != kPlaying) return false;
  return d->fs->fluid_synth_write_float(d->synth, frames, left, 0, 1, right, 0, 1) == FLUID_OK;
}

QString openDeviceName() {
  dropEndedDevice();
  return layer().device ? layer().device->name : QString();
}

bool openDevicePaused() { return layer().device && layer().device->paused; }

}  // namespace pf16::media::mci
