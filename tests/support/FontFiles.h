#pragma once
// A font file that only a private registration (AddFontMemResourceEx)
// can supply: an installed font (fonts-dejavu-core) whose family is
// renamed in a copy of its bytes to "Zelvo Probe", a family no system has.

#include <string>
#include <vector>

namespace testing_support {

inline constexpr wchar_t kProbeFamily[] = L"Zelvo Probe";

// The renamed file's bytes; empty, with a test failure, when the installed
// font is missing or unexpected. `family` must have eleven letters, as the
// installed family's name has.
std::string probeFontFile(const std::string& family = "Zelvo Probe");

// The fonts joined into one font collection, tables unchanged.
std::string fontCollection(const std::vector<std::string>& fonts);

}  // namespace testing_support
