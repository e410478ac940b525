#pragma once
// The one owner of the Direct3D 9 device.
//
// D3DInterface creates the device at engine start, sized to the display mode
// that suits the start parameters best; notices in each main-loop pass
// whether the device was lost and resets it when it can be reset, telling
// every holder of default-pool resources through deviceLost and deviceReset;
// switches display mode and windowed state at run time, optionally waiting
// for the user to confirm and reverting by itself otherwise; and keeps the
// windowed resolution inside the desktop's work area when asked to. It
// answers the "D3D_" console commands. It also keeps, for the whole
// program, a texture manager for general use, the effect manager and the
// sprite renderers every 2D draw goes through.
//
// The program uses the instance of getInstance(). The constructor is open so
// that tests can build an interface of their own around their own window and
// start parameters.

#include <string>

#include <core/ConsoleCommandReceiver.h>
#include <core/Retained.h>
#include <core/sigslot.h>
#include <graphics/D3DInitParams.h>
#include <graphics/DisplayModeList.h>
#include <graphics/TextureContext.h>
#include <platform/d3d9/D3D9.h>

namespace Zelvo {

class D3DXSprite;
class EffectManager;
class MeshManager;
class SpritePair;
class TextureManager;

class D3DInterface : public ConsoleCommandReceiver {
 public:
  static D3DInterface* getInstance();

  D3DInterface();
  ~D3DInterface() override;

  // Creates the main window (when it does not exist yet) and the device in
  // the best display mode for `params`, and shows the window. False, with a
  // message box, when the window, Direct3D or the device cannot be made, or
  // when the adapter offers no display mode at all.
  bool init(D3DInitParams& params);
  // Creates the main window, sized to the best display mode. Before init it
  // takes the engine's device start parameters.
  bool createWindow();
  // The reset sequence: deviceLost, Reset with `params`, window size and
  // style, deviceReset, screenSizeChanged. Answers the stored parameters.
  D3DPRESENT_PARAMETERS* setPresenterParams(const D3DPRESENT_PARAMETERS& params);
  // True when the device can be drawn to. False while it is lost and in the
  // pass that resets it.
  bool TestCooperative();

  IDirect3DDevice9* getDevice() const { return device_.get(); }
  IDirect3DDevice9* const* getDeviceRef() const { return device_.address(); }
  D3DInitParams* getInitParams() const { return params_; }
  D3DPRESENT_PARAMETERS* getPresentParams() const;
  const DisplayModeList& getDisplayModeList() const { return displayModes_; }
  // Of the display mode in use; 0 before there are parameters.
  UINT getScreenWidth() const;
  UINT getScreenHeight() const;
  RECT getScreenRect() const;
  bool isDeviceCreated() const { return created_; }
  // For general use; made with the interface, so never null.
  TextureManager* getTextureManager() const { return textureManager_; }
  // What textures are made with: this interface and the program's file layer.
  TextureContext getTextureContext();
  // The effect registry (a singleton the interface fetches when it is made).
  EffectManager* getEffectManager() const { return effectManager_; }
  // The mesh registry, made empty with the interface; the program's
  // services fill it on deviceCreated (graphics/MeshManager.h).
  MeshManager* getMeshManager() const { return meshManager_; }
  // The renderer every caller draws through (the D3DXSprite of the sprite
  // pair), ready once init has succeeded.
  D3DXSprite* getSprite() const;
  SpritePair* getSpritePair() const { return sprites_; }

  // Counter-clockwise culling becomes clockwise and back; no culling stays.
  // Mirrored passes call it before and after they draw.
  void flipCullMode();

  // Display modes.
  void createDisplayModeList();
  void sortDisplayModeList(int key0, int key1, int key2);
  // The list entry that suits `wanted` best (the largest mode without a
  // wish) within the limits of the parameters in use; null when the list is
  // empty.
  const D3DDISPLAYMODE* getBestDisplayMode(const D3DDISPLAYMODE* wanted) const;
  int findDisplayMode(const D3DDISPLAYMODE& mode) const;
  static std::wstring getDisplayModeText(const D3DDISPLAYMODE& mode, const std::wstring& separator);
  // Applies the best mode for `wanted`. `fullscreen` < 0 keeps the windowed
  // state, 0 is windowed, > 0 full screen. With `confirm` the change waits
  // for confirmDisplayMode and reverts after confirmTimeoutMs. True when a
  // mode was applied; false when nothing changed.
  bool setDisplayMode(const D3DDISPLAYMODE& wanted, int fullscreen, bool confirm);
  void setAutoDegrade(bool autoDegrade, bool apply);
  // Called in every update step: counts a pending confirmation down.
  void updateModeConfirmation();
  // Ends a pending confirmation: true keeps the new mode, false reverts.
  void confirmDisplayMode(bool keep);
  // The engine's window messages: a change of the desktop measures the work
  // area again and may degrade the resolution.
  void onWindowMessage(HWND& hwnd, UINT& message, WPARAM& wParam, LPARAM& lParam);

  // Connects the receiver's onLostDevice and onResetDevice to deviceLost and
  // deviceReset. Its earlier connections to the two go first, so that it is
  // connected once however often it asks (a second start of the device, a
  // texture made again).
  template <class Receiver>
  void followLossAndReset(Receiver* receiver) {
    deviceLost.disconnect(receiver);
    deviceReset.disconnect(receiver);
    deviceLost.connect(receiver, &Receiver::onLostDevice);
    deviceReset.connect(receiver, &Receiver::onResetDevice);
  }

  sigslot::signal0<> deviceLost;   // release default-pool resources now
  sigslot::signal0<> deviceReset;  // after every reset attempt, successful or not
  sigslot::signal0<> deviceCreated;
  sigslot::signal1<const D3DDISPLAYMODE&> displayModeChanged;
  sigslot::signal2<const DWORD&, const DWORD&> screenSizeChanged;  // back buffer
  sigslot::signal0<> resolutionDegraded;
  sigslot::signal0<> modeConfirmAsk;
  sigslot::signal1<const bool&> modeConfirmDone;      // true kept, false reverted
  sigslot::signal1<const float&> modeConfirmSeconds;  // seconds left

 private:
  // The "D3D_" commands (D3DInterfaceCommands.cpp).
  void registerCommands();
  bool failStart(const wchar_t* errorLine, const wchar_t* boxText);
  void releaseInterfaces();
  void chooseVertexProcessing(DWORD& flags);
  void chooseMultisampling();
  void degradeToWorkArea(bool windowed);
  void measureWorkArea();
  void applyWindowFromPresentParams(UINT width, UINT height);
  void revertDisplayMode();
  DisplayModeLimits limits() const;

  DisplayModeList displayModes_;
  Retained<IDirect3D9> direct3D_;
  Retained<IDirect3DDevice9> device_;
  D3DInitParams* params_ = nullptr;
  TextureManager* textureManager_ = nullptr;
  EffectManager* effectManager_ = nullptr;
  MeshManager* meshManager_ = nullptr;
  SpritePair* sprites_ = nullptr;
  bool created_ = false;
  int workAreaWidth_ = 0;
  int workAreaHeight_ = 0;
  bool inSetDisplayMode_ = false;
  D3DDISPLAYMODE requestedMode_{};
};

}  // namespace Zelvo
