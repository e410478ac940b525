// The engine's start settings: the configuration file "config.cfg" and the
// command line.
//
// The file: a root "MyEngineParams" (any name is read) holding "API_PARAMS",
// the application's own settings, and "ENGINE_PARAMS" with the device, sound
// and input sections.
//
// The command line: items that each start at a '-' ("-NAME value"); text
// before the first '-' is ignored, and a value can hold no '-' (so "-5"
// starts an item of its own). Names compare exactly; an item without a value
// is skipped; a value without a number reads as 0.

#include <cstdint>
#include <string>
#include <vector>

#include <core/LogModule.h>
#include <core/LogScope.h>
#include <core/UserGlobals.h>
#include <core/XMLNode.h>
#include <core/ZelvoEngine.h>
#include <platform/crt/NumberText.h>
#include <platform/win32/FileSystem.h>

namespace Zelvo {

// An unreadable file is overwritten with the defaults at exit: a copy beside
// it, "<name>.bak", keeps what the player had set.
void ZelvoEngine::keepUnreadable(const std::wstring& fileName) {
  std::vector<std::uint8_t> bytes;
  if (!platform::win32::resolveFile(fileName) || !platform::win32::readFile(fileName, bytes)) {
    return;
  }
  const std::wstring copy = fileName + L".bak";
  const bool kept = platform::win32::writeFile(copy, bytes.data(), bytes.size());
  log().write(LogLevel::Essential, LogType::Error,
              L"Zelvo::ZelvoEngine::load " + fileName +
                  (kept ? L" cannot be read; kept as " : L" cannot be read, nor kept as ") + copy +
                  L"\n");
}

bool ZelvoEngine::load(std::wstring fileName) {
  LogScope scope(log(), L"Zelvo::ZelvoEngine::load");
  platform::win32::removeStaleTemporaries(fileName);
  XMLNode root;
  // Bytes the reader takes for a node without either section (random
  // bytes read as text) hold no setting either: they are unreadable too.
  XMLNode* engineNode = nullptr;
  XMLNode* applicationNode = nullptr;
  if (root.load(fileName, 0)) {
    engineNode = root.getChild(L"ENGINE_PARAMS");
    applicationNode = root.getChild(L"API_PARAMS");
  }
  if (!engineNode && !applicationNode) {
    log().write(
        LogLevel::Normal, LogType::Warning,
        L"Zelvo::ZelvoEngine::load " + fileName + L" nicht gelesen, Standardwerte bleiben\n");
    keepUnreadable(fileName);
    return false;
  }
  bool ok = true;
  if (engineNode) {
    ok = params.load(engineNode);
  }
  if (applicationNode && userGlobals_) {
    ok = userGlobals_->load(applicationNode) && ok;
  }
  return ok;
}

bool ZelvoEngine::save(std::wstring fileName) {
  LogScope scope(log(), L"Zelvo::ZelvoEngine::save");
  XMLNode root(L"MyEngineParams");
  auto* applicationNode = new XMLNode(L"API_PARAMS");
  root.addChild(applicationNode);
  if (userGlobals_) {
    userGlobals_->save(applicationNode);
  }
  auto* engineNode = new XMLNode(L"ENGINE_PARAMS");
  root.addChild(engineNode);
  if (!params.save(engineNode)) {
    return false;
  }
  // A failed write must not pass for a saved configuration: the settings
  // would be lost at the next start without a word.
  if (!root.save(fileName, true)) {
    log().write(LogLevel::Essential, LogType::Error,
                L"Zelvo::ZelvoEngine::save " + fileName + L" konnte nicht geschrieben werden!\n");
    return false;
  }
  return true;
}

namespace {

bool isBlank(char c) {
  return c == ' ';
}

template <class Drop>
std::string_view withoutLeading(std::string_view text, Drop drop) {
  while (!text.empty() && drop(text.front())) {
    text.remove_prefix(1);
  }
  return text;
}

std::string_view trimmedBlanks(std::string_view text) {
  text = withoutLeading(text, isBlank);
  while (!text.empty() && isBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

// The decimal number at the start of the value, clamped to 32 bits.
std::int32_t numberOf(std::string_view value) {
  std::wstring wide;
  for (const char c : value) {
    wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
  }
  return platform::crt::parseInt32(wide, 10);
}

struct CommandLineItem {
  std::string_view name;
  std::int32_t number;
};

// The items that have a name and a value, in order.
std::vector<CommandLineItem> itemsOf(std::string_view commandLine) {
  std::vector<CommandLineItem> items;
  std::size_t start = commandLine.find('-');
  while (start != std::string_view::npos) {
    const std::size_t next = commandLine.find('-', start + 1);
    std::string_view item = commandLine.substr(
        start, next == std::string_view::npos ? std::string_view::npos : next - start);
    start = next;
    item = withoutLeading(item, [](char c) { return c == '-' || isBlank(c); });
    const std::size_t blank = item.find(' ');
    if (item.empty() || blank == std::string_view::npos) {
      continue;
    }
    items.push_back({item.substr(0, blank), numberOf(trimmedBlanks(item.substr(blank + 1)))});
  }
  return items;
}

}  // namespace

bool ZelvoEngine::parseCommandLine(std::string_view commandLine) {
  if (initialised_) {
    return false;
  }
  // Errors and warnings a player's log shows (refused input, a damaged
  // file kept aside) reach the program-wide log without switches, so that
  // a report of a problem has them; information only when asked for.
  globalLog().setThreshold(LogLevel::Normal, LogMask::Error | LogMask::Warning);
  globalLog().setThreshold(LogLevel::Silent, LogMask::Information);
  instancing = false;
  bool showConsole = false;
  bool showConsoleFirst = false;
  bool showVideo = true;
  bool debug = false;

  for (const auto& [name, number] : itemsOf(commandLine)) {
    const bool on = number != 0;
    if (name == "LOG_MISC") {
      globalLog().setThreshold(number, LogMask::Information);
    } else if (name == "LOG_WARNING") {
      globalLog().setThreshold(number, LogMask::Warning);
    } else if (name == "LOG_ERROR") {
      globalLog().setThreshold(number, LogMask::Error);
    } else if (name == "DISABLE_LOG") {
      setLogEnableCount(logEnableCount() - 1);
    } else if (name == "SHOW_CONSOLE") {
      showConsole = on;
    } else if (name == "ENABLE_INGAME_CONSOLE") {
      inGameConsoleEnabled_ = on;
    } else if (name == "SHOW_CONSOLE_FIRST") {
      showConsoleFirst = on;
    } else if (name == "SHOW_VIDEO") {
      showVideo = on;
    } else if (name == "DEBUG") {
      debug = on;
    } else if (name == "INSTANCING") {
      instancing = on;
    }
    // "VISUAL_DEBUGGER" is read like every switch and changes nothing.
  }

  showConsole_ = showConsole;
  showConsoleFirst_ = showConsoleFirst;
  params.showVideo = showVideo;
  debug_ = debug;
  return true;
}

}  // namespace Zelvo
