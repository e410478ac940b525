/*
 * Sends display settings through an XML tree and back, and checks what is written, what is read
 * and what stays untouched. Most tests start from the fixture's default settings, change fields or
 * parse a small document, then call save or load and compare fields or attribute values. An
 * element that is present resets its whole group before it is read, while an absent one leaves the
 * group alone. The window's size travels through the window object the settings were built with,
 * so the round trip needs a second window to prove anything.
 */
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include <core/Window.h>
#include <core/XMLNode.h>
#include <graphics/D3DInitParams.h>

namespace {

using Zelvo::D3DInitParams;
using Zelvo::XMLNode;

// The value of `key` in the element at `path` ("PRESENTER_PARAMS/MULTISAMPLE").
std::wstring valueAt(const XMLNode& root, const std::wstring& path, const std::wstring& key) {
  const XMLNode* node = &root;
  std::size_t start = 0;
  while (node && start <= path.size()) {
    const std::size_t slash = path.find(L'/', start);
    // For the last name `slash` is npos, and npos - start is still larger than what remains, so
    // substr takes the rest of the path. A name that is not found gives null and ends the loop.
    node = node->getChild(path.substr(start, slash - start));
    if (slash == std::wstring::npos) {
      break;
    }
    start = slash + 1;
  }
  const Zelvo::XMLAttribute* attribute = node ? node->getAttribute(key) : nullptr;
  // The marker keeps an absent attribute apart from one that is present but empty.
  return attribute ? attribute->getValue() : L"<missing>";
}

XMLNode parse(const std::wstring& text) {
  XMLNode node;
  // EXPECT rather than ASSERT, because ASSERT may only be used in functions that return nothing.
  EXPECT_TRUE(node.load(text, 1));
  return node;
}

class InitParams : public ::testing::Test {
 protected:
  // Declared before `params`, which takes its address: members are built in this order and
  // destroyed in reverse.
  Zelvo::Window window;
  D3DInitParams params{&window};
};

TEST_F(InitParams, SaveWritesEveryFieldAndLoadReadsItBack) {
  // Width, height, refresh rate, format.
  params.displayMode = {1024, 768, 85, D3DFMT_R5G6B5};
  D3DPRESENT_PARAMETERS& present = params.presentParams;
  present.Windowed = FALSE;
  present.BackBufferCount = 2;
  present.SwapEffect = D3DSWAPEFFECT_FLIP;
  present.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
  present.AutoDepthStencilFormat = D3DFMT_D16;
  present.MultiSampleType = D3DMULTISAMPLE_4_SAMPLES;
  present.MultiSampleQuality = 3;
  params.minResX = 640;
  params.minResY = 480;
  params.maxResY = 1200;
  params.autoDegrade = true;
  window.setSize(1024, 768, false);

  XMLNode saved(L"D3DINITPARAMS");
  ASSERT_TRUE(params.save(&saved));
  std::vector<std::wstring> order;
  for (unsigned int i = 0; i < saved.countChildren(L""); ++i) {
    order.push_back(saved.getChild(L"", static_cast<int>(i))->name);
  }
  // Comparing the whole list also shows that no further element was written.
  EXPECT_EQ(order,
            (std::vector<std::wstring>{L"WINDOW", L"DISP_MODE", L"PRESENTER_PARAMS", L"MISC"}));

  struct Written {
    const wchar_t* path;
    const wchar_t* key;
    const wchar_t* value;
  };
  // FULLSCREEN is the opposite of Windowed. Unsigned values are written as signed 32-bit numbers:
  // the default interval 0x80000000 appears as -2147483648 and the unlimited maximum 0xFFFFFFFF as
  // -1. AUTO_DEGRADE holds two flags, first whether to degrade, then whether to apply it.
  const std::vector<Written> written = {
      {L"WINDOW", L"SIZE_X", L"1024"},
      {L"DISP_MODE", L"RES_Y", L"768"},
      {L"DISP_MODE", L"FORMAT", L"D3DFMT_R5G6B5"},
      {L"DISP_MODE", L"REFRESH_RATE", L"85"},
      {L"PRESENTER_PARAMS", L"FULLSCREEN", L"1"},
      {L"PRESENTER_PARAMS", L"SWAP_EFFECT", L"2"},
      {L"PRESENTER_PARAMS", L"PRESENTATION_INTERVAL", L"-2147483648"},
      {L"PRESENTER_PARAMS", L"FLAGS", L"1"},
      {L"PRESENTER_PARAMS/AUTO_DEPTH_STENCIL", L"ENABLE", L"1"},
      {L"PRESENTER_PARAMS/AUTO_DEPTH_STENCIL", L"FORMAT", L"D3DFMT_D16"},
      {L"PRESENTER_PARAMS/MULTISAMPLE", L"TYPE", L"4"},
      {L"MISC", L"MIN_RES_X", L"640"},
      {L"MISC", L"MAX_RES_X", L"-1"},
      {L"MISC", L"MAX_RES_Y", L"1200"},
      {L"MISC", L"AUTO_DEGRADE", L"1 0"},
  };
  for (const Written& w : written) {
    EXPECT_EQ(valueAt(saved, w.path, w.key), w.value) << w.path << L" " << w.key;
  }

  // A window of its own, so that a size found there can only have come from the XML.
  Zelvo::Window otherWindow;
  D3DInitParams loaded(&otherWindow);
  ASSERT_TRUE(loaded.load(&saved));
  // Comparing bytes works for this struct, as its four fields of four bytes leave no gaps.
  EXPECT_EQ(std::memcmp(&loaded.displayMode, &params.displayMode, sizeof(D3DDISPLAYMODE)), 0);
  D3DPRESENT_PARAMETERS expected = present;
  expected.Flags = 0;  // written for the reader's information, never read back
  // Field by field: the bytes between the fields are nobody's.
  const auto fields = [](const D3DPRESENT_PARAMETERS& p) {
    // The tuple holds references, so the fields are compared in place and nothing is copied.
    return std::tie(p.BackBufferWidth, p.BackBufferHeight, p.BackBufferFormat, p.BackBufferCount,
                    p.MultiSampleType, p.MultiSampleQuality, p.SwapEffect, p.hDeviceWindow,
                    p.Windowed, p.EnableAutoDepthStencil, p.AutoDepthStencilFormat, p.Flags,
                    p.FullScreen_RefreshRateInHz, p.PresentationInterval);
  };
  EXPECT_TRUE(fields(loaded.presentParams) == fields(expected));
  EXPECT_EQ(loaded.minResX, 640u);
  EXPECT_EQ(loaded.minResY, 480u);
  // The written -1 has to come back as the full unsigned range.
  EXPECT_EQ(loaded.maxResX, 0xFFFFFFFFu);
  EXPECT_EQ(loaded.maxResY, 1200u);
  EXPECT_TRUE(loaded.autoDegrade);
  EXPECT_FALSE(loaded.autoDegradeApply);
  XMLNode again(L"D3DINITPARAMS");
  // The loaded settings are saved once more, to read the window's size from the new tree.
  loaded.save(&again);
  EXPECT_EQ(valueAt(again, L"WINDOW", L"SIZE_Y"), L"768") << "the window's size went through";
}

TEST_F(InitParams, PresenterParamsWithOnlyFullscreenDropEveryDefault) {
  XMLNode node = parse(
      L"<D3DINITPARAMS><DISP_MODE RES_X=\"800\" FORMAT=\"X8R8G8B8\"/>"
      L"<PRESENTER_PARAMS FULLSCREEN=\"1\"/></D3DINITPARAMS>");
  ASSERT_TRUE(params.load(&node));
  const D3DPRESENT_PARAMETERS& present = params.presentParams;
  EXPECT_EQ(present.Windowed, FALSE);
  EXPECT_EQ(present.BackBufferCount, 0u);
  // The constructor's default is D3DSWAPEFFECT_DISCARD; a 0 here shows that the group was cleared
  // before its attributes were read.
  EXPECT_EQ(present.SwapEffect, 0u);
  EXPECT_EQ(present.EnableAutoDepthStencil, FALSE);
  EXPECT_EQ(present.AutoDepthStencilFormat, D3DFMT_UNKNOWN);
  EXPECT_EQ(present.PresentationInterval, 0u);
  // A present element starts from nothing: what it leaves out is 0.
  EXPECT_EQ(params.displayMode.Width, 800u);
  EXPECT_EQ(params.displayMode.Height, 0u);
  EXPECT_EQ(params.displayMode.Format, D3DFMT_X8R8G8B8) << "the bare format name";
  // Absent elements keep what was there.
  EXPECT_EQ(params.maxResX, 0xFFFFFFFFu);
}

TEST_F(InitParams, AbsentElementsKeepTheDefaults) {
  XMLNode node = parse(L"<D3DINITPARAMS/>");
  // An element without children is still a successful load.
  ASSERT_TRUE(params.load(&node));
  EXPECT_EQ(params.presentParams.BackBufferCount, 1u);
  EXPECT_EQ(params.presentParams.SwapEffect, D3DSWAPEFFECT_DISCARD);
  EXPECT_EQ(params.presentParams.Windowed, TRUE);
  EXPECT_EQ(params.presentParams.EnableAutoDepthStencil, TRUE);
  EXPECT_EQ(params.presentParams.AutoDepthStencilFormat, D3DFMT_D24S8);
  EXPECT_EQ(params.presentParams.PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
  EXPECT_EQ(params.confirmTimeoutMs, 10000u);
}

TEST_F(InitParams, AutoDegradeReadsOneOrTwoFlags) {
  struct Case {
    const wchar_t* value;
    bool autoDegrade;
    bool apply;
  };
  // A single flag counts for both fields, so "1" sets the second as well. With two flags each
  // field takes its own, and an empty value leaves both false.
  const std::vector<Case> cases = {
      {L"1", true, true},   {L"1 0", true, false}, {L"0 1", false, true},
      {L"0", false, false}, {L"", false, false},
  };
  for (const Case& c : cases) {
    D3DInitParams fresh(&window);
    // Both start at false, so a true below can only come from the attribute.
    fresh.autoDegrade = fresh.autoDegradeApply = false;
    XMLNode node = parse(std::wstring(L"<D3DINITPARAMS><MISC AUTO_DEGRADE=\"") + c.value +
                         L"\"/></D3DINITPARAMS>");
    fresh.load(&node);
    EXPECT_EQ(fresh.autoDegrade, c.autoDegrade) << c.value;
    EXPECT_EQ(fresh.autoDegradeApply, c.apply) << c.value;
  }
}

// While a new mode waits for confirmation, save writes the saved copies instead of the current
// fields, so an unconfirmed mode does not reach the file.
TEST_F(InitParams, PendingConfirmationSavesTheModeFromBefore) {
  params.displayMode = {1280, 1024, 60, D3DFMT_X8R8G8B8};
  params.presentParams.Windowed = FALSE;
  params.savedDisplayMode = {800, 600, 75, D3DFMT_R5G6B5};
  // Copied first and then changed in one field, so FULLSCREEN alone tells which of the two structs
  // was written.
  params.savedPresentParams = params.presentParams;
  params.savedPresentParams.Windowed = TRUE;
  params.confirmPending = true;
  XMLNode saved(L"D3DINITPARAMS");
  params.save(&saved);
  EXPECT_EQ(valueAt(saved, L"DISP_MODE", L"RES_X"), L"800");
  EXPECT_EQ(valueAt(saved, L"DISP_MODE", L"FORMAT"), L"D3DFMT_R5G6B5");
  EXPECT_EQ(valueAt(saved, L"PRESENTER_PARAMS", L"FULLSCREEN"), L"0");

  // Nothing else changes, so the different width below comes from this flag alone.
  params.confirmPending = false;
  XMLNode confirmed(L"D3DINITPARAMS");
  params.save(&confirmed);
  EXPECT_EQ(valueAt(confirmed, L"DISP_MODE", L"RES_X"), L"1280");
}

}  // namespace
