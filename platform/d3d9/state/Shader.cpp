#include "platform/d3d9/state/Shader.h"

namespace platform::d3d9 {

bool readShaderTokens(const DWORD* function, DWORD kind, std::vector<DWORD>& tokens) {
  constexpr DWORD kEnd = 0x0000FFFF;
  constexpr DWORD kComment = 0xFFFE;
  constexpr std::size_t kMaxTokens = 1u << 20;
  tokens.clear();
  if (!function || (function[0] >> 16) != kind) {
    return false;
  }
  const DWORD major = (function[0] >> 8) & 0xFF;
  tokens.push_back(function[0]);
  while (tokens.size() < kMaxTokens) {
    const DWORD token = function[tokens.size()];
    tokens.push_back(token);
    if (token == kEnd) {
      return true;
    }
    // Skip what a token says follows it, so that data inside comments and
    // instructions is never taken for the end.
    DWORD follows = 0;
    if ((token & 0xFFFF) == kComment) {
      follows = (token >> 16) & 0x7FFF;
    } else if (major >= 2) {
      follows = (token >> 24) & 0xF;
    }
    for (DWORD i = 0; i < follows && tokens.size() < kMaxTokens; ++i) {
      tokens.push_back(function[tokens.size()]);
    }
  }
  tokens.clear();
  return false;
}

}  // namespace platform::d3d9
