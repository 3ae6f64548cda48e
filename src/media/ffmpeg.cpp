#include "media/ffmpeg.h"

namespace pf16::media {

const Ffmpeg* ffmpeg() {
  // libavformat, and through it libavutil, which it needs.
  static const LibraryFunctions<Ffmpeg> library(PF16_AVFORMAT_LIBRARY);
  static const Ffmpeg* const loaded = [] {
    const Ffmpeg* f = library.functions();
    if (f) f->av_log_set_level(AV_LOG_QUIET);
    return f;
  }();
  return loaded;
}

}  // namespace pf16::media
