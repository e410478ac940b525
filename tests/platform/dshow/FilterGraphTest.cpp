/*
 * Plays small generated clips through a filter graph made by CoCreateInstance and checks the
 * frames, events and sound that reach the null backend. The fixture writes the clip, opens a
 * window and installs a manual clock; a test then renders the file, gives the video its window,
 * and calls Run. From there Sleep or the clock moves time on, and the test reads the last
 * presented frame, the present count, the event queue and the position. The default clip holds
 * eight single-colour frames of 100 ms, so a colour tells which frame is shown and 800 ms is the
 * end.
 */
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <platform/ResetForTests.h>
#include <platform/backend/null/NullBackend.h>
#include <platform/dshow/DShow.h>
#include <platform/dshow/FFmpegLibrary.h>
#include <platform/win32/Clock.h>
#include <platform/win32/FileSystem.h>
#include <platform/win32/Win32.h>
#include <tests/platform/dshow/clip/ClipWriter.h>
#include <tests/support/ScratchDir.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using dshow_test::looksLike;

// Twice the clip's 32 x 24 in both directions, so filling the client area also exercises the
// stretching.
constexpr int kClientWidth = 64;
constexpr int kClientHeight = 48;
// Compared exactly, because the area around the video never goes through the lossy codec; video
// pixels go through looksLike instead.
constexpr std::uint32_t kOpaqueBlack = 0xFF000000;

// QueryInterface with a typed result. The cast is right only if `iid` is the id of `Interface`,
// which nothing here checks. After a refusal `out` holds whatever QueryInterface left in `found`,
// and after a success the caller owes a Release.
template <class Interface>
HRESULT query(IUnknown* object, REFIID iid, Interface*& out) {
  void* found = nullptr;
  const HRESULT result = object->QueryInterface(iid, &found);
  out = static_cast<Interface*>(found);
  return result;
}

// A filter graph with every interface the player takes, released at the end.
struct Graph {
  // Keeps the creation result in `created` for renderClip to assert. An interface that is refused
  // stays null, and without a builder none is asked for.
  Graph() {
    void* object = nullptr;
    created = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               &object);
    builder = static_cast<IGraphBuilder*>(object);
    if (builder) {
      query(builder, IID_IMediaControl, control);
      query(builder, IID_IMediaEventEx, events);
      query(builder, IID_IMediaSeeking, seeking);
      query(builder, IID_IVideoWindow, window);
      query(builder, IID_IBasicVideo, video);
    }
  }
  // Each successful query added a reference of its own, so every pointer is released once, the
  // builder last. Graphs are locals of a test body, so this runs before TearDown resets the
  // platform.
  ~Graph() {
    for (IUnknown* taken :
         std::initializer_list<IUnknown*>{video, window, seeking, events, control, builder}) {
      if (taken) {
        taken->Release();
      }
    }
  }
  // A copy would release the same references a second time.
  Graph(const Graph&) = delete;
  Graph& operator=(const Graph&) = delete;

  // The next event's code, or 0 when none waits.
  LONG nextEvent() {
    LONG code = 0;
    LONG_PTR param1 = 0;
    LONG_PTR param2 = 0;
    // The timeout of 0 makes this a poll: E_ABORT means the queue is empty. An event that was
    // taken has its parameters freed at once, so callers only handle the code.
    if (events->GetEvent(&code, &param1, &param2, 0) == E_ABORT) {
      return 0;
    }
    EXPECT_EQ(events->FreeEventParams(code, param1, param2), S_OK);
    return code;
  }
  std::chrono::milliseconds position() {
    LONGLONG position = -1;
    EXPECT_EQ(seeking->GetCurrentPosition(&position), S_OK);
    // Positions come in units of 100 ns, 10,000 to the millisecond: 3,000,000 gives 300 ms. The
    // division drops any fraction of a millisecond.
    return std::chrono::milliseconds{position / 10'000};
  }

  HRESULT created = E_FAIL;
  IGraphBuilder* builder = nullptr;
  IMediaControl* control = nullptr;
  IMediaEventEx* events = nullptr;
  IMediaSeeking* seeking = nullptr;
  IVideoWindow* window = nullptr;
  IBasicVideo* video = nullptr;
};

// A window without a frame (its client area is 64 x 48), the eight-colour
// clip in a scratch folder, a manual clock.
class FilterGraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = &platform::resetForTests();
    // Under the manual clock Sleep moves time on by its argument, so the tests expect exact
    // positions after it.
    platform::win32::setClock(&clock_);
    // writeClip returns the reason for a failure and an empty string for success, so comparing
    // with "" prints the reason.
    ASSERT_EQ(dshow_test::writeClip(clipFile_, dshow_test::eightColourClip()), "");
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = L"VIDEOTEST";
    RegisterClassExW(&windowClass);
    // WS_POPUP adds no border or caption, so the window's size is also its client size.
    window_ = CreateWindowExW(0, L"VIDEOTEST", L"Video", WS_POPUP | WS_VISIBLE, 0, 0, kClientWidth,
                              kClientHeight, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
  }

  // Runs before the fixture's members are destroyed, so clock_, which the platform was given by
  // address, is still alive during the reset.
  void TearDown() override { platform::resetForTests(); }

  // RenderFile takes a path as a Windows program writes it, while the scratch folder is a path of
  // the host.
  static std::wstring programPath(const fs::path& file) {
    return platform::win32::toWindowsPath(file);
  }

  // Renders the clip into the window over the whole client area.
  void renderClip(Graph& graph) {
    // The file has to be rendered first: a graph without a video refuses put_Owner. An ASSERT in
    // here leaves only this helper, not the test that called it.
    ASSERT_EQ(graph.created, S_OK);
    ASSERT_EQ(graph.builder->RenderFile(programPath(clipFile_).c_str(), nullptr), S_OK);
    ASSERT_EQ(graph.window->put_Owner(reinterpret_cast<OAHWND>(window_)), S_OK);
    ASSERT_EQ(graph.window->put_WindowStyle(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN), S_OK);
    ASSERT_EQ(graph.window->SetWindowPosition(0, 0, kClientWidth, kClientHeight), S_OK);
  }

  // Null as long as nothing was presented to the window, which callers have to allow for.
  const platform::backend::NullBackend::Frame* frame() const {
    return backend_->lastFrame(platform::win32::windowIdOf(window_));
  }
  int presented() const { return frame() ? frame()->presentCount : 0; }

  // Whether the last frame has the client's size and shows `rgb` everywhere.
  ::testing::AssertionResult showsEverywhere(std::uint32_t rgb) const {
    const platform::backend::NullBackend::Frame* shown = frame();
    if (!shown) {
      return ::testing::AssertionFailure() << "nothing presented";
    }
    // The size is checked before the pixels, since a frame of the wrong size could still have the
    // right colour everywhere.
    if (shown->width != kClientWidth || shown->height != kClientHeight) {
      return ::testing::AssertionFailure() << shown->width << "x" << shown->height;
    }
    for (std::size_t i = 0; i < shown->pixels.size(); ++i) {
      // Compared with a tolerance, because the codec does not give colours back exactly. The first
      // pixel that differs ends the search and is named in the message.
      if (!looksLike(shown->pixels[i], rgb)) {
        return ::testing::AssertionFailure()
               << "pixel " << i << " is " << std::hex << shown->pixels[i] << ", not " << rgb;
      }
    }
    return ::testing::AssertionSuccess();
  }

  platform::backend::NullBackend* backend_ = nullptr;
  // Starts at 5 s rather than zero, so a position counted from the clock's zero instead of from
  // Run would fail the tests.
  platform::win32::ManualClock clock_{std::chrono::seconds(5)};
  testing_support::ScratchDir scratch_;
  // Declared after scratch_, because members are initialised in order and this one needs the
  // folder. The sound tests point it at another file before they call renderClip.
  fs::path clipFile_ = scratch_ / "Intro.wmv";
  HWND window_ = nullptr;
  // Indexed by frame number: colours_[3] is the frame due from 300 ms up to 400 ms.
  const std::vector<std::uint32_t> colours_ = dshow_test::eightColourClip().colours;
};

// Each refused case differs from the good one in a single argument, so every error code has one
// possible cause. The second half asks a single graph for all its interfaces.
TEST_F(FilterGraphTest, IsMadeByItsClassIdAndAnswersEveryInterfaceOfThePlayer) {
  struct Case {
    const char* name;
    CLSID clsid;
    bool outer;
    DWORD context;
    IID iid;
    HRESULT expected;
  };
  // One made-up id serves both as a class and as an interface that nobody registered.
  const IID unknownId = platform::dshow::makeDShowGuid(0x7FFF);
  const Case cases[] = {
      {"filter graph", CLSID_FilterGraph, false, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, S_OK},
      {"as IUnknown", CLSID_FilterGraph, false, CLSCTX_INPROC_SERVER, IID_IUnknown, S_OK},
      {"unknown class", unknownId, false, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
       REGDB_E_CLASSNOTREG},
      {"out of process", CLSID_FilterGraph, false, 0x4, IID_IGraphBuilder, REGDB_E_CLASSNOTREG},
      {"aggregated", CLSID_FilterGraph, true, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
       CLASS_E_NOAGGREGATION},
      {"unknown interface", CLSID_FilterGraph, false, CLSCTX_INPROC_SERVER, unknownId,
       E_NOINTERFACE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Graph outerGraph;
    // Starts as a non-null value, so a refusal that left the pointer untouched would fail the
    // check below: a failed creation has to set it to null.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(c.clsid, c.outer ? outerGraph.builder : nullptr, c.context, c.iid,
                               &object),
              c.expected);
    EXPECT_EQ(object != nullptr, c.expected == S_OK);
    if (object) {
      // The creation's reference is the only one, so releasing it must bring the count to 0.
      EXPECT_EQ(static_cast<IUnknown*>(object)->Release(), 0u);
    }
  }

  Graph graph;
  const IID interfaces[] = {IID_IUnknown,      IID_IGraphBuilder, IID_IMediaControl,
                            IID_IMediaEventEx, IID_IMediaSeeking, IID_IVideoWindow,
                            IID_IBasicVideo,   IID_IBasicAudio};
  for (const IID& iid : interfaces) {
    IUnknown* found = nullptr;
    ASSERT_EQ(query(graph.builder, iid, found), S_OK);
    // Every interface is the same object: asked for IUnknown, each gives the same.
    IUnknown* identity = nullptr;
    ASSERT_EQ(query(found, IID_IUnknown, identity), S_OK);
    EXPECT_EQ(identity, static_cast<IUnknown*>(graph.builder));
    identity->Release();
    found->Release();
  }
  IUnknown* none = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(query(graph.builder, unknownId, none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
}

TEST_F(FilterGraphTest, RefusesFilesItCannotPlayAndStaysUnplayable) {
  std::vector<char> noise(4096);
  std::uint32_t state = 12345;
  for (char& byte : noise) {
    // A linear congruential generator with a fixed seed: the noise is the same in every run, so a
    // failure can be repeated. The wrap-around of the unsigned product is intended, and the top
    // byte is taken because the low bits of such a generator repeat after short periods.
    state = state * 1664525u + 1013904223u;
    byte = static_cast<char>(state >> 24);
  }
  std::ofstream(scratch_ / "noise.wmv", std::ios::binary).write(noise.data(), noise.size());
  { std::ofstream empty(scratch_ / "empty.wmv", std::ios::binary); }
  std::ofstream(scratch_ / "text.wmv") << "This is not a video.\n";
  // A folder with a video's name has to be reported like a file that does not exist.
  fs::create_directory(scratch_ / "folder.wmv");

  struct Case {
    const char* file;
    HRESULT expected;
  };
  const Case cases[] = {
      {"missing.wmv", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
      {"folder.wmv", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
      {"empty.wmv", VFW_E_INVALID_FILE_FORMAT},
      {"noise.wmv", VFW_E_INVALID_FILE_FORMAT},
      {"text.wmv", VFW_E_INVALID_FILE_FORMAT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Graph graph;
    EXPECT_EQ(graph.builder->RenderFile(programPath(scratch_ / c.file).c_str(), nullptr),
              c.expected);
    // The graph still hands out its window and control interfaces after the refusal, but their
    // calls fail because there is no video behind them.
    EXPECT_EQ(graph.window->put_Owner(reinterpret_cast<OAHWND>(window_)), E_NOINTERFACE);
    EXPECT_EQ(graph.control->Run(), E_UNEXPECTED);
    // Longer than the whole 800 ms clip, so a graph that had started after all would have shown a
    // frame or reported its end by now.
    Sleep(1000);
    EXPECT_EQ(graph.nextEvent(), 0);
    EXPECT_EQ(presented(), 0);
  }
}

TEST_F(FilterGraphTest, WithoutFFmpegNoVideoPlaysAndTheCauseIsLogged) {
  using platform::dshow::FFmpegLibrary;
  // Puts the installed libraries back whatever the test's outcome.
  struct Restore {
    ~Restore() { FFmpegLibrary::useForTests(FFmpegLibrary::installed()); }
  } restore;

  struct Case {
    const char* what;
    // A plain function pointer, which the lambdas below convert to because they capture nothing.
    void (*breakNames)(FFmpegLibrary::Names&);
    const char* logged;
  };
  // The two cases fail at different stages: the first name cannot be loaded at all, while
  // libc.so.6 loads but has none of the functions looked up in it.
  const Case cases[] = {
      {"a missing library",
       [](FFmpegLibrary::Names& names) { names.avformat = "libavformat.so.0-missing"; },
       "FFmpeg: cannot load libavformat.so.0-missing"},
      {"a library without FFmpeg's functions",
       [](FFmpegLibrary::Names& names) { names.swscale = "libc.so.6"; },
       "FFmpeg: no function sws_getCachedContext in libc.so.6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from the installed names, so exactly one library is wrong at a time.
    FFmpegLibrary::Names names = FFmpegLibrary::installed();
    c.breakNames(names);
    FFmpegLibrary::useForTests(names);
    // The second attempt shows that the cause is not logged again for the same names. The next
    // case sets new names and expects its own cause at its first attempt.
    for (int attempt = 0; attempt < 2; ++attempt) {
      Graph graph;
      ::testing::internal::CaptureStderr();
      const HRESULT rendered = graph.builder->RenderFile(programPath(clipFile_).c_str(), nullptr);
      const std::string log = ::testing::internal::GetCapturedStderr();
      EXPECT_EQ(rendered, VFW_E_INVALID_FILE_FORMAT);
      // The cause once, at the first attempt; every refused file as always.
      EXPECT_EQ(log.find(c.logged) != std::string::npos, attempt == 0) << log;
      EXPECT_NE(log.find("Intro.wmv"), std::string::npos) << log;
      EXPECT_EQ(graph.control->Run(), E_UNEXPECTED);
      EXPECT_EQ(presented(), 0);
    }
  }

  // With the installed libraries the same clip plays again.
  FFmpegLibrary::useForTests(FFmpegLibrary::installed());
  Graph graph;
  renderClip(graph);
  ASSERT_EQ(graph.control->Run(), S_OK);
  EXPECT_TRUE(showsEverywhere(colours_[0]));
}

TEST_F(FilterGraphTest, ShowsTheFrameDueByTheClockAtTheWindowsSize) {
  Graph graph;
  renderClip(graph);
  LONG width = 0;
  LONG height = 0;
  ASSERT_EQ(graph.video->GetVideoSize(&width, &height), S_OK);
  EXPECT_EQ(width, 32);
  EXPECT_EQ(height, 24);

  // The first frame shows as soon as the video runs.
  ASSERT_EQ(graph.control->Run(), S_OK);
  EXPECT_TRUE(showsEverywhere(colours_[0]));
  EXPECT_EQ(presented(), 1);

  struct Step {
    std::chrono::milliseconds idle;   // time passing while nothing looks
    std::chrono::milliseconds sleep;  // then a sleep
    int frame;                        // the frame shown afterwards
    int presents;                     // frames presented since the start
  };
  // The frame is the total time divided by 100 ms, rounded down: 100 + 50 + 100 = 250 ms gives
  // frame 2. A present is expected only when the frame changed, and a Sleep that spans several
  // frames adds just one: from 250 to 450 ms only frame 4 is added.
  const Step steps[] = {
      {0ms, 100ms, 1, 2},   // 100 ms
      {50ms, 100ms, 2, 3},  // 250 ms: frame 2 is still due
      {0ms, 200ms, 4, 4},   // 450 ms: frame 3 passed unseen and is not shown
      {0ms, 50ms, 5, 5},    // exactly when frame 5 is due
      {0ms, 99ms, 5, 5},    // 599 ms: nothing new
  };
  std::chrono::milliseconds time{0};
  for (const Step& step : steps) {
    time += step.idle + step.sleep;
    SCOPED_TRACE(time.count());
    // Moving the clock by hand presents nothing by itself; the Sleep that follows brings the
    // window up to date.
    clock_.advance(step.idle);
    Sleep(static_cast<DWORD>(step.sleep.count()));
    EXPECT_TRUE(showsEverywhere(colours_[step.frame]));
    EXPECT_EQ(presented(), step.presents);
    EXPECT_EQ(graph.position(), time);
  }
}

TEST_F(FilterGraphTest, ReportsTheEndOnceWhenTheLastFramesTimeIsOver) {
  Graph graph;
  renderClip(graph);
  ASSERT_EQ(graph.control->Run(), S_OK);
  // The last frame is due at 700 ms and lasts until 800 ms, so 799 ms is the latest moment without
  // an end.
  clock_.advance(799ms);
  // Polling for an event also brings the picture up to date: no Sleep has run since the clock
  // moved, yet frame 7 is expected next. The poll therefore has to come before the look at the
  // frame.
  EXPECT_EQ(graph.nextEvent(), 0);
  EXPECT_TRUE(showsEverywhere(colours_[7]));
  clock_.advance(1ms);
  EXPECT_EQ(graph.nextEvent(), EC_COMPLETE);
  EXPECT_EQ(graph.nextEvent(), 0);
  // Taken after the end was reported, to show that later sleeps neither present again nor report a
  // second end.
  const int presents = presented();
  Sleep(500);
  EXPECT_EQ(graph.nextEvent(), 0);
  EXPECT_EQ(presented(), presents);
  EXPECT_EQ(graph.control->Stop(), S_OK);
}

TEST_F(FilterGraphTest, StopHoldsThePositionAndRunGoesOnFromThere) {
  Graph graph;
  renderClip(graph);
  ASSERT_EQ(graph.control->Run(), S_OK);
  Sleep(300);
  ASSERT_EQ(graph.control->Stop(), S_OK);
  const int presents = presented();
  // With the 300 ms already played this would pass the clip's end, so time that still counted
  // while stopped would show as a wrong position or an event.
  Sleep(1000);
  EXPECT_EQ(graph.position(), 300ms);
  EXPECT_EQ(presented(), presents);
  EXPECT_EQ(graph.nextEvent(), 0);

  ASSERT_EQ(graph.control->Run(), S_OK);
  EXPECT_EQ(graph.position(), 300ms);
  // 300 ms held plus 100 ms gives 400 ms, where frame 4 begins; the 400 ms after that reach the
  // end at 800 ms.
  Sleep(100);
  EXPECT_TRUE(showsEverywhere(colours_[4]));
  Sleep(400);
  EXPECT_EQ(graph.nextEvent(), EC_COMPLETE);
}

TEST_F(FilterGraphTest, StretchesTheVideoOverItsAreaOnBlack) {
  struct Case {
    const char* name;
    LONG left, top, width, height;
    int videoX, videoY;  // a pixel inside the area
    int blackX, blackY;  // a pixel outside it
  };
  // The probes of the last two cases lie on either side of an edge. An area from -32, 64 wide,
  // covers columns up to 31, so column 32 is black; one that starts at row 40 leaves row 39 black.
  const Case cases[] = {
      {"inside", 16, 12, 32, 24, 40, 30, 10, 40},
      {"over the left edge", -32, 0, 64, 48, 31, 47, 32, 0},
      {"below the client area", 0, 40, 64, 48, 63, 40, 63, 39},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Graph graph;
    renderClip(graph);
    ASSERT_EQ(graph.window->SetWindowPosition(c.left, c.top, c.width, c.height), S_OK);
    ASSERT_EQ(graph.control->Run(), S_OK);
    const platform::backend::NullBackend::Frame* shown = frame();
    // These checks stop the test before the pixels are indexed, so the indices below stay inside
    // the frame.
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->width, kClientWidth);
    ASSERT_EQ(shown->height, kClientHeight);
    // Pixels are stored row by row: (40, 30) is at 30 * 64 + 40 = 1960.
    EXPECT_TRUE(looksLike(shown->pixels[c.videoY * kClientWidth + c.videoX], colours_[0]));
    EXPECT_EQ(shown->pixels[c.blackY * kClientWidth + c.blackX], kOpaqueBlack);
  }
}

TEST_F(FilterGraphTest, OnlyTheThreadThatRanItShowsFramesWhileSleeping) {
  Graph graph;
  renderClip(graph);
  ASSERT_EQ(graph.control->Run(), S_OK);
  // The window system belongs to this thread: another thread's sleep moves
  // the clock but must not present.
  std::thread([] { Sleep(300); }).join();
  EXPECT_EQ(presented(), 1);
  // A sleep of no length on the owning thread is enough to present. The clock stands at 300 ms, so
  // frame 3 is shown and frames 1 and 2 are skipped, which makes two presents in all.
  Sleep(0);
  EXPECT_EQ(presented(), 2);
  EXPECT_TRUE(showsEverywhere(colours_[3]));
}

TEST_F(FilterGraphTest, PlaysToTheEndAfterItsWindowIsGone) {
  Graph graph;
  renderClip(graph);
  ASSERT_EQ(graph.control->Run(), S_OK);
  // 200 ms with the window and six times 100 ms without it make up the 800 ms. The short steps let
  // several frames fall due while there is no window to show them.
  Sleep(200);
  DestroyWindow(window_);
  for (int i = 0; i < 6; ++i) {
    Sleep(100);
  }
  EXPECT_EQ(graph.nextEvent(), EC_COMPLETE);
}

TEST_F(FilterGraphTest, ACutOrDamagedClipFailsOrEndsCleanly) {
  std::ifstream in(clipFile_, std::ios::binary);
  // The extra parentheses round the first argument make this a variable; without them the line
  // would declare a function.
  const std::string clip((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Makes sure that the cuts below are real ones and that size() - 100 cannot wrap round.
  ASSERT_GT(clip.size(), 1000u);
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string scrambled = clip;
  // Only the middle third is overwritten, so the start and the end of the file stay as written.
  for (std::size_t i = clip.size() / 3; i < clip.size() * 2 / 3; ++i) {
    scrambled[i] = static_cast<char>(i * 37);
  }
  const Case cases[] = {
      {"the first 200 bytes", clip.substr(0, 200)},
      {"the first half", clip.substr(0, clip.size() / 2)},
      {"all but the last 100 bytes", clip.substr(0, clip.size() - 100)},
      {"the middle third scrambled", scrambled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = scratch_ / "damaged.wmv";
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before RenderFile opens it. Each case replaces the file of the one before.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
    Graph graph;
    const HRESULT rendered = graph.builder->RenderFile(programPath(file).c_str(), nullptr);
    // Both outcomes are accepted: a refusal with this one code, or a clip that plays and reports
    // its end.
    if (FAILED(rendered)) {
      EXPECT_EQ(rendered, VFW_E_INVALID_FILE_FORMAT);
      continue;
    }
    ASSERT_EQ(graph.window->put_Owner(reinterpret_cast<OAHWND>(window_)), S_OK);
    ASSERT_EQ(graph.control->Run(), S_OK);
    LONG event = 0;
    // Allows up to 2 s for a clip of 800 ms at most when whole. The limit turns a clip that never
    // ends into a failure instead of an endless loop.
    for (int i = 0; i < 20 && event != EC_COMPLETE; ++i) {
      Sleep(100);
      event = graph.nextEvent();
    }
    EXPECT_EQ(event, EC_COMPLETE);
  }
}

TEST_F(FilterGraphTest, OnTheSystemClockTheVideoPlaysWhileTheThreadSleeps) {
  platform::win32::setClock(nullptr);
  Graph graph;
  renderClip(graph);
  ASSERT_EQ(graph.control->Run(), S_OK);
  // Really waits here: the clip's 800 ms plus 100 ms to spare.
  Sleep(900);
  EXPECT_TRUE(showsEverywhere(colours_[7]));
  EXPECT_EQ(graph.nextEvent(), EC_COMPLETE);
}

// What the backend plays next, `frames` stereo frames of it; empty when no
// audio stream is open.
std::vector<float> pullStereo(platform::backend::NullBackend& backend, int frames) {
  // Stereo frames are interleaved, left then right, so each takes two floats. The test pulls the
  // samples itself, as an audio device would.
  std::vector<float> samples(static_cast<std::size_t>(frames) * 2);
  if (!backend.pullAudio(samples.data(), frames)) {
    samples.clear();
  }
  return samples;
}

// Sign changes of the left channel: two per period of a tone.
int leftCrossings(const std::vector<float>& samples) {
  int crossings = 0;
  // Left samples have the even indices. Starting at 2 leaves one to compare with, so an empty
  // vector or a single frame gives 0; a sample of exactly zero counts as positive.
  for (std::size_t i = 2; i < samples.size(); i += 2) {
    crossings += (samples[i - 2] < 0.0f) != (samples[i] < 0.0f);
  }
  return crossings;
}

// The clip's tone plays through the backend's one audio stream while the
// video runs; Stop and the end give the stream back (the sound engine
// starts after the intro), and Run goes on from where the video stood.
TEST_F(FilterGraphTest, PlaysItsSoundTrackWhileTheVideoRuns) {
  dshow_test::Clip clip = dshow_test::eightColourClip();
  clip.toneHz = 441.0;  // 100 frames a period
  clipFile_ = scratch_ / "Tone.wmv";
  ASSERT_EQ(dshow_test::writeClip(clipFile_, clip), "");
  Graph graph;
  renderClip(graph);
  // Rendering the file must not open the output yet; that is left to Run.
  EXPECT_FALSE(backend_->audioOpen());

  ASSERT_EQ(graph.control->Run(), S_OK);
  ASSERT_TRUE(backend_->audioOpen());
  EXPECT_FALSE(backend_->audioPaused());
  EXPECT_EQ(backend_->audioSpec().sampleRate, dshow_test::kToneRate);
  EXPECT_EQ(backend_->audioSpec().channels, 2);
  // The encoder's first block starts softly; a tenth of a second later the
  // tone is steady: 44 periods in 4410 frames, at about half of full scale.
  pullStereo(*backend_, 8820);
  const std::vector<float> steady = pullStereo(*backend_, 4410);
  // 4410 frames at 100 a period are 44.1 periods, so about 88 crossings; the tolerance covers
  // where in a period the piece begins.
  EXPECT_NEAR(leftCrossings(steady), 88, 2);
  // The tone was written with a peak of 0.5, and the bounds leave the lossy codec 0.1 on either
  // side.
  const float loudest = *std::max_element(steady.begin(), steady.end());
  EXPECT_GT(loudest, 0.4f);
  EXPECT_LT(loudest, 0.6f);

  Sleep(300);
  ASSERT_EQ(graph.control->Stop(), S_OK);
  EXPECT_FALSE(backend_->audioOpen());
  ASSERT_EQ(graph.control->Run(), S_OK);
  EXPECT_TRUE(backend_->audioOpen());
  // The 300 ms before Stop and these 500 ms add up to the clip's 800 ms, so the end comes only if
  // Run continued from the held position.
  Sleep(500);
  EXPECT_EQ(graph.nextEvent(), EC_COMPLETE);
  EXPECT_FALSE(backend_->audioOpen());
}

// A clip without sound leaves the output alone; so does one whose sound
// finds the output taken: its video plays all the same.
TEST_F(FilterGraphTest, PlaysSilentlyWithoutASoundTrackOrAFreeOutput) {
  {
    Graph graph;
    renderClip(graph);
    ASSERT_EQ(graph.control->Run(), S_OK);
    EXPECT_FALSE(backend_->audioOpen());
  }
  dshow_test::Clip clip = dshow_test::eightColourClip();
  clip.toneHz = 441.0;
  clipFile_ = scratch_ / "Tone.wmv";
  ASSERT_EQ(dshow_test::writeClip(clipFile_, clip), "");
  // Takes the one output before Run, which is where the graph would open it. The callback leaves
  // the samples alone, since only the open stream matters here.
  ASSERT_TRUE(backend_->openAudio({}, [](void*, int) {}));
  Graph graph;
  renderClip(graph);
  ASSERT_EQ(graph.control->Run(), S_OK);
  Sleep(800);
  EXPECT_TRUE(showsEverywhere(colours_[7]));
  EXPECT_EQ(graph.nextEvent(), EC_COMPLETE);
  // The graph did not open this stream, so reaching the end must not close it.
  EXPECT_TRUE(backend_->audioOpen());
}

}  // namespace
