/*
 * Checks how an object plays its mesh's animation, without drawing anything: how far the tracks
 * move, when a passed period end is signalled, where the frames end up, and what remains when the
 * mesh, its animations or the clone of its controller is missing. The fixture builds its meshes in
 * code and adds them to the device's registry, where animated() finds them by name. An object
 * plays its own clone of the mesh's controller, while the frames and their matrices stay in the
 * shared mesh. step() moves the common clock but updates one object, so time passes only for that
 * object.
 */
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <core/PerfTimer.h>
#include <graphics/AniMesh.h>
#include <graphics/MeshManager.h>
#include <platform/d3dx9/D3DXAnimation.h>
#include <scene/objects/AnimatedMeshObjekt.h>
#include <tests/graphics/GltfTestFiles.h>
#include <tests/scene/objects/ObjektTestSupport.h>

namespace objekt_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The offset ends up in _41, _42 and _43, the row from which the frame test reads positions back.
D3DXMATRIX translation(float x, float y, float z) {
  D3DXMATRIX m;
  return *D3DXMatrixTranslation(&m, x, y, z);
}

// A set named `name` of `period` seconds turning the frame "A" (1 up)
// about y by 90 degrees.
Zelvo::Retained<ID3DXKeyframedAnimationSet> turningSet(const char* name, float period) {
  // One tick per second makes the key times below plain seconds, so the last key, at `period`,
  // also sets the length of the loop.
  Zelvo::Retained<ID3DXKeyframedAnimationSet> set;
  EXPECT_EQ(D3DXCreateKeyframedAnimationSet(name, 1.0, D3DXPLAY_LOOP, 1, 0, nullptr, set.out()),
            D3D_OK);
  // The second key has y = w = 0.7071068, the sine and cosine of 45 degrees, which is a turn of 90
  // degrees. Halfway between the keys the frame stands at 45 degrees.
  D3DXKEY_QUATERNION turns[2] = {{0.0f, {0.0f, 0.0f, 0.0f, 1.0f}},
                                 {period, {0.0f, 0.7071068f, 0.0f, 0.7071068f}}};
  // The animation replaces the whole matrix of "A" and does not add to it, so the frame's place 1
  // up must be given again as a key or it would drop to the root.
  D3DXKEY_VECTOR3 place = {0.0f, {0.0f, 1.0f, 0.0f}};
  EXPECT_EQ(set->RegisterAnimationSRTKeys("A", 0, 2, 1, nullptr, turns, &place, nullptr), D3D_OK);
  return set;
}

// What animationSetLooped told: the track and its set's name, in order.
struct LoopRecorder : sigslot::has_slots<> {
  // Hears only what is signalled from here on, so it has to be made before the step under test.
  // The has_slots base disconnects it when it goes.
  explicit LoopRecorder(Zelvo::AnimatedMeshObjekt& object) {
    object.animationSetLooped.connect(this, &LoopRecorder::onLoop);
  }
  // Writes an entry such as "0 schritt", so that a case can state track, set, order and number of
  // signals in one list.
  void onLoop(Zelvo::AnimatedMeshObjekt& /*object*/, UINT track, ID3DXAnimationSet* set) {
    loops.push_back(std::to_string(track) + " " + set->GetName());
  }
  std::vector<std::string> loops;
};

// Animated meshes made in code in the device's registry: "gelenk", a root
// with the first child "A" (1 up), "A"'s sibling "B" (2 along x) and "A"'s
// child "C" (3 along z), played by a controller of 12 tracks with the sets
// "schritt" (2 s, on track 0) and "kurz" (1 s); "starr", the same frames
// without a controller.
class AnimatedMeshTest : public ObjektTest {
 protected:
  void SetUp() override {
    ObjektTest::SetUp();
    d3d().getMeshManager()->clear();  // records of earlier tests
    Zelvo::AniMesh* animated = makeFrames(L"gelenk");
    // Room for 4 animated matrices (one for each frame), 2 sets, 12 tracks and no events. Twelve
    // tracks let a test use track 10, beyond those examined for loops.
    ASSERT_EQ(D3DXCreateAnimationController(4, 2, 12, 0, animated->m_animcontroller.out()), D3D_OK);
    ID3DXAnimationController* controller = animated->m_animcontroller.get();
    // Ties the controller's outputs to the frames by name; without it the keys for "A" would move
    // no frame.
    ASSERT_EQ(D3DXFrameRegisterNamedMatrices(animated->m_rootFrame, controller), D3D_OK);
    for (const auto& set : {turningSet("schritt", 2.0f), turningSet("kurz", 1.0f)}) {
      ASSERT_EQ(controller->RegisterAnimationSet(set.get()), D3D_OK);
    }
    // Objects start from a clone of this controller, so they begin with "schritt" on track 0
    // unless a test changes it.
    ASSERT_EQ(controller->SetTrackAnimationSet(0, set(*controller, "schritt")), D3D_OK);
    makeFrames(L"starr");
  }

  Zelvo::AniMesh* makeFrames(const std::wstring& name) {
    // The mesh is handed to the registry below and is not deleted here. The returned pointer is
    // for further setup, as SetUp does with the controller.
    auto* mesh = new Zelvo::AniMesh(name);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // Each matrix is relative to the parent frame; a null parent makes this one the root. "A" is
    // added before "B", which makes "A" the first child and "B" its sibling.
    Zelvo::MeshFrame* root = mesh->addFrame("root", identity, nullptr);
    Zelvo::MeshFrame* a = mesh->addFrame("A", translation(0, 1, 0), root);
    mesh->addFrame("B", translation(2, 0, 0), root);
    mesh->addFrame("C", translation(0, 0, 3), a);
    d3d().getMeshManager()->addAniMesh(mesh);
    return mesh;
  }

  static ID3DXAnimationSet* set(ID3DXAnimationController& controller, const char* name) {
    Zelvo::Retained<ID3DXAnimationSet> found;
    controller.GetAnimationSetByName(name, found.out());
    return found.get();  // the controller keeps it alive
  }

  Zelvo::Retained<Zelvo::AnimatedMeshObjekt> animated(const std::wstring& data) {
    // `data` is pasted into the element as it stands, so it must be complete attributes with their
    // quotes.
    return Zelvo::Retained<Zelvo::AnimatedMeshObjekt>::adopt(new Zelvo::AnimatedMeshObjekt(
        parseNode(L"<OBJEKT NAME=\"Figur\"><ANIMESH_DATA " + data + L"/></OBJEKT>"), context));
  }

  // The game clock steps `seconds`, and the object updates.
  void step(Zelvo::AnimatedMeshObjekt& object, double seconds) {
    // A fixed step of 0 would measure real time: a step of 0 is a pause.
    gameClock.setFixedStep(seconds);
    // Set on every call, so a step of 0 pauses the clock and the next longer step lets it run
    // again.
    gameClock.setPause(0, seconds == 0.0);
    gameClock.update();
    object.update(nullptr);
  }

  static double position(Zelvo::AnimatedMeshObjekt& object, UINT track) {
    // Zeroed first, so a failing GetTrackDesc() reads as position 0 and not as a random number.
    D3DXTRACK_DESC desc{};
    object.getAnimationController()->GetTrackDesc(track, &desc);
    return desc.Position;
  }

  // Must stay ahead of context, whose initialiser passes this clock to the services.
  Zelvo::PerfTimer gameClock{true};
  Zelvo::ObjektContext context = loneContext(programServices(gameClock));
};

// One row of the track test: the track is set up with `set`, `enabled`, `speed` and `start`, the
// clock moves by `step`, and then `position` and `loops` must match.
struct TrackCase {
  const char* what;
  const char* set;
  UINT track;
  bool enabled;
  float speed;
  double start;
  double step;
  double position;  // the track's position after the update
  std::vector<std::string> loops;
};

TEST_F(AnimatedMeshTest, TracksAdvanceByTheClockAndSignalEachPassedPeriodEnd) {
  // Positions are not wrapped: 1.9 plus 0.2 gives 2.1, past the end at 2.0, and one signal.
  // Landing exactly on 2.0 gives none. From 3.5 to 4.5 only the end at 4.0 is crossed, so one
  // signal is due. At speed -1 the track goes from 0.5 to -0.5 and crossing 0 counts as well. A
  // step of 5 s moves a track by just 2 s, from 0.25 to 2.25. Track 10 moves like the others but
  // signals nothing.
  const TrackCase cases[] = {
      {"a short step", "schritt", 0, true, 1.0f, 0.0, 0.5, 0.5, {}},
      {"a step of 5 s moves 2 s", "schritt", 0, true, 1.0f, 0.25, 5.0, 2.25, {"0 schritt"}},
      {"across the period end", "schritt", 0, true, 1.0f, 1.9, 0.2, 2.1, {"0 schritt"}},
      {"within a period", "schritt", 0, true, 1.0f, 1.0, 0.5, 1.5, {}},
      {"onto the period end", "schritt", 0, true, 1.0f, 1.5, 0.5, 2.0, {}},
      {"across two periods at once", "schritt", 0, true, 1.0f, 3.5, 1.0, 4.5, {"0 schritt"}},
      {"backwards past 0", "schritt", 0, true, -1.0f, 0.5, 1.0, -0.5, {"0 schritt"}},
      {"after a change to the shorter set", "kurz", 0, true, 1.0f, 0.9, 0.2, 1.1, {"0 kurz"}},
      {"on another track", "kurz", 3, true, 1.0f, 0.9, 0.2, 1.1, {"3 kurz"}},
      {"on a disabled track", "schritt", 3, false, 1.0f, 1.9, 0.2, 1.9, {}},
      {"on track 10, which is not examined", "schritt", 10, true, 1.0f, 1.9, 0.2, 2.1, {}},
  };
  for (const TrackCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new object for each case brings a fresh clone of the controller, so no case inherits the
    // track settings of the one before.
    auto object = animated(L"NAME=\"gelenk\"");
    ID3DXAnimationController* controller = object->getAnimationController();
    ASSERT_NE(controller, nullptr);
    if (c.track != 0) {
      // Takes away the "schritt" that came with the clone, so that the case's own track is the
      // only one that can signal.
      controller->SetTrackAnimationSet(0, nullptr);
    }
    controller->SetTrackAnimationSet(c.track, set(*controller, c.set));
    controller->SetTrackEnable(c.track, c.enabled);
    controller->SetTrackSpeed(c.track, c.speed);
    controller->SetTrackPosition(c.track, c.start);
    // Connected after the track is set up, so the list holds only what the step itself causes.
    LoopRecorder recorder(*object);
    step(*object, c.step);
    // Compared with a small tolerance, since steps such as 0.2 have no exact binary value.
    EXPECT_NEAR(position(*object, c.track), c.position, 1e-9);
    EXPECT_EQ(recorder.loops, c.loops);
  }
}

TEST_F(AnimatedMeshTest, ObjectsOfOneMeshAndTheirClonesPlayIndependently) {
  auto first = animated(L"NAME=\"gelenk\"");
  // Moved on before it is cloned, so that a clone which took over the position would show 0.7 and
  // not 0.
  step(*first, 0.7);
  auto second = animated(L"NAME=\"gelenk\"");
  auto copy = Zelvo::Retained<Zelvo::SceneObjekt>::adopt(first->clone());
  auto& clone = static_cast<Zelvo::AnimatedMeshObjekt&>(*copy);
  EXPECT_NE(clone.getAnimationController(), first->getAnimationController());
  EXPECT_EQ(position(clone, 0), 0.0) << "the clone starts from the mesh's controller";
  // All three share one clock, yet each moves only by the step of its own update: the clone
  // reaches 0.3 and not 0.5, although the clock had moved by 0.2 just before.
  step(*second, 0.2);
  step(clone, 0.3);
  EXPECT_DOUBLE_EQ(position(*first, 0), 0.7);
  EXPECT_DOUBLE_EQ(position(*second, 0), 0.2);
  EXPECT_DOUBLE_EQ(position(clone, 0), 0.3);
}

TEST_F(AnimatedMeshTest, FramesFollowTheWorldMatrixAndTheirParents) {
  auto object = animated(L"NAME=\"gelenk\"");
  object->setPosition(D3DXVECTOR3(10, 0, 0), false);
  // A step of 0 still computes the matrices, here for the pose at the start of "schritt".
  step(*object, 0.0);
  const Zelvo::AniMesh& mesh = *object->getAniMesh();
  const auto placed = [&](const char* frame) {
    // The combined matrices live in the frames of the shared mesh, so they hold the pose of the
    // object that was updated last.
    const D3DXMATRIX& m = static_cast<Zelvo::MeshFrame*>(D3DXFrameFind(mesh.m_rootFrame, frame))
                              ->combinedTransformationMatrix;
    return D3DXVECTOR3(m._41, m._42, m._43);
  };
  expectNear(placed("root"), D3DXVECTOR3(10, 0, 0));
  expectNear(placed("A"), D3DXVECTOR3(10, 1, 0));
  expectNear(placed("B"), D3DXVECTOR3(12, 0, 0));  // a sibling: the root is its parent
  expectNear(placed("C"), D3DXVECTOR3(10, 1, 3));
  step(*object, 1.0);  // half of "schritt": A turned by 45 degrees, C with it
  // The arm of 3 along z, turned by 45 degrees, becomes 2.12 along x and 2.12 along z. With the
  // object at x = 10 and "A" 1 up, "C" stands at about (12.12, 1, 2.12).
  expectNear(placed("C"), D3DXVECTOR3(10 + 3 * 0.7071068f, 1, 3 * 0.7071068f));
}

TEST_F(AnimatedMeshTest, AnUnknownMeshNameLeavesTheObjectEmptyWithoutAMessage) {
  auto unknown = animated(L"NAME=\"fehlt\" SPECULAR_POWER=\"9\" SHADOW_RECEIVE=\"0.25\"");
  EXPECT_EQ(unknown->getAniMesh(), nullptr);
  // The other attributes are read even without a mesh: the shadow value is 1 - 0.25 = 0.75.
  EXPECT_FLOAT_EQ(unknown->getShadow(), 0.75f);
  step(*unknown, 0.5);
  EXPECT_THAT(log(), Not(HasSubstr("fehlt")));
}

TEST_F(AnimatedMeshTest, AMeshWithoutAnimationsIsLoggedAndLeavesASafeObject) {
  auto still = animated(L"NAME=\"starr\"");
  EXPECT_NE(still->getAniMesh(), nullptr);
  EXPECT_EQ(still->getAnimationController(), nullptr);
  // Update and bounding box must both run with a mesh whose controller is null.
  step(*still, 0.5);
  still->computeBoundingBox();
  EXPECT_THAT(log(),
              HasSubstr("AnimatedMeshObjekt Figur: the AniMesh \"starr\" has no animations"));
}

TEST_F(AnimatedMeshTest, AFileWhoseSkinNamesAMissingBoneIsRefusedWithALogLine) {
  graphics_test::GltfFile file;
  const auto n = [](int i) { return std::to_string(i); };
  // Each call returns the number by which the attributes in the text below refer to its data, so
  // the data comes before the text.
  const int positions = file.floats({0, 0, 0, 1, 0, 0, 0, 2, 0}, "VEC3");
  const int joints = file.shorts({0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, "VEC4");
  const int weights = file.floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, "VEC4");
  // The vertices use only entries 0 and 1 of the joint list. The fault is in the list itself:
  // entry 1 names node 7, but the file has only nodes 0 and 1.
  const std::string text =
      file.text(R"("meshes": [{"primitives": [{"attributes": {"POSITION": )" + n(positions) +
                R"(, "JOINTS_0": )" + n(joints) + R"(, "WEIGHTS_0": )" + n(weights) + R"(}}]}],
      "skins": [{"joints": [0, 7]}],
      "nodes": [{"name": "hip"}, {"name": "body", "mesh": 0, "skin": 0}],
      "scenes": [{"nodes": [0, 1]}])");
  EXPECT_FALSE(d3d().getMeshManager()->loadGltf(
      L"kaputt", reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), device()));
  std::ifstream meshLog("logs/ZelvoMeshManager.log");
  EXPECT_THAT(std::string(std::istreambuf_iterator<char>(meshLog), {}),
              HasSubstr("joint 1 is no node of the scene"));
  // A refused file leaves nothing under its name, so the object ends up as with an unknown mesh
  // and still has to survive an update.
  auto object = animated(L"NAME=\"kaputt\"");
  EXPECT_EQ(object->getAniMesh(), nullptr);
  step(*object, 0.5);
}

// A controller whose clones always fail.
class UnclonableController final : public ID3DXAnimationController {
 public:
  // Holds the wrapped controller without a reference of its own; the caller must keep it alive.
  explicit UnclonableController(ID3DXAnimationController* real) : real_(real) {}
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  // Fixed counts: the object sits on the test's stack, so no Release() may ever delete it, however
  // often it is referenced.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  // The four limits come from the wrapped controller, because they are asked for as arguments of
  // the clone call, before that call can fail.
  UINT GetMaxNumAnimationOutputs() override { return real_->GetMaxNumAnimationOutputs(); }
  UINT GetMaxNumAnimationSets() override { return real_->GetMaxNumAnimationSets(); }
  UINT GetMaxNumTracks() override { return real_->GetMaxNumTracks(); }
  UINT GetMaxNumEvents() override { return real_->GetMaxNumEvents(); }
  HRESULT RegisterAnimationOutput(LPCSTR, D3DXMATRIX*, D3DXVECTOR3*, D3DXQUATERNION*,
                                  D3DXVECTOR3*) override {
    return E_FAIL;
  }
  HRESULT RegisterAnimationSet(LPD3DXANIMATIONSET) override { return E_FAIL; }
  HRESULT UnregisterAnimationSet(LPD3DXANIMATIONSET) override { return E_FAIL; }
  UINT GetNumAnimationSets() override { return 0; }
  HRESULT GetAnimationSet(UINT, LPD3DXANIMATIONSET*) override { return E_FAIL; }
  HRESULT GetAnimationSetByName(LPCSTR, LPD3DXANIMATIONSET*) override { return E_FAIL; }
  HRESULT AdvanceTime(DOUBLE, LPD3DXANIMATIONCALLBACKHANDLER) override { return E_FAIL; }
  HRESULT ResetTime() override { return E_FAIL; }
  DOUBLE GetTime() override { return 0.0; }
  HRESULT SetTrackAnimationSet(UINT, LPD3DXANIMATIONSET) override { return E_FAIL; }
  HRESULT GetTrackAnimationSet(UINT, LPD3DXANIMATIONSET*) override { return E_FAIL; }
  HRESULT SetTrackPriority(UINT, D3DXPRIORITY_TYPE) override { return E_FAIL; }
  HRESULT SetTrackSpeed(UINT, FLOAT) override { return E_FAIL; }
  HRESULT SetTrackWeight(UINT, FLOAT) override { return E_FAIL; }
  HRESULT SetTrackPosition(UINT, DOUBLE) override { return E_FAIL; }
  HRESULT SetTrackEnable(UINT, BOOL) override { return E_FAIL; }
  HRESULT SetTrackDesc(UINT, const D3DXTRACK_DESC*) override { return E_FAIL; }
  HRESULT GetTrackDesc(UINT, D3DXTRACK_DESC*) override { return E_FAIL; }
  HRESULT CloneAnimationController(UINT, UINT, UINT, UINT,
                                   ID3DXAnimationController** out) override {
    *out = nullptr;
    return E_OUTOFMEMORY;
  }

 private:
  ID3DXAnimationController* real_;
};

TEST_F(AnimatedMeshTest, AControllerThatCannotBeClonedIsLoggedWithItsCall) {
  auto object = animated(L"NAME=\"gelenk\"");
  Zelvo::AniMesh& mesh = *object->getAniMesh();
  // `real` keeps the true controller alive once the mesh lets go of it, both for the wrapper,
  // which has only a plain pointer, and for putting it back.
  UnclonableController unclonable(mesh.m_animcontroller.get());
  Zelvo::Retained<ID3DXAnimationController> real = mesh.m_animcontroller;
  mesh.m_animcontroller.reset(&unclonable);
  auto failed = animated(L"NAME=\"gelenk\"");
  auto copy = Zelvo::Retained<Zelvo::SceneObjekt>::adopt(object->clone());
  // The mesh stays in the registry, so it must have its own controller again before `unclonable`
  // leaves the scope. Only EXPECT checks follow, and no check that could return early stands
  // between the swap and this line.
  mesh.m_animcontroller = real;
  EXPECT_EQ(failed->getAnimationController(), nullptr);
  EXPECT_EQ(static_cast<Zelvo::AnimatedMeshObjekt&>(*copy).getAnimationController(), nullptr);
  step(*failed, 0.5);
  // The log quotes the source text of the failed call, so this string must match it to the space.
  // It is expected under two line numbers, one for each of the two failed objects.
  const std::string call =
      " m_mesh->m_animcontroller->CloneAnimationController( "
      "m_mesh->m_animcontroller->GetMaxNumAnimationOutputs(), "
      "m_mesh->m_animcontroller->GetMaxNumAnimationSets(), "
      "m_mesh->m_animcontroller->GetMaxNumTracks(), "
      "m_mesh->m_animcontroller->GetMaxNumEvents(), &m_animcontroller ) failed!";
  EXPECT_THAT(log(),
              HasSubstr(" Zelvo::AnimatedMeshObjekt::AnimatedMeshObjekt Line: 11992" + call));
  EXPECT_THAT(log(),
              HasSubstr(" Zelvo::AnimatedMeshObjekt::AnimatedMeshObjekt Line: 12032" + call));
}

}  // namespace
}  // namespace objekt_test
