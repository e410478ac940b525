#pragma once
// The smallest and largest side a texture may be loaded at, and the
// program-wide texture quality that decides whether such limits apply.
//
// Every texture load is given limits; they change the loaded size only while
// one of the quality record's switches is on. The switches all start off, so
// by default every texture loads at the size of its file.

namespace Zelvo {

class XMLNode;

// The program-wide texture quality: a size range and a scale that apply to
// every size-limited load, each only while its switch is on.
struct TextureQuality {
  unsigned int minSize = 0;
  unsigned int maxSize = 0xFFFFFFFF;
  bool useMin = false;
  bool useMax = false;
  float scale = 1.0f;
  bool useScale = false;

  // The one record of the program.
  static TextureQuality& global();
  // Loads are size-limited only while this holds.
  bool anySwitchOn() const { return useMin || useMax || useScale; }
};

// The factors between a limited size and the image's own size.
struct TextureScale {
  float x = 1.0f;
  float y = 1.0f;
};

class TextureSizeLimits {
 public:
  TextureSizeLimits(const unsigned int& minSize, const unsigned int& maxSize, const bool& useMin,
                    const bool& useMax);
  // From a "QUALTIY" node: "MIN_SIZE" and "MAX_SIZE", each "size [use]".
  // A key that is there sets its size and turns its use on unless the second
  // value says 0; missing keys leave minimum 0 and maximum 0xFFFFFFFF, both in
  // use.
  explicit TextureSizeLimits(const XMLNode& node);

  // Replaces both sides by the limited sides and answers new ÷ old for each.
  // The result never exceeds the image's side; the minimum only keeps the
  // other limits from shrinking it further.
  TextureScale apply(unsigned int& width, unsigned int& height) const;

  unsigned int minSize;
  unsigned int maxSize;
  bool useMin;
  bool useMax;

 private:
  unsigned int limitSide(unsigned int side) const;
};

// Limits that leave every size as it is.
inline const TextureSizeLimits kNoTextureSizeLimits(0, 0xFFFFFFFF, true, true);

}  // namespace Zelvo
