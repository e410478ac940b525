// A whole frame at 1024 x 768 on the program's device: the test world with
// its water and sky (WaterSkyScene.h), then 50 post workers walking on its
// lawn (WorkerCrowd.h), each advanced by a sixtieth of a second, posed,
// skinned on the CPU and drawn lit, all seen by the scene's camera.
//
// Beside it Mesa's llvmpipe draws the same scene (LlvmpipeWaterSky.h: the
// test world, the sky's three elements, the lake) and the same workers:
// each posed as ours poses it (its controller's pose applied to the mesh's
// frames under its world matrix), skinned on the CPU by the same skin
// information into vertices handed over fresh every frame, and drawn lit
// by the same sun with its materials' colours. The peer's workers keep the
// pose of our last frame (their clocks do not advance) and draw without
// the workers' effect: the light, highlight and colours are set once.
//
// Counters as benchmarks/support/SideBySide.h; "OneCore" gives both one
// thread, "AllCores" every processor the process may use. Run with
// --benchmark_repetitions=5 and read the medians: the machine is shared.

#include <cstdint>
#include <memory>
#include <omp.h>
#include <vector>

#include <benchmark/benchmark.h>

#include <benchmarks/LlvmpipeWaterSky.h>
#include <benchmarks/WorkerCrowd.h>
#include <benchmarks/support/LlvmpipeContext.h>
#include <benchmarks/support/LlvmpipeMesh.h>
#include <benchmarks/support/SideBySide.h>
#include <graphics/AniMesh.h>
#include <platform/d3dx9/D3DXSkinInfo.h>

namespace {

constexpr int kFrames = 5;

// The camera of both and a sun, as the scene drawer or the workers set it.
benchmark_support::LitScene litScene(const water_sky::WaterSkyScene& scene,
                                     const D3DXVECTOR3& toLight, float specularAmount) {
  const graphics_test::SceneDrawer::Camera view = scene.camera();
  benchmark_support::LitScene lit{};
  D3DXMatrixMultiply(&lit.viewProjection, &view.view, &view.projection);
  D3DXVec3Normalize(&lit.toLight, &toLight);
  lit.diffuse = D3DXCOLOR(1.0f, 0.96f, 0.88f, 1.0f);
  lit.ambient = D3DXCOLOR(0.35f, 0.38f, 0.45f, 1.0f);
  lit.eye = view.eye;
  lit.specularPower = 24.0f;
  lit.specularAmount = specularAmount;
  return lit;
}

// Every skinned container of the frames from `frame` on.
void skinnedContainers(const D3DXFRAME* frame, std::vector<Zelvo::MeshContainer*>& found) {
  for (; frame; frame = frame->pFrameSibling) {
    for (D3DXMESHCONTAINER* c = frame->pMeshContainer; c; c = c->pNextMeshContainer) {
      if (c->pSkinInfo && c->MeshData.pMesh) {
        found.push_back(static_cast<Zelvo::MeshContainer*>(c));
      }
    }
    skinnedContainers(frame->pFrameFirstChild, found);
  }
}

// The workers through llvmpipe: a mesh per worker and skinned container,
// its vertices skinned anew for every frame.
class LlvmpipeWorkers {
 public:
  LlvmpipeWorkers(benchmark_support::LlvmpipeContext& context,
                  const worker_crowd::WorkerCrowd& crowd, const benchmark_support::LitScene& lit)
      : crowd_(crowd), lit_(lit) {
    Zelvo::AniMesh& mesh = *crowd.workers().front()->getAniMesh();
    skinnedContainers(mesh.m_rootFrame, containers_);
    for (std::size_t w = 0; w < crowd.workers().size(); ++w) {
      for (Zelvo::MeshContainer* container : containers_) {
        meshes_.push_back(copyContainer(context, *container));
      }
    }
  }

  void draw() {
    std::size_t drawn = 0;
    for (const auto& worker : crowd_.workers()) {
      Zelvo::AniMesh& mesh = *worker->getAniMesh();
      worker->getAnimationController()->AdvanceTime(0.0, nullptr);
      mesh.updateFrameMatrices(nullptr, &worker->getWorldMatrix());
      for (Zelvo::MeshContainer* container : containers_) {
        skin(*container);
        meshes_[drawn]->streamVertices(skinned_.data(), skinned_.size());
        meshes_[drawn++]->draw(lit_);
      }
    }
  }

 private:
  static std::unique_ptr<benchmark_support::LlvmpipeMesh> copyContainer(
      benchmark_support::LlvmpipeContext& context, Zelvo::MeshContainer& container) {
    ID3DXMesh& mesh = *container.MeshData.pMesh;
    void* vertices = nullptr;
    void* indices = nullptr;
    if (FAILED(mesh.LockVertexBuffer(D3DLOCK_READONLY, &vertices))) {
      context.fail("a worker's vertices cannot be read");
      return nullptr;
    }
    if (FAILED(mesh.LockIndexBuffer(D3DLOCK_READONLY, &indices))) {
      mesh.UnlockVertexBuffer();
      context.fail("a worker's indices cannot be read");
      return nullptr;
    }
    const bool wide = (mesh.GetOptions() & D3DXMESH_32BIT) != 0;
    benchmark_support::LlvmpipeMesh::Data data{
        vertices,
        static_cast<std::size_t>(mesh.GetNumVertices()) * mesh.GetNumBytesPerVertex(),
        static_cast<GLsizei>(mesh.GetNumBytesPerVertex()),
        indices,
        static_cast<std::size_t>(mesh.GetNumFaces()) * 3 * (wide ? 4u : 2u),
        wide,
        {}};
    for (const D3DXATTRIBUTERANGE& range : container.attributeTable) {
      if (range.AttribId < container.NumMaterials) {
        data.subsets.push_back({container.pMaterials[range.AttribId].MatD3D.Diffuse,
                                range.FaceStart, range.FaceCount});
      }
    }
    auto copy = std::make_unique<benchmark_support::LlvmpipeMesh>(context, data);
    mesh.UnlockIndexBuffer();
    mesh.UnlockVertexBuffer();
    return copy;
  }

  // The container's vertices skinned for the pose the frames hold, as our
  // worker skins them.
  void skin(Zelvo::MeshContainer& container) {
    const DWORD bones = container.pSkinInfo->GetNumBones();
    bones_.resize(bones);
    for (DWORD bone = 0; bone < bones; ++bone) {
      D3DXMatrixMultiply(&bones_[bone], &container.boneOffsetMatrices[bone],
                         container.boneMatrixPointers[bone]);
    }
    ID3DXMesh& drawn = *container.MeshData.pMesh;
    skinned_.resize(static_cast<std::size_t>(drawn.GetNumVertices()) *
                    drawn.GetNumBytesPerVertex());
    void* source = nullptr;
    if (SUCCEEDED(container.sourceMesh->LockVertexBuffer(D3DLOCK_READONLY, &source))) {
      container.pSkinInfo->UpdateSkinnedMesh(bones_.data(), nullptr, source, skinned_.data());
      container.sourceMesh->UnlockVertexBuffer();
    }
  }

  const worker_crowd::WorkerCrowd& crowd_;
  benchmark_support::LitScene lit_;
  std::vector<Zelvo::MeshContainer*> containers_;
  std::vector<std::unique_ptr<benchmark_support::LlvmpipeMesh>> meshes_;
  std::vector<D3DXMATRIX> bones_;
  std::vector<std::uint8_t> skinned_;
};

void drawWorlds(benchmark::State& state, int threads) {
  // One crowd for every run: the device, its registries and effects are
  // the program's, made once.
  static worker_crowd::WorkerCrowd crowd;
  if (!crowd.fault().empty()) {
    state.SkipWithError(crowd.fault().c_str());
    return;
  }
  omp_set_num_threads(threads);
  crowd.worldFrame();  // the scene made and the workers placed
  const water_sky::WaterSkyScene& scene = crowd.world();
  benchmark_support::LlvmpipeContext llvmpipe(threads);
  water_sky::LlvmpipeWaterSky world(llvmpipe, scene, litScene(scene, {0.8f, 1.0f, -0.35f}, 0.25f));
  LlvmpipeWorkers workers(llvmpipe, crowd, litScene(scene, {0.5f, 0.8f, -0.4f}, 0.2f));
  benchmark_support::drawSideBySide(state, llvmpipe, kFrames,
                                    {[&](int) { crowd.worldFrame(); }, [&] { scene.finish(); },
                                     [&](int) {
                                       llvmpipe.clear(0.0f, 0.0f, 0.0f);
                                       world.draw();
                                       workers.draw();
                                     }});
  state.counters["workers"] = static_cast<double>(crowd.workers().size());
}

void WorldWithWorkersOneCore(benchmark::State& state) {
  drawWorlds(state, 1);
}

void WorldWithWorkersAllCores(benchmark::State& state) {
  drawWorlds(state, benchmark_support::allCores());
}

}  // namespace

BENCHMARK(WorldWithWorkersOneCore)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(WorldWithWorkersAllCores)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
