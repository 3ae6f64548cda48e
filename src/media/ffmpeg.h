#pragma once
// FFmpeg's libraries, loaded when the first video is looked at or Qt
// Multimedia is first used (its FFmpeg backend runs on the same libraries),
// not when the program starts.
extern "C" {
#include <libavformat/avformat.h>
}

#include "common/sharedlibrary.h"

namespace pf16::media {

// clang-format off
#define PF16_FFMPEG_FUNCTIONS(F)                                                                   \
  F(av_log_set_level) F(avformat_alloc_context) F(avformat_open_input)                             \
  F(avformat_find_stream_info) F(avformat_close_input)
// clang-format on

struct Ffmpeg {
  PF16_LIBRARY_FUNCTIONS(PF16_FFMPEG_FUNCTIONS)
};

// FFmpeg's functions, loaded by the first caller on any thread, with FFmpeg's
// log silenced (the program prints nothing); nullptr when the library or one
// of the functions is missing.
const Ffmpeg* ffmpeg();

}  // namespace pf16::media
