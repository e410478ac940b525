#pragma once
// A checksum that "profile.prf" carries in its root element, so that damage
// anywhere in the file (a changed byte in the middle, where the file still
// ends correctly) is noticed when it is read:
//
//   <PROFILE CHECKSUM="1A2B3C4D" ACTIVE_PROFIL="Anna"> ...
//
// The value is the CRC-32 of the file's bytes as written with eight '0'
// characters in its place. It must be the root's first attribute: the
// check looks for it there only, so that no name a player typed can stand
// in for it. Files from before the checksum have none; a root whose first
// attribute is the checksum with one unit changed (a quote, a letter of
// its name) is damaged, not such a file.

#include <cstdint>
#include <span>
#include <string>

namespace TimeManagement {

class ProfileSeal {
 public:
  // The attribute the writer adds first to the root, with its placeholder.
  static constexpr wchar_t kAttribute[] = L"CHECKSUM";
  static constexpr wchar_t kPlaceholder[] = L"00000000";

  enum class State : std::uint8_t {
    Unsealed,  // no checksum: written before files carried one
    Intact,
    Damaged,
  };

  // The file's bytes (UTF-16LE after a byte-order mark, as XMLNode writes
  // them) with the placeholder replaced by the checksum. Bytes without the
  // placeholder as the root's first attribute are returned as they are.
  static std::string seal(std::string bytes);
  static State check(std::span<const std::uint8_t> bytes);
};

}  // namespace TimeManagement
