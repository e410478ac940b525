/*
 * Loads FFmpeg at run time and hands out a table of its function pointers. get runs a Loader once
 * under the mutex and remembers the outcome, success or failure, so later calls just return the
 * stored pointer. The Loader opens the libraries one after another and fills the table from each;
 * a single failure discards the whole table. useForTests clears the remembered outcome, which
 * makes the next get load again.
 */
#include "platform/dshow/FFmpegLibrary.h"

#include <dlfcn.h>
#include <memory>
#include <mutex>
#include <vector>

#include <platform/backend/PlatformLog.h>

namespace platform::dshow {

namespace ffmpeg_library {
namespace {

std::string soName(const char* library, int major) {
  return std::string("lib") + library + ".so." + std::to_string(major);
}

// Opens the libraries in the order they need each other and looks up every
// function; on the first failure logs what is missing and gives nothing.
class Loader {
 public:
  // failed_ stays set after the first failure and turns every later open and bind into a no-op.
  // That is why one line is logged, and why bind does not look up symbols through a null handle.
  std::unique_ptr<FFmpegLibrary> load(const FFmpegLibrary::Names& names) {
    auto table = std::make_unique<FFmpegLibrary>();
    FFmpegLibrary& t = *table;
    if (open(names.avutil)) {
      bind(t.av_strerror, "av_strerror");
      bind(t.av_log_set_level, "av_log_set_level");
      bind(t.av_rescale_q, "av_rescale_q");
      bind(t.av_dict_set, "av_dict_set");
      bind(t.av_dict_free, "av_dict_free");
      bind(t.av_frame_alloc, "av_frame_alloc");
      bind(t.av_frame_free, "av_frame_free");
      bind(t.av_frame_unref, "av_frame_unref");
      bind(t.av_frame_move_ref, "av_frame_move_ref");
    }
    if (open(names.avcodec)) {
      bind(t.av_packet_alloc, "av_packet_alloc");
      bind(t.av_packet_free, "av_packet_free");
      bind(t.av_packet_unref, "av_packet_unref");
      bind(t.avcodec_alloc_context3, "avcodec_alloc_context3");
      bind(t.avcodec_free_context, "avcodec_free_context");
      bind(t.avcodec_parameters_to_context, "avcodec_parameters_to_context");
      bind(t.avcodec_open2, "avcodec_open2");
      bind(t.avcodec_send_packet, "avcodec_send_packet");
      bind(t.avcodec_receive_frame, "avcodec_receive_frame");
    }
    if (open(names.avformat)) {
      bind(t.avformat_open_input, "avformat_open_input");
      bind(t.avformat_find_stream_info, "avformat_find_stream_info");
      bind(t.avformat_close_input, "avformat_close_input");
      bind(t.av_find_best_stream, "av_find_best_stream");
      bind(t.av_guess_frame_rate, "av_guess_frame_rate");
      bind(t.av_read_frame, "av_read_frame");
    }
    if (open(names.swscale)) {
      bind(t.sws_getCachedContext, "sws_getCachedContext");
      bind(t.sws_scale, "sws_scale");
      bind(t.sws_freeContext, "sws_freeContext");
    }
    // No partly filled table gets out, so holders of a table need not test single pointers.
    if (failed_) {
      return nullptr;
    }
    // FFmpeg's own messages: errors only, so that a normal start stays quiet.
    t.av_log_set_level(AV_LOG_ERROR);
    return table;
  }

 private:
  bool open(const std::string& name) {
    if (failed_) {
      return false;
    }
    // Never closed: FFmpeg's libraries keep state for the whole process.
    handle_ = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
      fail("cannot load " + name + " (" + dlerror() + ")");
    }
    // Kept so that bind can name the library in its message.
    library_ = name;
    return handle_ != nullptr;
  }

  template <class Function>
  void bind(Function& function, const char* symbol) {
    if (failed_) {
      return;
    }
    // Function is deduced from the table's field, whose type comes from the FFmpeg header, so the
    // cast follows the declared signature.
    function = reinterpret_cast<Function>(dlsym(handle_, symbol));
    if (!function) {
      fail("no function " + std::string(symbol) + " in " + library_);
    }
  }

  void fail(const std::string& what) {
    backend::logLine("FFmpeg: " + what + "; videos cannot be played");
    failed_ = true;
  }

  void* handle_ = nullptr;
  std::string library_;
  bool failed_ = false;
};

// The mutex guards all the other members. tried is needed beside current, because current is null
// both before the first load and after a failed one.
struct State {
  std::mutex mutex;
  FFmpegLibrary::Names names = FFmpegLibrary::installed();
  bool tried = false;
  const FFmpegLibrary* current = nullptr;
  // Every table handed out, kept so that a stream open across useForTests()
  // still calls valid pointers.
  std::vector<std::unique_ptr<FFmpegLibrary>> tables;
};

State& state() {
  // Built at the first call, which C++ makes thread-safe, so it does not depend on the order of
  // static initialization.
  static State instance;
  return instance;
}

}  // namespace
}  // namespace ffmpeg_library

// The major version must match the headers, because callers read FFmpeg's structs directly and
// their layout may change between major versions.
FFmpegLibrary::Names FFmpegLibrary::installed() {
  using ffmpeg_library::soName;
  return {soName("avutil", LIBAVUTIL_VERSION_MAJOR), soName("avcodec", LIBAVCODEC_VERSION_MAJOR),
          soName("avformat", LIBAVFORMAT_VERSION_MAJOR),
          soName("swscale", LIBSWSCALE_VERSION_MAJOR)};
}

const FFmpegLibrary* FFmpegLibrary::get() {
  ffmpeg_library::State& state = ffmpeg_library::state();
  const std::lock_guard lock(state.mutex);
  if (!state.tried) {
    // Set whatever the load gives, so a failure is neither retried nor logged again at each call.
    state.tried = true;
    std::unique_ptr<FFmpegLibrary> table = ffmpeg_library::Loader().load(state.names);
    // Taken before the table is moved into tables. The pointer stays good, since moving a
    // unique_ptr, even when the vector grows, leaves its object in place.
    state.current = table.get();
    if (table) {
      state.tables.push_back(std::move(table));
    }
  }
  return state.current;
}

void FFmpegLibrary::useForTests(const Names& names) {
  ffmpeg_library::State& state = ffmpeg_library::state();
  const std::lock_guard lock(state.mutex);
  state.names = names;
  state.tried = false;
  // tables is left alone, so going back to the installed names loads a new table beside the
  // earlier ones.
  state.current = nullptr;
}

}  // namespace platform::dshow
