/*
 * Turns a floating-point scene texture into the finished HDR picture and manages the work textures
 * this needs. Settings come from configure or the setters and are handed to the passes with each
 * picture. createBuffers and setMode call each other: a mode asks for textures, and textures once
 * made announce the mode that was kept for them. Device and render-size events go through the same
 * pair. render turns the elapsed time into shares and lets HDRPasses draw with them; adaptedOnce,
 * cleared by createBuffers and set by render, tells it whether the textures hold an earlier
 * picture to start from.
 */
#include "render3d/hdr/HDRRenderer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>
#include <sstream>
#include <vector>

#include <core/LogLine.h>
#include <core/LogModule.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <graphics/D3DInterface.h>
#include <graphics/Effect.h>
#include <graphics/EffectManager.h>
#include <platform/crt/NumberText.h>
#include <platform/win32/FileApi.h>
#include <render3d/hdr/HDRPasses.h>
#include <render3d/view/Camera.h>

namespace Zelvo {
namespace {

// The adapted luminance goes half its way to the scene's in this time.
constexpr float kHDRAdaptationHalfLife = 1.0f;
// The after-image keeps the glare preset's ratio of itself per this time.
constexpr float kHDRAfterImageStep = 1.0f / 30.0f;
// Longer pauses count as this long.
constexpr float kHDRLongestStep = 60.0f;
// The bound takeGlarePreset checks an index against before it reads the glare library, so 0 to 11
// pass.
constexpr std::size_t kHDRGlarePresets = 12;

// How far the camera has turned from looking along +z: its heading (to
// the right positive) plus its pitch (upwards positive), in radians; 0 for
// a view that is not finite.
float hdrViewTurn(const Camera& camera) {
  D3DXVECTOR3 eye;
  D3DXVECTOR3 at;
  camera.getEyePosition(eye);
  camera.getLookAt(at);
  // Only the direction counts, not its length, as both angles come from atan2. A look of (1, 0, 0)
  // gives a heading of pi/2 and a pitch of 0; (1, 1, 0) adds a pitch of pi/4, about 2.36 in all.
  const D3DXVECTOR3 look = at - eye;
  const float turn =
      std::atan2(look.x, look.z) + std::atan2(look.y, std::sqrt(look.x * look.x + look.z * look.z));
  return std::isfinite(turn) ? turn : 0.0f;
}

void warnHDRKey(const std::wstring& key, const std::wstring& value, const wchar_t* why) {
  logLine(globalLog(), LogLevel::Important, LogType::Warning,
          {L"HDR_RENDERING: ", key, L" \"", value, L"\" ", why});
}

// The blank-separated items of a key's value; empty without the key.
std::vector<std::wstring> hdrKeyItems(const XMLNode& node, const std::wstring& key,
                                      std::wstring& text) {
  std::vector<std::wstring> items;
  if (!readAttribute(node, key, text)) {
    return items;
  }
  std::wistringstream words(text);
  for (std::wstring word; words >> word;) {
    items.push_back(word);
  }
  // A key that is present but blank is logged here; a missing key has already returned without a
  // message, since all keys are optional.
  if (items.empty()) {
    warnHDRKey(key, text, L"has no value; kept");
  }
  return items;
}

// A whole item that reads as a finite number; logged otherwise.
std::optional<float> hdrFloat(const std::wstring& key, const std::wstring& item) {
  std::size_t used = 0;
  const double value = platform::crt::parseDouble(item, &used);
  // The comparison is written negated so that NaN, for which it is false, is refused together with
  // infinities and numbers too large for a float. The check of `used` refuses items with anything
  // left over after the number.
  if (used != item.size() || !(std::fabs(value) <= static_cast<double>(FLT_MAX))) {
    warnHDRKey(key, item, L"is no finite number; kept");
    return std::nullopt;
  }
  return static_cast<float>(value);
}

// As with hdrFloat, an item with trailing characters is refused as a whole rather than cut short.
std::optional<int> hdrInt(const std::wstring& key, const std::wstring& item) {
  std::size_t used = 0;
  const std::int32_t value = platform::crt::parseInt32(item, 10, &used);
  if (used != item.size()) {
    warnHDRKey(key, item, L"is no whole number; kept");
    return std::nullopt;
  }
  return value;
}

// The first `fields` items of the key into the fields, each kept when it
// does not read.
void readHDRFloats(const XMLNode& node, const std::wstring& key,
                   std::initializer_list<float*> fields) {
  std::wstring text;
  const std::vector<std::wstring> items = hdrKeyItems(node, key, text);
  std::size_t i = 0;
  for (float* field : fields) {
    if (i < items.size()) {
      if (const std::optional<float> value = hdrFloat(key, items[i])) {
        *field = *value;
      }
    }
    // Counts on even when an item was refused, so each later item still meets its own field: with
    // "x 5" for "LUMINANCE" the minimum is kept and the maximum becomes 5.
    ++i;
  }
}

// Only the first item counts. A missing key, a blank value and an unreadable item all give
// nullopt, which lets configure keep the old setting in each case.
std::optional<int> readHDRInt(const XMLNode& node, const std::wstring& key) {
  std::wstring text;
  const std::vector<std::wstring> items = hdrKeyItems(node, key, text);
  return items.empty() ? std::nullopt : hdrInt(key, items[0]);
}

// Flags are written as whole numbers: 0 is false and any other number true.
std::optional<bool> readHDRBool(const XMLNode& node, const std::wstring& key) {
  const std::optional<int> value = readHDRInt(node, key);
  return value ? std::optional<bool>(*value != 0) : std::nullopt;
}

// The mode bits of "HDR_MODE" words.
std::uint32_t hdrModeBits(const std::vector<std::wstring>& words) {
  // The digit words are names, not bit values: "3" sets HDR_POSTEFFECTS, which is 4. Words add up,
  // so "F POST" gives 1 | 4 = 5, and repeating a word changes nothing.
  std::uint32_t bits = 0;
  for (const std::wstring& word : words) {
    if (word == L"1" || word == L"F" || word == L"FORWARD") {
      bits |= HDRRenderer::HDR_FORWARD;
    } else if (word == L"2" || word == L"D" || word == L"DEFERRED") {
      bits |= HDRRenderer::HDR_DEFERRED;
    } else if (word == L"3" || word == L"P" || word == L"POST") {
      bits |= HDRRenderer::HDR_POSTEFFECTS;
    } else if (word == L"ALL") {
      bits |= HDRRenderer::HDR_FORWARD | HDRRenderer::HDR_DEFERRED | HDRRenderer::HDR_POSTEFFECTS;
    } else {
      warnHDRKey(L"HDR_MODE", word, L"is no mode word; adds nothing");
    }
  }
  return bits;
}

}  // namespace

// The code here only asks whether this is zero; which bits are set makes no difference to it.
std::uint32_t HDRRenderer::requestedHDRMode = 0;

HDRRenderer::HDRRenderer(const RenderContext& context) : context(context), device(&context.device) {
  device->deviceLost.connect(this, &HDRRenderer::releaseBuffers);
  device->deviceReset.connect(this, &HDRRenderer::createOnDeviceEvent);
  context.services->renderSizeChanged.connect(this, &HDRRenderer::onRenderSizeChanged);
  // Creation is listened for only when there is no device yet. initHDR is still false at this
  // point, so textures wait for configure or setMode.
  if (device->isDeviceCreated()) {
    createBuffers(initHDR);
  } else {
    device->deviceCreated.connect(this, &HDRRenderer::createOnDeviceEvent);
  }
}

HDRRenderer::~HDRRenderer() {
  releaseBuffers();
}

void HDRRenderer::configure(const XMLNode& node) {
  std::wstring text;
  if (readAttribute(node, L"HDR_EFFECT", text)) {
    setEffect(text);
  }
  if (const std::optional<int> value = readHDRInt(node, L"TONEMAPPING")) {
    settings.toneMapping = *value;
  }
  if (readAttribute(node, L"HDR_MODE", text)) {
    std::wistringstream words(text);
    std::vector<std::wstring> items;
    for (std::wstring word; words >> word;) {
      items.push_back(word);
    }
    // Stored without emitting modeChanged; createBuffers announces the mode after it has made the
    // textures. Words that add no bits leave the mode at 0 and ask for nothing.
    mode = hdrModeBits(items);
    if (mode != 0) {
      initHDR = true;
      createBuffers(true);
    }
  }
  // Read after "HDR_MODE", so a 0 here overrides it: createBuffers(false) lets go of the textures
  // just made and sets the mode back to 0.
  if (const std::optional<bool> value = readHDRBool(node, L"INIT_HDR")) {
    initHDR = *value;
    createBuffers(initHDR);
  }
  if (const std::optional<bool> value = readHDRBool(node, L"BLUESHIFT")) {
    settings.blueShift = *value;
  }
  readHDRFloats(node, L"BLOOM_SCALE", {&settings.bloomScale});
  readHDRFloats(node, L"STAR_SCALE", {&settings.starScale});
  readHDRFloats(node, L"MIDDLE_GRAY", {&settings.middleGray});
  readHDRFloats(node, L"LUMINANCE", {&settings.minLuminance, &settings.maxLuminance});
  readHDRFloats(node, L"BRIGHT_PASS", {&settings.brightPassThreshold, &settings.brightPassOffset});
  if (const std::optional<int> value = readHDRInt(node, L"GLARE_TYPE")) {
    settings.glareType = *value;
  }
}

void HDRRenderer::setEffect(const std::wstring& name) {
  hdrEffect.reset(context.effects.getEffect(name));
  // Without an effect the other settings and the textures stay usable, but render answers false
  // until a later name is found.
  if (!hdrEffect) {
    warnHDRKey(L"HDR_EFFECT", name, L"names no effect; HDR draws nothing");
  }
}

// The mode is stored and announced before textures are made, so listeners hear of it even if that
// fails. With setMode(4) and no request, modeChanged carries 4, then createBuffers puts the mode
// back to 0.
bool HDRRenderer::setMode(const std::uint32_t& bits) {
  if (bits != mode) {
    mode = bits;
    modeChanged.emit(bits);
  }
  if (bits == 0) {
    releaseBuffers();
    return true;
  }
  if (!buffers.exist()) {
    createBuffers(true);
  }
  return true;
}

bool HDRRenderer::createBuffers(const bool& create) {
  if (!create) {
    releaseBuffers();
    setMode(0);
    return true;
  }
  // Existing textures are reused whatever their size, so a caller that needs new ones must release
  // the old first.
  if (buffers.exist() && requestedHDRMode != 0) {
    return true;
  }
  // The mode is put to 0 by hand so that the setMode(0) inside createBuffers(false) sees no change
  // and emits nothing. The early returns below therefore leave the mode at 0 without an
  // announcement.
  const std::uint32_t kept = mode;
  mode = 0;
  createBuffers(false);
  IDirect3DDevice9* d3dDevice = device->getDevice();
  if (requestedHDRMode == 0 || !d3dDevice) {
    return false;
  }
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  context.services->getRenderSize(width, height);
  const D3DInitParams* params = device->getInitParams();
  // Falls back to a plain 32-bit format when the device has no init parameters or its display mode
  // names no format.
  const D3DFORMAT sceneFormat = params && params->displayMode.Format != D3DFMT_UNKNOWN
                                    ? params->displayMode.Format
                                    : D3DFMT_X8R8G8B8;
  if (!buffers.create(d3dDevice, width, height, sceneFormat)) {
    return false;
  }
  takeGlarePreset();
  // New textures hold no adapted luminance or after-image, so the next render must not blend with
  // them.
  adaptedOnce = false;
  logLine(globalLog(), LogLevel::Important, LogType::Information, {L"HDR Buffer erstellt!"});
  // The mode is 0 here, so a kept mode that is not 0 counts as a change and is announced again.
  // The textures exist by now, which stops setMode from calling back into createBuffers.
  setMode(kept);
  return true;
}

// The mode is left alone, so it outlasts a device loss and createBuffers can restore it at the
// reset. Calls without textures return before the log line.
void HDRRenderer::releaseBuffers() {
  if (!buffers.exist()) {
    return;
  }
  buffers.freeImages();
  logLine(globalLog(), LogLevel::Important, LogType::Information, {L"HDR Buffer gelöscht!"});
}

void HDRRenderer::createOnDeviceEvent() {
  createBuffers(initHDR);
}

void HDRRenderer::onRenderSizeChanged(RenderServices& /*services*/) {
  if (device->isDeviceCreated()) {
    // Needed because createBuffers would otherwise find the textures of the old size and keep
    // them.
    releaseBuffers();
    createBuffers(initHDR);
  }
}

// An index outside the library leaves the preset taken last in use. The definition is a copy, read
// by render for each picture.
void HDRRenderer::takeGlarePreset() {
  if (settings.glareType >= 0 && static_cast<std::size_t>(settings.glareType) < kHDRGlarePresets) {
    glareDefinition = glareLibrary()[static_cast<std::size_t>(settings.glareType)];
  }
}

void HDRRenderer::setGlareType(std::int32_t value) {
  settings.glareType = value;
  takeGlarePreset();
}

void HDRRenderer::setBloomStarScale(const float& bloom, const float& star) {
  settings.bloomScale = bloom;
  settings.starScale = star;
}

void HDRRenderer::setMinMaxLuminance(const float& minimum, const float& maximum) {
  settings.minLuminance = minimum;
  settings.maxLuminance = maximum;
}

void HDRRenderer::setBrightPassParams(const float& threshold, const float& offset) {
  settings.brightPassThreshold = threshold;
  settings.brightPassOffset = offset;
}

void HDRRenderer::saveAll(const std::wstring& folder) {
  std::wstring prefix;
  if (!folder.empty()) {
    // CreateDirectoryW makes only the last folder of a path, so its parents must exist. The folder
    // is made even when there are no textures to write.
    if (!CreateDirectoryW(folder.c_str(), nullptr)) {
      logLine(globalLog(), LogLevel::Important, LogType::Warning,
              {L" Zelvo::HDRRenderer::saveAll: the folder \"", folder,
               L"\" cannot be made (or exists already); nothing written"});
      return;
    }
    prefix = folder + L"\\";
  }
  if (buffers.exist()) {
    buffers.save(prefix);
  }
}

bool HDRRenderer::render(IDirect3DTexture9* source, IDirect3DSurface9* target, float elapsedSeconds,
                         const Camera* camera) {
  ID3DXEffect* effect = hdrEffect ? hdrEffect->getD3DXEffect() : nullptr;
  if (!buffers.exist() || !source || !effect) {
    return false;
  }
  // NaN counts as no time.
  const float seconds = elapsedSeconds > 0.0f ? std::min(elapsedSeconds, kHDRLongestStep) : 0.0f;
  // The defaults suit a first picture: adaptation 1 takes the measured luminance at once and
  // afterImageKept 0 drops whatever the texture holds.
  HDRFrame frame;
  if (adaptedOnce) {
    // The remaining distance halves each second: 1 s gives a share of 0.5, 0.5 s about 0.29. Two
    // steps of 0.5 s leave 0.707 * 0.707 = 0.5 of it, so the result does not depend on the frame
    // rate.
    frame.adaptation = 1.0f - std::exp2(-seconds / kHDRAdaptationHalfLife);
    const float ratio = std::clamp(glareDefinition.afterImageRatio, 0.0f, 1.0f);
    // With a ratio of 0.5, 1/30 s keeps 0.5 and 1/15 s keeps 0.25. No elapsed time keeps
    // everything, even at ratio 0, as pow(0, 0) is 1. The clamp above stops a ratio over 1 from
    // making the after-image grow.
    frame.afterImageKept = std::pow(ratio, seconds / kHDRAfterImageStep);
  }
  if (camera && glareDefinition.star.rotation) {
    frame.starTurn = hdrViewTurn(*camera);
  }
  // The passes object lives for this one call; what must last until the next picture stays in
  // `buffers`.
  HDRPasses(device->getDevice(), effect, buffers).draw(source, settings, glareDefinition, frame);
  adaptedOnce = true;
  if (target) {
    // The null rectangles copy the whole scene surface onto the whole target.
    device->getDevice()->StretchRect(buffers.scene.surface.get(), nullptr, target, nullptr,
                                     D3DTEXF_NONE);
  }
  return true;
}

}  // namespace Zelvo
