#pragma once
// The common part of the program's textures (Texture2D, Texture3D,
// TextureCube): a named, reference-counted object around one Direct3D
// texture that remembers how it was made, so that it can make the object
// again after the device was reset.
//
// Only textures in the default pool lose their Direct3D object with the
// device. Such a texture connects itself to the device interface's
// deviceLost and deviceReset when a creation succeeds: on deviceLost it
// releases the object and emits textureReleased, on deviceReset it makes the
// object again the way it was first made and emits textureRestored (also when
// that failed). Whoever derives objects from the Direct3D texture (a render
// target's surface) drops them on the first signal and fetches them again on
// the second. Textures in the other pools never connect and are never made
// again.

#include <string>
#include <vector>

#include <core/NamedObject.h>
#include <core/Retained.h>
#include <core/XMLNode.h>
#include <core/sigslot.h>
#include <graphics/TextureContext.h>
#include <platform/d3d9/D3D9.h>

namespace Zelvo {

class BaseTexture : public NamedObject {
 public:
  // How a texture is made again after a reset.
  enum CreationKind : int {
    kNotRestored = 0,
    kFromNode = 1,        // its definition node
    kPart = 3,            // a part of another texture
    kFromParameters = 4,  // size, levels, usage, format and pool
    kFromFile = 8,        // an image file path
  };

  // Made on the context's device, reading files through its file layer.
  explicit BaseTexture(const TextureContext& context) : context_(context) {}
  // The context, the name, the remembered origin and the filter settings;
  // the copy's signals have no receivers and the copy is not connected to
  // the device.
  BaseTexture(const BaseTexture& other);
  BaseTexture& operator=(const BaseTexture&) = delete;
  ~BaseTexture() override = default;

  // A new texture of the same class with one reference, copied from this
  // one; with a replacement of the right kind the copy holds it instead of
  // the shared Direct3D object.
  virtual BaseTexture* clone(IDirect3DBaseTexture9* replacement) = 0;
  virtual void onLostDevice() {}
  virtual void onResetDevice() {}
  virtual IDirect3DBaseTexture9* getD3DBaseTexture() = 0;
  // Each class answers its own kind; the other two getters answer null.
  virtual IDirect3DCubeTexture9* getD3DCubeTexture() = 0;
  virtual IDirect3DVolumeTexture9* getD3DVolumeTexture() = 0;
  virtual IDirect3DTexture9* getD3DTexture2D() = 0;

  const TextureContext& getContext() const { return context_; }
  bool isCreated() const { return created_; }
  int getCreationKind() const { return creationKind_; }
  const std::wstring& getFileName() const { return fileName_; }

  // "FILTER_DEFAULT" when present; the free texts of the first
  // "APPLY_FILTER" and "DONT_APPLY_FILTER" children are appended to the two
  // name lists. They travel with the texture for the renderers' use.
  void readFilterSettings(const XMLNode& node);
  void clearFilterSettings();
  bool getFilterDefault() const { return filterDefault_; }
  const std::vector<std::wstring>& getApplyFilterNames() const { return applyFilterNames_; }
  const std::vector<std::wstring>& getDontApplyFilterNames() const { return dontApplyFilterNames_; }

  sigslot::signal1<BaseTexture*> textureReleased;
  sigslot::signal1<BaseTexture*> textureRestored;

 protected:
  // The device the texture is made on: the context's, null before the device
  // interface created one.
  IDirect3DDevice9* device() const;

  // The last step of every successful creation. A default-pool texture not
  // being restored remembers `kind` (and the definition, when given) and is
  // connected to deviceLost and deviceReset exactly once, at the end of both
  // lists. Answers whether it subscribed.
  bool subscribe(D3DPOOL pool, CreationKind kind, const XMLNode* definition);
  void unsubscribe();

  // Answers whether the Direct3DX creation that wrote `object` succeeded:
  // then the texture is created, otherwise `object` is null.
  template <class Object>
  bool adoptCreation(HRESULT result, Retained<Object>& object) {
    if (FAILED(result)) {
      object.reset();
      return false;
    }
    created_ = true;
    return true;
  }

  // createFromNode's common start: the filter settings, then, when the
  // definition has them, its "NAME" and its "FILE_INFO" (read as Info).
  template <class Info>
  void readDefinition(const XMLNode& node, Info& info) {
    readFilterSettings(node);
    if (const XMLAttribute* name = node.getAttribute(L"NAME")) {
      rename(name->getValue());
    }
    if (const XMLNode* child = node.getChild(L"FILE_INFO")) {
      info = Info(*child);
    }
  }

  // clone's common part: the copy holds `replacement` instead of the shared
  // object when it is a texture of the same `kind`; anything else would be
  // used as something it is not.
  template <class Object>
  static void takeReplacement(Retained<Object>& object, IDirect3DBaseTexture9* replacement,
                              D3DRESOURCETYPE kind) {
    if (!replacement || replacement->GetType() != kind) {
      return;
    }
    object.reset(static_cast<Object*>(replacement));
  }

  // onLostDevice's common part: the object is released, the texture stays
  // created and waits for the reset.
  template <class Object>
  void loseObject(Retained<Object>& object) {
    object.reset();
    lost_ = true;
    textureReleased.emit(this);
  }
  // onResetDevice's bracket: beginRestore answers false (and nothing is done)
  // unless the texture lost its object; endRestore announces the result.
  bool beginRestore();
  void endRestore();

  // The name without a rename signal or log line.
  void assignName(const std::wstring& name);

  TextureContext context_;
  std::wstring fileName_;
  bool created_ = false;
  bool noRestore_ = false;
  CreationKind creationKind_ = kNotRestored;
  XMLNode definition_;
  std::vector<std::wstring> applyFilterNames_;
  std::vector<std::wstring> dontApplyFilterNames_;
  bool filterDefault_ = true;
  bool lost_ = false;
};

}  // namespace Zelvo
