/*
 * Opens the target with FFmpeg on the calling thread and sums up its streams; an early return
 * leaves opened false while playable keeps its default true.
 */
#include "media/mediaprobe.h"

#include <QFile>

#include "media/ffmpeg.h"

namespace pf16::media {

namespace {
// FFmpeg polls this while it blocks; nonzero aborts the call, and a null flag never does.
int interrupted(void* opaque) {
  const auto* cancel = static_cast<const std::atomic<bool>*>(opaque);
  return cancel && cancel->load() ? 1 : 0;
}
}  // namespace

ProbeResult probeMedia(const QString& target, const std::atomic<bool>* cancel) {
  ProbeResult result;
  const Ffmpeg* f = ffmpeg();
  if (!f) {
    result.ffmpegLoaded = false;
    return result;
  }
  AVFormatContext* format = f->avformat_alloc_context();
  if (!format) return result;
  // Set before opening, so a stalled open can be cancelled too.
  format->interrupt_callback.callback = interrupted;
  format->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(cancel);
  // avformat_open_input frees the context when it fails.
  if (f->avformat_open_input(&format, QFile::encodeName(target).constData(), nullptr, nullptr) < 0)
    return result;
  if (f->avformat_find_stream_info(format, nullptr) >= 0) {
    result.opened = true;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
      const AVStream* stream = format->streams[i];
      // An unknown rate is 0/0, so the numerator shows it.
      if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && stream->avg_frame_rate.num <= 0)
        result.playable = false;
    }
    // Microseconds to milliseconds: 1400000 gives 1400.
    if (format->start_time != AV_NOPTS_VALUE) result.startMs = format->start_time / 1000;
  }
  f->avformat_close_input(&format);
  return result;
}

}  // namespace pf16::media
