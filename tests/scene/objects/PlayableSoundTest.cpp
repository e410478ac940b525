/*
 * Plays the sounds an object's node names through a sound bank and checks which cue starts, where
 * its emitter stands and who still holds it. The fixture readies the graphics engine and the
 * banks, then puts the sound system into the context from which house() builds its objects, so a
 * house can only be made after SetUp. Cues end as runFor lets engine time pass. Reference counts
 * and the destroyed signal show when the sound and the bank have let go.
 */
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <platform/crt/Rand.h>
#include <scene/objects/PlayableSound.h>
#include <tests/graphics/TestEngine.h>
#include <tests/scene/objects/ObjektTestSupport.h>
#include <tests/sound/SoundFixture.h>

namespace objekt_test {
namespace {

using namespace std::chrono_literals;

// The pointers are kept to be counted only. The object is going away when the signal arrives, so a
// recorded pointer must not be followed later.
struct DeleteRecorder : sigslot::has_slots<> {
  void onDestroyed(Zelvo::NamedObject* object) { deleted.push_back(object); }
  std::vector<Zelvo::NamedObject*> deleted;
};

// The sound tests' banks ("UI": cues "Klick", 100 ms, and "Loop", endless)
// with 3D sound, and a house that plays them.
class SoundObjektTest : public sound_test::SoundTest {
 protected:
  void SetUp() override {
    graphics_test::engine();
    SoundTest::SetUp();
    startWithBanks(true);
    context.sound = sound.get();
  }

  // Two sounds share the name "Tuer", so a search by name has a choice to make: index 0 is the
  // short click, index 1 the endless loop. The ambient text is spliced in as XML just before the
  // closing tag.
  Zelvo::Retained<BoxObjekt> house(const std::wstring& ambient = L"") {
    return objekt(
        LR"(<OBJEKT NAME="Haus"><BASE_DATA><POSITION X="5"/></BASE_DATA>
        <SOUNDS>
          <SOUND NAME="Tuer" SOUNDBANK="UI" CUE_NAME="Klick"/>
          <SOUND NAME="Tuer" SOUNDBANK="UI" CUE_NAME="Loop"/>
          <SOUND NAME="Fehlt" SOUNDBANK="Nichts" CUE_NAME="Klick"/>
        </SOUNDS>)" +
            ambient + L"</OBJEKT>",
        context);
  }

  Zelvo::PlayableSound& loopSound(BoxObjekt& object) const { return *object.getSounds()[1]; }

  Zelvo::ObjektContext context = loneContext();
};

TEST_F(SoundObjektTest, PlaysTheLastSoundOfTheNameAtTheObject) {
  auto object = house();
  auto otherHouse = house();
  Zelvo::SceneObjekt* other = otherHouse.get();
  EXPECT_EQ(object->playSound(L"Tuer", &other), nullptr) << "meant for another object";
  // With no target given, these two calls can fail only because of the sound itself.
  EXPECT_EQ(object->playSound(L"Fehlt", nullptr), nullptr) << "no such bank";
  EXPECT_EQ(object->playSound(L"Stille", nullptr), nullptr);

  Zelvo::SceneObjekt* self = object.get();
  Zelvo::PlayingSoundCue* cue = object->playSound(L"Tuer", &self);
  ASSERT_NE(cue, nullptr);
  EXPECT_EQ(loopSound(*object).countCues(), 1u) << "the later sound of the name plays";
  // The cast is unchecked and relies on the fixture having started the banks with 3D sound.
  auto* placed = static_cast<Zelvo::Playing3DSoundCue*>(cue);
  EXPECT_EQ(placed->getEmitter().Position.x, 5.0f);

  // The cues follow the object.
  object->setPosition(D3DXVECTOR3(8, 0, 0), false);
  object->update(nullptr);
  EXPECT_EQ(placed->getEmitter().Position.x, 8.0f);
  // The caller holds a reference of its own to the cue it was given and has to release it.
  cue->release();
}

// The engine reports a cue's end on its own thread. There the sound only
// learns that a cue stopped; the main thread lets go of it at its next use
// of the list, exactly once.
TEST_F(SoundObjektTest, ACueEndingOnTheSoundThreadIsLetGoOnTheMainThread) {
  auto object = house();
  Zelvo::PlayableSound& click = *object->getSounds()[0];
  Zelvo::PlayingSoundCue* cue = click.play(D3DXVECTOR3(0, 0, 0));
  ASSERT_NE(cue, nullptr);
  DeleteRecorder deletes;
  cue->destroyed.connect(&deletes, &DeleteRecorder::onDestroyed);
  // The test gives up its own reference first, so that the deletion seen later depends on the
  // sound's reference.
  cue->release();

  // 500 ms outlast the 100 ms click. The join comes before the recorder is read, as its vector has
  // no lock.
  std::thread soundThread([this] { runFor(500ms); });
  soundThread.join();
  EXPECT_TRUE(deletes.deleted.empty()) << "still held by the sound";

  object->updateSoundPositions();
  EXPECT_EQ(click.countCues(), 0u);
  EXPECT_EQ(deletes.deleted.size(), 1u);
}

TEST_F(SoundObjektTest, ASoundGoingStopsItsCuesAndLetsGoOfEachOnce) {
  auto object = house();
  Zelvo::PlayingSoundCue* cue = loopSound(*object).play(D3DXVECTOR3(0, 0, 0));
  ASSERT_NE(cue, nullptr);
  // The bank holds the cue for a while too, so the first check compares with this count instead of
  // a fixed number.
  const int before = cue->getRefCount();

  object.reset();
  // The cue can still be read after its sound is gone because the test's own reference keeps it
  // alive.
  EXPECT_TRUE(cue->isStopped());
  EXPECT_EQ(cue->getRefCount(), before - 1);
  runFor(200ms);
  EXPECT_EQ(cue->getRefCount(), 1) << "the bank let go of it too";
  cue->release();
}

TEST_F(SoundObjektTest, AmbientSoundsStartOnceWithARandomCount) {
  auto object =
      house(LR"(<AMBIENT_SOUNDS ANZ_SOUNDS_MIN="1" ANZ_SOUNDS_MAX="3">"|Tuer|"</AMBIENT_SOUNDS>)");
  // Seeded after the house is built, so that the draw in playAmbientSounds is the first of the
  // sequence.
  platform::crt::srand(1);
  // The first draw is 41 / 32767: 3 + r (1 - 3) gives 2 sounds.
  object->playAmbientSounds();
  // 41 / 32767 is about 0.00125, so the formula gives about 2.9975, which is cut down to 2. Both
  // starts are found at the loop, the last sound named "Tuer", where endless cues stay countable.
  EXPECT_EQ(loopSound(*object).countCues(), 2u);
  object->playAmbientSounds();
  EXPECT_EQ(loopSound(*object).countCues(), 2u) << "once per object";
}

}  // namespace
}  // namespace objekt_test
