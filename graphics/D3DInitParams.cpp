/*
 * Moves the device's start parameters between the fields and a tree of XML nodes. load() passes
 * the child nodes it finds to a reader for each group, and save() appends child nodes of the same
 * names through the matching writers. Both sides have to agree on attribute names and value forms,
 * so a change to one usually needs the same change in the other. save() does not look for existing
 * children, so saving twice into one node leaves two sets.
 */
#include "graphics/D3DInitParams.h"

#include <core/LogModule.h>
#include <core/LogScope.h>
#include <core/Window.h>
#include <core/XMLNodeReading.h>
#include <graphics/FormatNames.h>

namespace Zelvo {
namespace {

// Node values: integers in decimal, booleans as 1 or 0, formats by name.
// Unsigned fields go through their 32-bit pattern, so 0xFFFFFFFF is -1 in
// the file and D3DPRESENT_INTERVAL_IMMEDIATE is -2147483648.

template <class Enum>
void readEnum(const XMLNode& node, const wchar_t* key, Enum& field) {
  // An enum field cannot bind to the integer reference the reader fills, so the value goes through
  // bits. The field is left alone when the read fails.
  std::uint32_t bits = 0;
  if (readSignedAttribute(node, key, bits)) {
    field = static_cast<Enum>(bits);
  }
}

void readFormat(const XMLNode& node, const wchar_t* key, D3DFORMAT& field) {
  std::wstring name;
  if (readAttribute(node, key, name)) {
    field = getFormatFromString(name);
  }
}

template <class Field>
void writeInt(XMLNode& node, const wchar_t* key, Field value) {
  node.addAttribute(new XMLAttribute(key, static_cast<int>(static_cast<std::uint32_t>(value))));
}

void writeBool(XMLNode& node, const wchar_t* key, bool value) {
  node.addAttribute(new XMLAttribute(key, value));
}

void writeFormat(XMLNode& node, const wchar_t* key, D3DFORMAT format) {
  node.addAttribute(new XMLAttribute(key, getFormatString(format)));
}

XMLNode& appendChild(XMLNode& parent, const wchar_t* name) {
  // Nothing here deletes the child after addChild(). The returned reference lets the caller fill
  // it while it already hangs in the tree.
  auto* child = new XMLNode(name);
  parent.addChild(child);
  return *child;
}

void readDisplayMode(const XMLNode& node, D3DDISPLAYMODE& mode) {
  // Reset first, so values from an earlier mode do not mix with the new ones: a node without
  // FORMAT ends with D3DFMT_UNKNOWN.
  mode = {};
  readSignedAttribute(node, L"RES_X", mode.Width);
  readSignedAttribute(node, L"RES_Y", mode.Height);
  readFormat(node, L"FORMAT", mode.Format);
  readSignedAttribute(node, L"REFRESH_RATE", mode.RefreshRate);
}

// Everything that was there before is dropped, the constructor's defaults
// included; the presentation flags are never read back.
void readPresentParams(const XMLNode& node, D3DPRESENT_PARAMETERS& params) {
  // Zero is FALSE for Windowed, so a node without FULLSCREEN gives full-screen parameters,
  // although the constructor starts windowed.
  params = {};
  if (const XMLNode* depth = node.getChild(L"AUTO_DEPTH_STENCIL")) {
    readBOOLAttribute(*depth, L"ENABLE", params.EnableAutoDepthStencil);
    readFormat(*depth, L"FORMAT", params.AutoDepthStencilFormat);
  }
  if (const XMLAttribute* fullscreen = node.getAttribute(L"FULLSCREEN")) {
    params.Windowed = fullscreen->getBool() ? FALSE : TRUE;
  }
  readSignedAttribute(node, L"BACKBUFFER_COUNT", params.BackBufferCount);
  readSignedAttribute(node, L"PRESENTATION_INTERVAL", params.PresentationInterval);
  readEnum(node, L"SWAP_EFFECT", params.SwapEffect);
  if (const XMLNode* multisample = node.getChild(L"MULTISAMPLE")) {
    // The type is the real request. The quality read below lasts until
    // D3DInterface::chooseMultisampling() replaces it with what the device supports.
    readEnum(*multisample, L"TYPE", params.MultiSampleType);
    readSignedAttribute(*multisample, L"QUALITY", params.MultiSampleQuality);
  }
}

void writeDisplayMode(XMLNode& node, const D3DDISPLAYMODE& mode) {
  writeInt(node, L"RES_X", mode.Width);
  writeInt(node, L"RES_Y", mode.Height);
  writeFormat(node, L"FORMAT", mode.Format);
  writeInt(node, L"REFRESH_RATE", mode.RefreshRate);
}

// Back buffer size and format, refresh rate and window handle are not written, because
// D3DInterface::init() sets them from the display mode and the window at each start.
void writePresentParams(XMLNode& node, const D3DPRESENT_PARAMETERS& params) {
  writeBool(node, L"FULLSCREEN", !params.Windowed);
  writeInt(node, L"BACKBUFFER_COUNT", params.BackBufferCount);
  writeInt(node, L"SWAP_EFFECT", params.SwapEffect);
  writeInt(node, L"PRESENTATION_INTERVAL", params.PresentationInterval);
  writeInt(node, L"FLAGS", params.Flags);
  XMLNode& depth = appendChild(node, L"AUTO_DEPTH_STENCIL");
  writeBool(depth, L"ENABLE", params.EnableAutoDepthStencil != FALSE);
  writeFormat(depth, L"FORMAT", params.AutoDepthStencilFormat);
  XMLNode& multisample = appendChild(node, L"MULTISAMPLE");
  writeInt(multisample, L"TYPE", params.MultiSampleType);
  writeInt(multisample, L"QUALITY", params.MultiSampleQuality);
}

}  // namespace

// The other presentation fields stay zero from their initializer; the back buffer's size and
// format are filled in by D3DInterface::init().
D3DInitParams::D3DInitParams(Window* mainWindow) : window(mainWindow) {
  presentParams.BackBufferCount = 1;
  presentParams.SwapEffect = D3DSWAPEFFECT_DISCARD;
  presentParams.Windowed = TRUE;
  presentParams.EnableAutoDepthStencil = TRUE;
  presentParams.AutoDepthStencilFormat = D3DFMT_D24S8;
  presentParams.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
}

bool D3DInitParams::load(XMLNode* node) {
  LogScope scope(globalLog(), L"Zelvo::D3DInitParams::load");
  // No node counts as nothing to read: the current values stand and the load succeeds.
  if (!node) {
    return true;
  }
  if (XMLNode* windowNode = node->getChild(L"WINDOW"); windowNode && window) {
    window->load(windowNode);
  }
  if (const XMLNode* modeNode = node->getChild(L"DISP_MODE")) {
    readDisplayMode(*modeNode, displayMode);
  }
  if (const XMLNode* presentNode = node->getChild(L"PRESENTER_PARAMS")) {
    readPresentParams(*presentNode, presentParams);
  }
  // Unlike the two groups above, these fields are not reset before reading.
  if (XMLNode* misc = node->getChild(L"MISC")) {
    readSignedAttribute(*misc, L"MIN_RES_X", minResX);
    readSignedAttribute(*misc, L"MIN_RES_Y", minResY);
    readSignedAttribute(*misc, L"MAX_RES_X", maxResX);
    readSignedAttribute(*misc, L"MAX_RES_Y", maxResY);
    if (XMLAttribute* flags = misc->getAttribute(L"AUTO_DEGRADE")) {
      const XMLValueList values = flags->getValueList(L' ');
      if (values.size() >= 1) {
        // A single value sets both flags and a second one overrides the apply flag: "1" gives true
        // and true, "1 0" gives true and false. An empty list changes neither.
        autoDegrade = autoDegradeApply = values.get(0)->getBool();
      }
      if (values.size() >= 2) {
        autoDegradeApply = values.get(1)->getBool();
      }
    }
  }
  return true;
}

bool D3DInitParams::save(XMLNode* node) {
  LogScope scope(globalLog(), L"Zelvo::D3DInitParams::save");
  if (!node) {
    return true;
  }
  // Appended even without a window, so the saved tree has the same four children either way.
  XMLNode& windowNode = appendChild(*node, L"WINDOW");
  if (window) {
    window->save(&windowNode);
  }
  // During a pending change the current fields already hold the unconfirmed values. Mode and
  // presentation parameters must come from the same set, so both calls test the same flag.
  writeDisplayMode(appendChild(*node, L"DISP_MODE"),
                   confirmPending ? savedDisplayMode : displayMode);
  writePresentParams(appendChild(*node, L"PRESENTER_PARAMS"),
                     confirmPending ? savedPresentParams : presentParams);
  XMLNode& misc = appendChild(*node, L"MISC");
  writeInt(misc, L"MIN_RES_X", minResX);
  writeInt(misc, L"MIN_RES_Y", minResY);
  writeInt(misc, L"MAX_RES_X", maxResX);
  writeInt(misc, L"MAX_RES_Y", maxResY);
  // One attribute holds both flags, split by the blank that load() separates at. The std::wstring
  // comes first because two string literals cannot be joined with +.
  misc.addAttribute(new XMLAttribute(L"AUTO_DEGRADE", std::wstring(autoDegrade ? L"1" : L"0") +
                                                          (autoDegradeApply ? L" 1" : L" 0")));
  return true;
}

}  // namespace Zelvo
