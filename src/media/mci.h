#pragma once
// The multimedia command layer: command strings in the manner of the
// platform's MCI, for MIDI music over FluidSynth.
//
//   "play <path>"   opens the file by itself and starts it from the beginning;
//                   returns at once while the piece plays on. The path is the
//                   device's name in later commands.
//   "pause <path>"  stops the sound; the device stays open.
//   "close <path>"  releases the device.
//
// There is one MIDI output, as on a machine with one synthesiser port: a play
// releases any other open device first. A device that plays to its end closes
// itself. Standard MIDI Files and RMI files (RIFF-wrapped MIDI) are played.
//
// The synthesiser's own work (loading FluidSynth and the SoundFont, starting
// and stopping the audio driver, releasing a device) runs on a thread of the
// layer, in the order of the commands; no command waits for it. A play
// answers from what it can see at once (the file, the SoundFont's presence);
// a piece the synthesiser then refuses, or a synthesiser or audio output that
// cannot be started, closes the device by itself, and deviceFate() tells why.
#include <QString>
#include <QtGlobal>

namespace pf16::media::mci {

// Result of a command: 0 when it succeeded.
enum Result : int {
  kOk = 0,
  kUnknownCommand = 1,   // not play, pause or close
  kNoDeviceName = 2,     // no path after the command word
  kNotOpen = 3,          // pause or close of a name that is not open
  kCannotOpenFile = 4,   // missing, unreadable or not MIDI
  kNoSoundFont = 5,      // no General MIDI SoundFont installed
};

int sendString(const QString& command);

// The short form of a path. This platform has no short names: the path comes
// back unchanged (a folder keeps its closing separator).
QString shortPathName(const QString& longPath);

// Id of the open device of that name, 0 when none is open.
quint32 deviceId(const QString& name);
// Whether the device of that id is still open; a device that has played to
// its end is closed here.
bool deviceExists(quint32 id);

// What became of a device: still open, played to its end, closed by a
// command or a later play, refused by the synthesiser (a file it cannot read
// as music), or failed for want of FluidSynth, a SoundFont or an audio output.
enum class Fate { Open, Ended, Closed, Refused, Failed };
Fate deviceFate(quint32 id);

// Releases every device and waits until the synthesiser's thread has let go
// of them (the program's end).
void closeAll();

// The SoundFont used, empty when none is installed.
QString soundFontPath();

// Tests: with offline output no audio driver is started; the test pulls the
// sound of the open device with render() instead.
void setOfflineOutput(bool offline);
// Frames a second of the synthesised sound.
int sampleRate();
// Renders frames of stereo sound of the open device into left and right,
// once its start is done; false when no device is open.
bool render(float* left, float* right, int frames);
// Name of the open device, empty when none.
QString openDeviceName();
bool openDevicePaused();

}  // namespace pf16::media::mci
