#include "sound/SoundInitParams.h"

#include <core/LogModule.h>
#include <core/LogScope.h>
#include <core/XMLNodeReading.h>

namespace Zelvo {

namespace {

// The sound engine's own default look-ahead time, which the file need not
// repeat.
constexpr std::uint32_t kDefaultLookAheadTime = 250;

// A flag the node does not have is off.
bool readsTrue(const XMLNode& node, const wchar_t* key) {
  bool on = false;
  readAttribute(node, key, on);
  return on;
}

}  // namespace

bool SoundInitParams::load(XMLNode* node) {
  LogScope scope(globalLog(), L"Zelvo::SoundInitParams::load");
  // The flags are wholly the file's: a flag it does not set stays off.
  m_CreationFlags = 0;
  if (XMLNode* flags = node ? node->getChild(L"CREATION_FLAGS") : nullptr) {
    if (readsTrue(*flags, L"AUDITION_MODE")) {
      m_CreationFlags |= kAuditionMode;
    }
    if (readsTrue(*flags, L"DEBUG_MODE")) {
      m_CreationFlags |= kDebugMode;
    }
  }
  if (XMLNode* runtime = node ? node->getChild(L"RUNTIME_PARAMS") : nullptr) {
    if (const XMLAttribute* lookAhead = runtime->getAttribute(L"LOOK_AHEAD_TIME")) {
      m_runtime_params.lookAheadTime = static_cast<std::uint32_t>(lookAhead->getInt());
    }
  }
  if (node) {
    readAttribute(*node, L"INIT_3D", m_init3D);
  }
  return true;
}

bool SoundInitParams::save(XMLNode* node) {
  globalLog().write(LogLevel::Detail, LogType::Information, L"Zelvo::SoundInitParams::save\n");
  if (!node) {
    return true;
  }
  auto* flags = new XMLNode(L"CREATION_FLAGS");
  if (m_CreationFlags & kAuditionMode) {
    flags->addAttribute(new XMLAttribute(L"AUDITION_MODE", true));
  }
  if (m_CreationFlags & kDebugMode) {
    flags->addAttribute(new XMLAttribute(L"DEBUG_MODE", true));
  }
  node->addChild(flags);
  auto* runtime = new XMLNode(L"RUNTIME_PARAMS");
  if (m_runtime_params.lookAheadTime != kDefaultLookAheadTime) {
    runtime->addAttribute(new XMLAttribute(
        L"LOOK_AHEAD_TIME", static_cast<unsigned int>(m_runtime_params.lookAheadTime)));
  }
  node->addChild(runtime);
  node->addAttribute(new XMLAttribute(L"INIT_3D", m_init3D));
  return true;
}

}  // namespace Zelvo
