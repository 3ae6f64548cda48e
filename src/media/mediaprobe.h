#pragma once
// A look at a video file or address with FFmpeg's demuxers before the player
// gets it: Qt 6.4's FFmpeg backend divides by a video stream's frame rate in
// its render thread, so a stream that has none (a file cut short, a raw
// elementary stream, the cover picture of a sound file) would end the whole
// program.
#include <QString>
#include <atomic>

namespace pf16::media {

struct ProbeResult {
  bool ffmpegLoaded = true;  // FFmpeg could be loaded (the backend needs it too)
  bool opened = false;     // FFmpeg could read the source's streams
  bool playable = true;    // nothing in it that the backend is known to crash on
  qint64 startMs = 0;      // the time of the source's first sample
};

// Reads the source's headers (and as many packets as FFmpeg needs to know its
// streams). `target` is a local path or an address; `cancel` makes it give up.
ProbeResult probeMedia(const QString& target, const std::atomic<bool>* cancel);

}  // namespace pf16::media
