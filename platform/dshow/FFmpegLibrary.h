#pragma once
// FFmpeg's libraries (libavutil, libavcodec, libavformat, libswscale),
// opened with dlopen when the first video is opened rather than linked, so
// that a program start does not load them and the hundred libraries they
// need. The headers give the types and constants only; every function is
// called through the pointers below.
//
// The libraries are looked up by the major versions of the headers built
// against (libavformat.so.59 and so on) and, once loaded, stay loaded for the
// rest of the process. When a library or one of its functions is missing,
// one line is logged and no video can be opened.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libswscale/swscale.h>
}

#include <string>

namespace platform::dshow {

struct FFmpegLibrary {
  // The file names dlopen is given.
  struct Names {
    std::string avutil;
    std::string avcodec;
    std::string avformat;
    std::string swscale;
  };
  // The libraries of the headers built against.
  static Names installed();

  // The loaded libraries, loaded at the first call from any thread; nullptr
  // when they cannot be loaded (logged at that first call).
  static const FFmpegLibrary* get();
  // Tests: the next get() loads from `names` (installed() to go back). A
  // table handed out before stays valid.
  static void useForTests(const Names& names);

  // libavutil
  decltype(&::av_strerror) av_strerror = nullptr;
  decltype(&::av_log_set_level) av_log_set_level = nullptr;
  decltype(&::av_rescale_q) av_rescale_q = nullptr;
  decltype(&::av_dict_set) av_dict_set = nullptr;
  decltype(&::av_dict_free) av_dict_free = nullptr;
  decltype(&::av_frame_alloc) av_frame_alloc = nullptr;
  decltype(&::av_frame_free) av_frame_free = nullptr;
  decltype(&::av_frame_unref) av_frame_unref = nullptr;
  decltype(&::av_frame_move_ref) av_frame_move_ref = nullptr;
  // libavcodec
  decltype(&::av_packet_alloc) av_packet_alloc = nullptr;
  decltype(&::av_packet_free) av_packet_free = nullptr;
  decltype(&::av_packet_unref) av_packet_unref = nullptr;
  decltype(&::avcodec_alloc_context3) avcodec_alloc_context3 = nullptr;
  decltype(&::avcodec_free_context) avcodec_free_context = nullptr;
  decltype(&::avcodec_parameters_to_context) avcodec_parameters_to_context = nullptr;
  decltype(&::avcodec_open2) avcodec_open2 = nullptr;
  decltype(&::avcodec_send_packet) avcodec_send_packet = nullptr;
  decltype(&::avcodec_receive_frame) avcodec_receive_frame = nullptr;
  // libavformat
  decltype(&::avformat_open_input) avformat_open_input = nullptr;
  decltype(&::avformat_find_stream_info) avformat_find_stream_info = nullptr;
  decltype(&::avformat_close_input) avformat_close_input = nullptr;
  decltype(&::av_find_best_stream) av_find_best_stream = nullptr;
  decltype(&::av_guess_frame_rate) av_guess_frame_rate = nullptr;
  decltype(&::av_read_frame) av_read_frame = nullptr;
  // libswscale
  decltype(&::sws_getCachedContext) sws_getCachedContext = nullptr;
  decltype(&::sws_scale) sws_scale = nullptr;
  decltype(&::sws_freeContext) sws_freeContext = nullptr;
};

}  // namespace platform::dshow
