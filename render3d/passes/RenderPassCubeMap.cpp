/*
 * Draws the scene around a centre point into the six faces of a cube texture. Render picks the
 * centre from the centre mode, and drawFaces then aims one camera per face and redirects each
 * face's drawing through the render-to-surface helper. What lands on a face comes from the
 * resolved sub-passes, or from this pass's own list when there are none. The sub-passes are looked
 * up by name when a scene graph is set, so they must exist by then. The drawing flag is shared by
 * render and renderInto, and keeps one from starting inside the other.
 */
#include "render3d/passes/RenderPassCubeMap.h"

#include <core/LogLine.h>
#include <core/LogModule.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <graphics/D3DInterface.h>
#include <graphics/TextureCube.h>
#include <graphics/TextureManager.h>
#include <platform/d3dx9/D3DXRenderToSurface.h>
#include <platform/d3dx9/D3DXTexture.h>
#include <render3d/base/PassTargets.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <render3d/view/BaseObjekt.h>

namespace Zelvo {

namespace {

// Where each face camera looks from its centre, +X to -Z.
const D3DXVECTOR3 kCubeFaceDirections[6] = {{1.0f, 0.0f, 0.0f},     {-1.0f, 0.0f, 0.0f},
                                            {0.0f, 1000.0f, 0.01f}, {0.0f, -1000.0f, 0.01f},
                                            {0.0f, 0.0f, 1.0f},     {0.0f, 0.0f, -1.0f}};
// The line the log has always named for the helper.
constexpr int kCubeHelperLine = 205;

}  // namespace

// The depth range has to be read before the face cameras are made, because each camera takes zMin
// and zMax here. A null node still gives six usable cameras with the default range. A 90 degree
// field with aspect 1 makes the six views meet at their edges and cover every direction.
RenderPassCubeMap::RenderPassCubeMap(const XMLNode* node, const RenderContext& context)
    : RenderPass(node, context) {
  if (node) {
    std::wstring cubeName;
    if (readAttribute(*node, L"CUBE_MAP", cubeName) && d3d->getTextureManager()) {
      cubemap.reset(d3d->getTextureManager()->getTextureCube(cubeName));
    }
    if (const XMLNode* names = node->getChild(L"RENDERPASSES")) {
      for (unsigned i = 0; i < names->countProperties(); ++i) {
        passNames.push_back(names->getProperty(i)->getValue());
      }
    }
    readCentre(*node);
    readAttribute(*node, L"Z_MAX", zMax);
    readAttribute(*node, L"Z_MIN", zMin);
    if (const XMLNode* clear = node->getChild(L"CLEAR_PARAMS")) {
      readClearParams(*clear);
    }
  }
  for (std::unique_ptr<LookAtCamera>& face : faceCameras) {
    face = std::make_unique<LookAtCamera>(L"CubeMapCamera", context);
    face->setFOV(90.0, 0.0);
    face->setAspectRatio(1.0f);
    face->setZNearFar(zMin, zMax);
  }
}

// While this pass is in use, each sub-pass holds an activation from it, which must be given back
// before the reference is released. The targets go here because the base destructor can no longer
// reach this class's freeTargets.
RenderPassCubeMap::~RenderPassCubeMap() {
  if (useCount > 0) {
    for (RenderPass* pass : subPasses) {
      pass->deactivate();
    }
  }
  releaseAll(subPasses);
  invalidateTargets();
  cubemap.reset();
}

// The order of the reads sets the precedence: POSITION overrides the mode chosen by OBJEKT, and
// USE_POSITION, read last, overrides both. Without any of the three, the centre stays at the
// camera's eye.
void RenderPassCubeMap::readCentre(const XMLNode& node) {
  if (readAttribute(node, L"OBJEKT", centreText)) {
    centreMode = CENTRE_OBJEKT;
  }
  if (XMLAttribute* position = node.getAttribute(L"POSITION")) {
    centreText = position->getValue();
    centreMode = CENTRE_POSITION;
    readNumbers(node, L"POSITION", axesOf(centrePosition), IfMissing::Keep);
  }
  std::wstring use;
  if (readAttribute(node, L"USE_POSITION", use)) {
    centreMode = use == L"CAMERA"   ? CENTRE_CAMERA
                 : use == L"OBJEKT" ? CENTRE_OBJEKT
                                    : CENTRE_POSITION;
  }
}

void RenderPassCubeMap::readClearParams(const XMLNode& node) {
  if (XMLAttribute* color = node.getAttribute(L"CLEAR_COLOR")) {
    clearColor = color->getHex();
  }
  readAttribute(node, L"CLEAR_STENCIL", clearStencil);
  readAttribute(node, L"CLEAR_ZBUFFER", clearZ);
  // A CLEAR attribute replaces the default depth clear instead of adding to it, so "COLOR STENCIL"
  // leaves the depth buffer uncleared. Words are matched in exact case and unknown ones are
  // ignored. If no word matches, the flags stay 0 and drawFace skips the clear.
  if (XMLAttribute* words = node.getAttribute(L"CLEAR")) {
    clearFlags = 0;
    const XMLValueList list = words->getValueList(L' ');
    for (unsigned i = 0; i < list.size(); ++i) {
      const std::wstring& word = list.get(i)->getValue();
      if (word == L"ZBUFFER") {
        clearFlags |= D3DCLEAR_ZBUFFER;
      } else if (word == L"COLOR") {
        clearFlags |= D3DCLEAR_TARGET;
      } else if (word == L"STENCIL") {
        clearFlags |= D3DCLEAR_STENCIL;
      }
    }
  }
}

void RenderPassCubeMap::setSceneGraph(SceneGraph* graph) {
  RenderPass::setSceneGraph(graph);
  resolveSubPasses();
}

// Walks the sub-pass lists depth first; a pass that is not a cube map ends its branch. If A and B
// name each other and A resolves first, B's list is still empty and A takes B. When B resolves,
// the walk from A finds B, so B skips A.
bool RenderPassCubeMap::drawsThrough(const RenderPass* pass, const RenderPass* target) {
  if (pass == target) {
    return true;
  }
  const auto* cube = dynamic_cast<const RenderPassCubeMap*>(pass);
  if (!cube) {
    return false;
  }
  for (const RenderPass* sub : cube->subPasses) {
    if (drawsThrough(sub, target)) {
      return true;
    }
  }
  return false;
}

// Rebuilds the list from the names, so it can run again for each new scene graph. Old entries give
// back their activation before their reference. The list is emptied before the loop check runs, so
// stale entries cannot take part in it.
void RenderPassCubeMap::resolveSubPasses() {
  const bool active = useCount > 0;
  for (RenderPass* pass : subPasses) {
    if (active) {
      pass->deactivate();
    }
  }
  releaseAll(subPasses);
  for (const std::wstring& name : passNames) {
    RenderPass* pass = context.services ? context.services->getRenderPass(name) : nullptr;
    if (pass == this) {
      logLine(
          globalLog(), LogLevel::Important, LogType::Error,
          {L"RenderPassCubeMap \"", getName(), L"\": RENDERPASSES names the pass itself; skipped"});
      continue;
    }
    // A name that finds no pass is dropped without a log line; setting the scene graph again
    // retries it.
    if (!pass) {
      continue;
    }
    if (drawsThrough(pass, this)) {
      logLine(globalLog(), LogLevel::Important, LogType::Error,
              {L"RenderPassCubeMap \"", getName(), L"\": RENDERPASSES names \"", name,
               L"\", which draws this pass; skipped"});
      continue;
    }
    // Each entry owns one reference and, while this pass is in use, one activation. A name listed
    // twice therefore gets two of each and is drawn twice per face.
    pass->retain();
    subPasses.push_back(pass);
    if (active) {
      pass->activate();
    }
  }
}

void RenderPassCubeMap::setRenderParams(const RenderPassParams& value) {
  params = value;
  for (RenderPass* pass : subPasses) {
    pass->setRenderParams(value);
  }
}

void RenderPassCubeMap::onActiveChanged(const bool& active) {
  for (RenderPass* pass : subPasses) {
    if (active) {
      pass->activate();
    } else {
      pass->deactivate();
    }
  }
}

bool RenderPassCubeMap::makeTargets() {
  if (!cubemap) {
    return false;
  }
  const UINT size = cubemap->getSize();
  IDirect3DDevice9* device = d3d->getDevice();
  if (!createSurfaceHelper(device, size, size, cubemap->getFormat(), renderToSurface,
                           L"Zelvo::RenderPassCubeMap::createRenderToTexture", kCubeHelperLine,
                           L"D3DXCreateRenderToSurface(d3d,texSize,texSize, m_cubemap->getFormat() "
                           L",true,D3DFMT_D24X8,&m_render2surface)")) {
    return false;
  }
  // The viewport and the recorded size and format describe the same faces as the helper, so they
  // are set only once the helper exists.
  faceViewport = squareViewport(device, size);
  lastSize = static_cast<std::int32_t>(size);
  lastFormat = cubemap->getFormat();
  return true;
}

void RenderPassCubeMap::freeTargets() {
  renderToSurface.reset();
}

void RenderPassCubeMap::render(Camera* camera) {
  // A cube map reached again through its own sub-passes draws nothing the
  // second time, so that passes naming each other end.
  if (useCount == 0 || !sceneGraph || !cubemap || !areTargetsReady() || !camera || drawing) {
    return;
  }
  drawing = true;
  IDirect3DCubeTexture9* own = cubemap->getD3DCubeTexture();
  if (centreMode == CENTRE_CAMERA) {
    D3DXVECTOR3 eye;
    camera->getEyePosition(eye);
    drawFaces(eye, own);
  } else if (centreMode == CENTRE_POSITION) {
    drawFaces(centrePosition, own);
  } else {
    std::vector<BaseObjekt*> list;
    sceneGraph->getRenderList(camera, list, nullptr, true);
    // Names need not be unique: every match draws all six faces again into the same cube, over
    // what the match before it left there.
    for (BaseObjekt* object : list) {
      if (object->getName() == centreText) {
        drawFaces(object->getBoundingBox().getPoint(D3DXVECTOR3(0.5f, 0.5f, 0.5f)), own);
      }
    }
  }
  drawing = false;
}

// The target replaces only the pass's own texture as destination. The helper is still sized from
// that texture, so without it the targets are never ready and this returns false. True means the
// drawing was attempted, since drawFaces reports no failure for single faces.
bool RenderPassCubeMap::renderInto(const D3DXVECTOR3& centre, IDirect3DCubeTexture9* target) {
  if (useCount == 0 || !sceneGraph || !areTargetsReady() || !target || drawing) {
    return false;
  }
  drawing = true;
  drawFaces(centre, target);
  drawing = false;
  return true;
}

void RenderPassCubeMap::drawFaces(const D3DXVECTOR3& centre, IDirect3DCubeTexture9* cube) {
  for (int face = 0; face < 6; ++face) {
    faceCameras[static_cast<std::size_t>(face)]->setPosition(centre);
    // The look-at point is the centre plus the face direction. For up and down the direction is
    // (0, 1000, 0.01) or its mirror in y, slightly off vertical, because a view exactly parallel
    // to a vertical up vector has no defined orientation.
    faceCameras[static_cast<std::size_t>(face)]->setLookAt(centre + kCubeFaceDirections[face]);
  }
  IDirect3DDevice9* device = d3d->getDevice();
  // The helper opens a scene of its own and Direct3D 9 does not nest scenes, so the caller's scene
  // is closed here. The loop leaves by break, not return, so the scene is reopened below even when
  // a face fails.
  device->EndScene();
  for (int face = 0; face < 6; ++face) {
    Retained<IDirect3DSurface9> surface;
    if (!cube ||
        FAILED(cube->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face), 0, surface.out()))) {
      break;
    }
    const bool begun = SUCCEEDED(renderToSurface->BeginScene(surface.get(), &faceViewport));
    if (begun) {
      drawFace(face);
      renderToSurface->EndScene(D3DX_FILTER_NONE);
    }
    if (!begun) {
      break;
    }
  }
  device->BeginScene();
}

void RenderPassCubeMap::drawFace(int face) {
  if (clearFlags != 0) {
    d3d->getDevice()->Clear(0, nullptr, clearFlags, clearColor, clearZ, clearStencil);
  }
  LookAtCamera* faceCamera = faceCameras[static_cast<std::size_t>(face)].get();
  // Sub-passes replace the pass's own list entirely. They run in the order of their names in the
  // node, all into the same face, so later ones draw over earlier ones.
  if (subPasses.empty()) {
    RenderPass::render(faceCamera);
    return;
  }
  for (RenderPass* pass : subPasses) {
    pass->render(faceCamera);
  }
}

}  // namespace Zelvo
