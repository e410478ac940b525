#include "game/app/ProfileSeal.h"

#include <array>
#include <cstddef>
#include <optional>

namespace TimeManagement {
namespace {

constexpr std::size_t kProfileSealDigits = 8;

std::uint32_t profileSealCrc(std::span<const std::uint8_t> bytes, std::size_t skipFrom) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) {
        c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      }
      t[n] = c;
    }
    return t;
  }();
  // The digits count as the placeholder's '0' units.
  const std::size_t skipTo = skipFrom + 2 * kProfileSealDigits;
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::uint8_t byte = bytes[i];
    if (i >= skipFrom && i < skipTo) {
      byte = (i - skipFrom) % 2 == 0 ? std::uint8_t{'0'} : std::uint8_t{0};
    }
    crc = table[(crc ^ byte) & 0xFFu] ^ (crc >> 8);
  }
  return crc ^ 0xFFFFFFFFu;
}

// The UTF-16LE unit at byte offset `at`, or nothing past the end.
std::optional<char16_t> profileSealUnit(std::span<const std::uint8_t> bytes, std::size_t at) {
  if (at + 1 >= bytes.size()) {
    return std::nullopt;
  }
  return static_cast<char16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// What comes before the digits: ' CHECKSUM="'.
std::wstring profileSealLead() {
  return std::wstring(L" ") + ProfileSeal::kAttribute + L"=\"";
}

// The byte offset of the checksum's digits when the root's first attribute
// is the checksum: after the mark, "<", the root's name and ' CHECKSUM="'.
std::optional<std::size_t> profileSealDigitsAt(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0xFE) {
    return std::nullopt;
  }
  std::size_t at = 2;
  if (profileSealUnit(bytes, at) != u'<') {
    return std::nullopt;
  }
  at += 2;
  for (;;) {
    const std::optional<char16_t> unit = profileSealUnit(bytes, at);
    if (!unit || *unit == u'>' || *unit == u'/') {
      return std::nullopt;
    }
    if (*unit == u' ') {
      break;
    }
    at += 2;
  }
  for (const wchar_t c : profileSealLead()) {
    if (profileSealUnit(bytes, at) != static_cast<char16_t>(c)) {
      return std::nullopt;
    }
    at += 2;
  }
  if (profileSealUnit(bytes, at + 2 * kProfileSealDigits) != u'"') {
    return std::nullopt;
  }
  return at;
}

// A digit's value: uppercase hexadecimal, as the writer puts it.
std::optional<std::uint32_t> profileSealNibble(std::optional<char16_t> unit) {
  if (unit && *unit >= u'0' && *unit <= u'9') {
    return *unit - u'0';
  }
  if (unit && *unit >= u'A' && *unit <= u'F') {
    return *unit - u'A' + 10;
  }
  return std::nullopt;
}

std::optional<std::uint32_t> profileSealValue(std::span<const std::uint8_t> bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t digit = 0; digit < kProfileSealDigits; ++digit) {
    const std::optional<std::uint32_t> nibble =
        profileSealNibble(profileSealUnit(bytes, at + 2 * digit));
    if (!nibble) {
      return std::nullopt;
    }
    value = value << 4 | *nibble;
  }
  return value;
}

// Whether the root's first attribute is the checksum with one unit changed:
// a quote, a letter of its name, the blank before it or a digit. Such a
// file was sealed; read as one written before the checksum, the damage
// would pass unnoticed. The attribute is looked for after root names of up
// to kProfileSealLongestRoot units, the changed unit possibly among them.
bool profileSealNearlyAt(std::span<const std::uint8_t> bytes) {
  constexpr std::size_t kProfileSealLongestRoot = 16;
  const std::wstring lead = profileSealLead();
  const std::size_t units = lead.size() + kProfileSealDigits + 1;
  const auto changed = [&](std::size_t at, std::size_t unit) {
    const std::optional<char16_t> found = profileSealUnit(bytes, at + 2 * unit);
    if (unit < lead.size()) {
      return found != static_cast<char16_t>(lead[unit]);
    }
    if (unit < lead.size() + kProfileSealDigits) {
      return !profileSealNibble(found);
    }
    return found != u'"';
  };
  // After the mark and "<" with at least one unit of a name.
  for (std::size_t name = 1; name <= kProfileSealLongestRoot; ++name) {
    const std::size_t at = 2 + 2 * (1 + name);
    std::size_t count = 0;
    for (std::size_t unit = 0; unit < units && count < 2; ++unit) {
      count += changed(at, unit) ? 1 : 0;
    }
    if (count < 2) {
      return true;
    }
  }
  return false;
}

std::span<const std::uint8_t> profileSealBytes(const std::string& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

}  // namespace

std::string ProfileSeal::seal(std::string bytes) {
  const std::optional<std::size_t> at = profileSealDigitsAt(profileSealBytes(bytes));
  if (!at) {
    return bytes;
  }
  const std::uint32_t crc = profileSealCrc(profileSealBytes(bytes), *at);
  constexpr char kHex[] = "0123456789ABCDEF";
  for (std::size_t digit = 0; digit < kProfileSealDigits; ++digit) {
    bytes[*at + 2 * digit] = kHex[(crc >> (28 - 4 * digit)) & 0xFu];
    bytes[*at + 2 * digit + 1] = '\0';
  }
  return bytes;
}

ProfileSeal::State ProfileSeal::check(std::span<const std::uint8_t> bytes) {
  const std::optional<std::size_t> at = profileSealDigitsAt(bytes);
  if (!at) {
    return profileSealNearlyAt(bytes) ? State::Damaged : State::Unsealed;
  }
  const std::optional<std::uint32_t> stored = profileSealValue(bytes, *at);
  return stored && *stored == profileSealCrc(bytes, *at) ? State::Intact : State::Damaged;
}

}  // namespace TimeManagement
