/*
 * Holds named animations made of scale, rotation and translation keys and samples them at a given
 * time. Registration checks and copies the key lists, gives the animation the next index and
 * extends the last tick of the set, from which the period follows. A caller maps a running time
 * into the period with GetPeriodicPosition and passes the result to GetSRT, which does not wrap by
 * itself but turns seconds into ticks and blends the two neighbouring keys. The sampling relies on
 * registration admitting only finite keys sorted by time.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include <platform/backend/PlatformLog.h>
#include <platform/d3dx9/D3DXAnimation.h>
#include <platform/win32/ComObject.h>

namespace platform::d3dx9 {
namespace keyframed_set {
namespace {

// Interpolates a sorted key list at `time` (ticks): the end keys hold
// outside the list.
template <class Key, class Value, class Blend>
Value sampleKeys(const std::vector<Key>& keys, double time, Value none, Blend blend) {
  // An empty list yields the caller's neutral value, so an animation without scale keys keeps size
  // 1.
  if (keys.empty()) {
    return none;
  }
  if (time <= keys.front().Time) {
    return keys.front().Value;
  }
  if (time >= keys.back().Time) {
    return keys.back().Value;
  }
  // Finds the first key later than time. The two end checks above ensure that it is neither the
  // first key nor end(), so both neighbours exist. With keys at 0, 10 and 20, time 15 lies between
  // 10 and 20 and t is 0.5. Where several inner keys share a time, the last of them is the one
  // blended from.
  const auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                      [](double t, const Key& key) { return t < key.Time; });
  const Key& from = *(after - 1);
  const Key& to = *after;
  const double span = to.Time - from.Time;
  const float t = span > 0.0 ? static_cast<float>((time - from.Time) / span) : 0.0f;
  return blend(from.Value, to.Value, t);
}

bool finite(const D3DXVECTOR3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool finite(const D3DXQUATERNION& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Keys may share a time but must not go back, since the binary search in sampleKeys needs sorted
// input. A null list passes only with a count of zero.
template <class Key>
bool validKeys(const Key* keys, UINT count) {
  if (count > 0 && !keys) {
    return false;
  }
  for (UINT i = 0; i < count; ++i) {
    if (!std::isfinite(keys[i].Time) || !finite(keys[i].Value) ||
        (i > 0 && keys[i].Time < keys[i - 1].Time)) {
      return false;
    }
  }
  return true;
}

struct Animation {
  std::string name;
  std::vector<D3DXKEY_VECTOR3> scales;
  std::vector<D3DXKEY_QUATERNION> rotations;
  std::vector<D3DXKEY_VECTOR3> translations;

  // Each list is sorted, so its last key is its latest. Starting from 0 keeps the result from
  // going negative when all the key times are.
  float lastKeyTime() const {
    float last = 0.0f;
    for (float t : {scales.empty() ? 0.0f : scales.back().Time,
                    rotations.empty() ? 0.0f : rotations.back().Time,
                    translations.empty() ? 0.0f : translations.back().Time}) {
      last = std::max(last, t);
    }
    return last;
  }
};

// The position of an animation in animations_ is its public index and the value stored in
// indexByName_. Animations are only ever appended, so an index once handed out keeps its meaning.
class KeyframedAnimationSet final : public win32::ComObject<ID3DXKeyframedAnimationSet> {
 public:
  KeyframedAnimationSet(std::string name, double ticksPerSecond, D3DXPLAYBACK_TYPE playback,
                        UINT capacity)
      : name_(std::move(name)),
        ticksPerSecond_(ticksPerSecond),
        playback_(playback),
        capacity_(capacity) {}

  // Adds the base interface ID3DXAnimationSet to the ones the ComObject base answers for; the
  // caller receives its own reference.
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (object && IsEqualIID(riid, IID_ID3DXAnimationSet)) {
      AddRef();
      *object = static_cast<ID3DXAnimationSet*>(this);
      return S_OK;
    }
    return win32::ComObject<ID3DXKeyframedAnimationSet>::QueryInterface(riid, object);
  }

  LPCSTR GetName() override { return name_.c_str(); }
  // The whole set shares one period, taken from its latest key: a last tick of 9600 at 4800 ticks
  // per second gives 2 seconds. The factory admits only a positive rate, so the division is
  // defined.
  DOUBLE GetPeriod() override { return lastTick_ / ticksPerSecond_; }
  DOUBLE GetPeriodicPosition(DOUBLE position) override;
  UINT GetNumAnimations() override { return static_cast<UINT>(animations_.size()); }
  HRESULT GetAnimationNameByIndex(UINT index, LPCSTR* name) override {
    if (!name || index >= animations_.size()) {
      return D3DERR_INVALIDCALL;
    }
    *name = animations_[index].name.c_str();
    return D3D_OK;
  }
  HRESULT GetAnimationIndexByName(LPCSTR name, UINT* index) override;
  HRESULT GetSRT(DOUBLE position, UINT animation, D3DXVECTOR3* scale, D3DXQUATERNION* rotation,
                 D3DXVECTOR3* translation) override;

  D3DXPLAYBACK_TYPE GetPlaybackType() override { return playback_; }
  DOUBLE GetSourceTicksPerSecond() override { return ticksPerSecond_; }
  HRESULT RegisterAnimationSRTKeys(LPCSTR name, UINT scaleCount, UINT rotationCount,
                                   UINT translationCount, const D3DXKEY_VECTOR3* scales,
                                   const D3DXKEY_QUATERNION* rotations,
                                   const D3DXKEY_VECTOR3* translations, DWORD* index) override;

 private:
  // Private, so that outside code can neither delete a set directly nor put one on the stack.
  ~KeyframedAnimationSet() override = default;

  std::string name_;
  double ticksPerSecond_;
  D3DXPLAYBACK_TYPE playback_;
  UINT capacity_;
  std::vector<Animation> animations_;
  std::unordered_map<std::string, UINT> indexByName_;
  float lastTick_ = 0.0f;
};

DOUBLE KeyframedAnimationSet::GetPeriodicPosition(DOUBLE position) {
  const double period = GetPeriod();
  // Without a key after tick 0 the period is 0, and fmod by it would give NaN.
  if (!(period > 0.0) || !std::isfinite(position)) {
    return 0.0;
  }
  switch (playback_) {
    case D3DXPLAY_ONCE:
      return std::clamp(position, 0.0, period);
    case D3DXPLAY_PINGPONG: {
      // One cycle runs forward and back, so it is two periods long. With a period of 2, position 3
      // is 3 into a cycle of 4 and maps to 4 - 3 = 1. Negative positions mirror the positive ones.
      const double cycle = std::fmod(std::fabs(position), 2.0 * period);
      return cycle <= period ? cycle : 2.0 * period - cycle;
    }
    case D3DXPLAY_LOOP:
      break;
  }
  // fmod keeps the sign of the position, hence the correction: with a period of 2, -0.5 becomes
  // 1.5. A position of exactly 2 wraps to 0.
  const double wrapped = std::fmod(position, period);
  return wrapped < 0.0 ? wrapped + period : wrapped;
}

HRESULT KeyframedAnimationSet::GetAnimationIndexByName(LPCSTR name, UINT* index) {
  if (!name || !index) {
    return D3DERR_INVALIDCALL;
  }
  const auto found = indexByName_.find(name);
  if (found == indexByName_.end()) {
    return D3DERR_NOTFOUND;
  }
  *index = found->second;
  return D3D_OK;
}

HRESULT KeyframedAnimationSet::GetSRT(DOUBLE position, UINT animation, D3DXVECTOR3* scale,
                                      D3DXQUATERNION* rotation, D3DXVECTOR3* translation) {
  if (animation >= animations_.size() || !std::isfinite(position)) {
    return D3DERR_INVALIDCALL;
  }
  const Animation& keys = animations_[animation];
  // Key times are in ticks while the position is in seconds. A position outside the keys gets the
  // nearest end key.
  const double tick = position * ticksPerSecond_;
  const auto lerp = [](const D3DXVECTOR3& a, const D3DXVECTOR3& b, float t) {
    return a + (b - a) * t;
  };
  const auto slerp = [](const D3DXQUATERNION& a, const D3DXQUATERNION& b, float t) {
    D3DXQUATERNION out;
    return *D3DXQuaternionSlerp(&out, &a, &b, t);
  };
  if (scale) {
    *scale = sampleKeys(keys.scales, tick, D3DXVECTOR3(1.0f, 1.0f, 1.0f), lerp);
  }
  if (rotation) {
    *rotation = sampleKeys(keys.rotations, tick, D3DXQUATERNION(0.0f, 0.0f, 0.0f, 1.0f), slerp);
  }
  if (translation) {
    *translation = sampleKeys(keys.translations, tick, D3DXVECTOR3(0.0f, 0.0f, 0.0f), lerp);
  }
  return D3D_OK;
}

HRESULT KeyframedAnimationSet::RegisterAnimationSRTKeys(LPCSTR name, UINT scaleCount,
                                                        UINT rotationCount, UINT translationCount,
                                                        const D3DXKEY_VECTOR3* scales,
                                                        const D3DXKEY_QUATERNION* rotations,
                                                        const D3DXKEY_VECTOR3* translations,
                                                        DWORD* index) {
  UINT existing = 0;
  // All checks come before the first change, so a refused call leaves the set as it was. A full
  // set and a name already in use are refused too.
  if (!name || animations_.size() >= capacity_ ||
      GetAnimationIndexByName(name, &existing) == D3D_OK || !validKeys(scales, scaleCount) ||
      !validKeys(rotations, rotationCount) || !validKeys(translations, translationCount)) {
    platform::backend::logLine("RegisterAnimationSRTKeys: refused the keys of \"" +
                               std::string(name ? name : "") + "\" in set \"" + name_ + "\"");
    return D3DERR_INVALIDCALL;
  }
  Animation animation{name,
                      {scales, scales + scaleCount},
                      {rotations, rotations + rotationCount},
                      {translations, translations + translationCount}};
  lastTick_ = std::max(lastTick_, animation.lastKeyTime());
  // The size before the append is the index this animation will get. The name has to be read here,
  // before the move below takes it away.
  indexByName_.emplace(animation.name, static_cast<UINT>(animations_.size()));
  animations_.push_back(std::move(animation));
  if (index) {
    *index = static_cast<DWORD>(animations_.size() - 1);
  }
  return D3D_OK;
}

}  // namespace
}  // namespace keyframed_set
}  // namespace platform::d3dx9

HRESULT D3DXCreateKeyframedAnimationSet(LPCSTR pName, DOUBLE TicksPerSecond,
                                        D3DXPLAYBACK_TYPE Playback, UINT NumAnimations,
                                        UINT NumCallbackKeys, const D3DXKEY_CALLBACK*,
                                        LPD3DXKEYFRAMEDANIMATIONSET* ppAnimationSet) {
  // Written as a negated comparison so that a NaN rate is refused as well. Callback keys are not
  // supported, and NumAnimations becomes the fixed capacity: with 0, every registration is
  // refused.
  if (!pName || !ppAnimationSet || !(TicksPerSecond > 0.0) || !std::isfinite(TicksPerSecond) ||
      NumCallbackKeys > 0 || Playback > D3DXPLAY_PINGPONG) {
    return D3DERR_INVALIDCALL;
  }
  *ppAnimationSet = new platform::d3dx9::keyframed_set::KeyframedAnimationSet(
      pName, TicksPerSecond, Playback, NumAnimations);
  return D3D_OK;
}
