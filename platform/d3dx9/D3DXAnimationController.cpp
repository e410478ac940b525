/*
 * Plays animation sets on tracks and writes the blended poses into memory the caller owns. Outputs
 * and sets are registered first, then a set is put on a track, and each AdvanceTime moves the
 * enabled tracks and calls writeOutput for every output. An output finds its animation in a set by
 * name, and Blend gathers the weighted poses of the tracks that have one. The controller's list of
 * sets owns the references, while tracks only borrow pointers from it, so registering,
 * unregistering, cloning and destruction must keep the two in step.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

#include <platform/d3dx9/D3DXAnimation.h>
#include <platform/win32/ComObject.h>

namespace platform::d3dx9 {
namespace animation_controller {
namespace {

// The pointers are the caller's memory, written on AdvanceTime. Some may be null, but registration
// demands at least one target.
struct Output {
  std::string name;
  D3DXMATRIX* matrix;
  D3DXVECTOR3* scale;
  D3DXQUATERNION* rotation;
  D3DXVECTOR3* translation;
};

struct Track {
  // Not counted: the entry in sets_ keeps the set alive, so this must be cleared before that
  // entry's reference is released.
  ID3DXAnimationSet* set = nullptr;
  D3DXTRACK_DESC desc{D3DXPRIORITY_LOW, 1.0f, 1.0f, 0.0, FALSE};
};

// The weighted sum of the poses of one output over the enabled tracks.
struct Blend {
  float weight = 0.0f;
  D3DXVECTOR3 scale{0.0f, 0.0f, 0.0f};
  D3DXQUATERNION rotation{0.0f, 0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 translation{0.0f, 0.0f, 0.0f};

  // Adds up weighted values without averaging them; writeOutput divides or normalizes at the end.
  // The rotation is taken by value because it may be negated here.
  void add(float w, const D3DXVECTOR3& s, D3DXQUATERNION r, const D3DXVECTOR3& t) {
    // Keep every rotation on the first one's side, so that q and -q (one
    // rotation) do not cancel.
    if (weight > 0.0f && D3DXQuaternionDot(&rotation, &r) < 0.0f) {
      r = -r;
    }
    weight += w;
    scale += s * w;
    // A component-wise sum is not a unit quaternion, so it cannot be used as a rotation until
    // writeOutput has normalized it.
    rotation += r * w;
    translation += t * w;
  }
};

class AnimationController final : public win32::ComObject<ID3DXAnimationController> {
 public:
  AnimationController(UINT maxOutputs, UINT maxSets, UINT maxTracks, UINT maxEvents)
      : maxOutputs_(maxOutputs), maxSets_(maxSets), maxEvents_(maxEvents), tracks_(maxTracks) {
    // Needs at least one track; both places that construct a controller refuse a track count of 0.
    tracks_[0].desc.Enable = TRUE;
  }

  UINT GetMaxNumAnimationOutputs() override { return maxOutputs_; }
  UINT GetMaxNumAnimationSets() override { return maxSets_; }
  UINT GetMaxNumTracks() override { return static_cast<UINT>(tracks_.size()); }
  UINT GetMaxNumEvents() override { return maxEvents_; }

  HRESULT RegisterAnimationOutput(LPCSTR name, D3DXMATRIX* matrix, D3DXVECTOR3* scale,
                                  D3DXQUATERNION* rotation, D3DXVECTOR3* translation) override;
  HRESULT RegisterAnimationSet(LPD3DXANIMATIONSET set) override;
  HRESULT UnregisterAnimationSet(LPD3DXANIMATIONSET set) override;
  UINT GetNumAnimationSets() override { return static_cast<UINT>(sets_.size()); }
  HRESULT GetAnimationSet(UINT index, LPD3DXANIMATIONSET* set) override {
    // An index out of range becomes a null set, which handOut reports as D3DERR_NOTFOUND.
    return handOut(index < sets_.size() ? sets_[index] : nullptr, set);
  }
  HRESULT GetAnimationSetByName(LPCSTR name, LPD3DXANIMATIONSET* set) override;

  HRESULT AdvanceTime(DOUBLE delta, LPD3DXANIMATIONCALLBACKHANDLER handler) override;
  HRESULT ResetTime() override {
    // Poses depend on the track positions and not on this clock, so resetting it changes no
    // output.
    time_ = 0.0;
    return D3D_OK;
  }
  DOUBLE GetTime() override { return time_; }

  HRESULT SetTrackAnimationSet(UINT track, LPD3DXANIMATIONSET set) override;
  HRESULT GetTrackAnimationSet(UINT track, LPD3DXANIMATIONSET* set) override;
  HRESULT SetTrackPriority(UINT track, D3DXPRIORITY_TYPE priority) override {
    return changeTrack(track, [&](D3DXTRACK_DESC& desc) { desc.Priority = priority; });
  }
  HRESULT SetTrackSpeed(UINT track, FLOAT speed) override {
    return changeTrack(track, [&](D3DXTRACK_DESC& desc) { desc.Speed = speed; });
  }
  HRESULT SetTrackWeight(UINT track, FLOAT weight) override {
    return changeTrack(track, [&](D3DXTRACK_DESC& desc) { desc.Weight = weight; });
  }
  HRESULT SetTrackPosition(UINT track, DOUBLE position) override {
    return changeTrack(track, [&](D3DXTRACK_DESC& desc) { desc.Position = position; });
  }
  HRESULT SetTrackEnable(UINT track, BOOL enable) override {
    return changeTrack(track, [&](D3DXTRACK_DESC& desc) { desc.Enable = enable; });
  }
  HRESULT SetTrackDesc(UINT track, const D3DXTRACK_DESC* desc) override {
    if (!desc) {
      return D3DERR_INVALIDCALL;
    }
    return changeTrack(track, [&](D3DXTRACK_DESC& kept) { kept = *desc; });
  }
  HRESULT GetTrackDesc(UINT track, D3DXTRACK_DESC* desc) override {
    if (!desc || track >= tracks_.size()) {
      return D3DERR_INVALIDCALL;
    }
    *desc = tracks_[track].desc;
    return D3D_OK;
  }

  HRESULT CloneAnimationController(UINT maxOutputs, UINT maxSets, UINT maxTracks, UINT maxEvents,
                                   ID3DXAnimationController** clone) override;

 private:
  ~AnimationController() override {
    // Gives back the one reference held per entry, taken either at registration or by cloning.
    // Tracks hold none of their own.
    for (ID3DXAnimationSet* set : sets_) {
      set->Release();
    }
  }

  // Shared ending of both set lookups. The out pointer is set to null when nothing was found, and
  // a found set gains a reference that the caller must release.
  static HRESULT handOut(ID3DXAnimationSet* found, LPD3DXANIMATIONSET* out) {
    if (!out) {
      return D3DERR_INVALIDCALL;
    }
    *out = found;
    if (!found) {
      return D3DERR_NOTFOUND;
    }
    found->AddRef();
    return D3D_OK;
  }

  // Keeps the range check for the track setters in one place; the change runs only on a track that
  // exists.
  template <class Change>
  HRESULT changeTrack(UINT track, Change change) {
    if (track >= tracks_.size()) {
      return D3DERR_INVALIDCALL;
    }
    change(tracks_[track].desc);
    return D3D_OK;
  }

  // Compares pointers, not names, so two different sets with the same name can both be registered.
  bool registered(const ID3DXAnimationSet* set) const {
    return std::find(sets_.begin(), sets_.end(), set) != sets_.end();
  }

  void writeOutput(const Output& output);

  UINT maxOutputs_;
  UINT maxSets_;
  UINT maxEvents_;
  std::vector<Output> outputs_;
  // Holds the names in outputs_ for a quick duplicate check, so the two must change together.
  std::unordered_set<std::string> outputNames_;
  std::vector<ID3DXAnimationSet*> sets_;  // one reference each
  std::vector<Track> tracks_;             // their sets are among sets_
  double time_ = 0.0;
};

HRESULT AnimationController::RegisterAnimationOutput(LPCSTR name, D3DXMATRIX* matrix,
                                                     D3DXVECTOR3* scale, D3DXQUATERNION* rotation,
                                                     D3DXVECTOR3* translation) {
  // The limit is tested before the name is inserted below; otherwise a call refused for lack of
  // room would leave its name taken.
  if (!name || (!matrix && !scale && !rotation && !translation) || outputs_.size() >= maxOutputs_) {
    return D3DERR_INVALIDCALL;
  }
  if (!outputNames_.insert(name).second) {
    return D3DERR_INVALIDCALL;
  }
  outputs_.push_back({name, matrix, scale, rotation, translation});
  return D3D_OK;
}

HRESULT AnimationController::RegisterAnimationSet(LPD3DXANIMATIONSET set) {
  // Refusing a second registration keeps one entry and one reference per set, which lets
  // UnregisterAnimationSet erase a single entry.
  if (!set || registered(set) || sets_.size() >= maxSets_) {
    return D3DERR_INVALIDCALL;
  }
  set->AddRef();
  sets_.push_back(set);
  return D3D_OK;
}

HRESULT AnimationController::UnregisterAnimationSet(LPD3DXANIMATIONSET set) {
  const auto found = std::find(sets_.begin(), sets_.end(), set);
  if (!set || found == sets_.end()) {
    return D3DERR_INVALIDCALL;
  }
  // Every track must let go of the set before Release, which may destroy it. Several tracks can
  // play the same set, so the loop does not stop at the first match.
  for (Track& track : tracks_) {
    if (track.set == set) {
      track.set = nullptr;
    }
  }
  sets_.erase(found);
  set->Release();
  return D3D_OK;
}

HRESULT AnimationController::GetAnimationSetByName(LPCSTR name, LPD3DXANIMATIONSET* set) {
  ID3DXAnimationSet* found = nullptr;
  for (ID3DXAnimationSet* candidate : sets_) {
    // A null name matches nothing and ends as D3DERR_NOTFOUND. Among sets with equal names, the
    // one registered first wins.
    if (name && std::string(candidate->GetName()) == name) {
      found = candidate;
      break;
    }
  }
  return handOut(found, set);
}

HRESULT AnimationController::SetTrackAnimationSet(UINT track, LPD3DXANIMATIONSET set) {
  if (track >= tracks_.size() || (set && !registered(set))) {
    return D3DERR_INVALIDCALL;
  }
  // Only the set changes: position, speed and weight stay, so the new set starts at the track's
  // current position unless SetTrackPosition is called.
  tracks_[track].set = set;
  return D3D_OK;
}

HRESULT AnimationController::GetTrackAnimationSet(UINT track, LPD3DXANIMATIONSET* set) {
  if (!set || track >= tracks_.size()) {
    return D3DERR_INVALIDCALL;
  }
  *set = tracks_[track].set;
  // An empty track is a success with a null set, unlike the lookups through handOut.
  if (*set) {
    (*set)->AddRef();
  }
  return D3D_OK;
}

HRESULT AnimationController::AdvanceTime(DOUBLE delta, LPD3DXANIMATIONCALLBACKHANDLER) {
  // A NaN or infinity would stay in the time and the track positions through every later addition.
  // Zero is allowed and just writes the poses again; negative values play backwards.
  if (!std::isfinite(delta)) {
    return D3DERR_INVALIDCALL;
  }
  time_ += delta;
  // All tracks move before any output is written, so every output sees the same moment. The
  // position is left unwrapped, as writeOutput maps it into the period: a delta of 0.5 at speed 2
  // adds 1.0, however long the set is.
  for (Track& track : tracks_) {
    if (track.desc.Enable) {
      track.desc.Position += delta * track.desc.Speed;
    }
  }
  for (const Output& output : outputs_) {
    writeOutput(output);
  }
  return D3D_OK;
}

void AnimationController::writeOutput(const Output& output) {
  Blend blend;
  for (const Track& track : tracks_) {
    UINT animation = 0;
    // A set without an animation for this output adds no weight either, so the remaining tracks
    // share the whole result.
    if (!track.desc.Enable || !track.set ||
        track.set->GetAnimationIndexByName(output.name.c_str(), &animation) != D3D_OK) {
      continue;
    }
    D3DXVECTOR3 scale, translation;
    D3DXQUATERNION rotation;
    const double position = track.set->GetPeriodicPosition(track.desc.Position);
    if (track.set->GetSRT(position, animation, &scale, &rotation, &translation) == D3D_OK) {
      blend.add(track.desc.Weight, scale, rotation, translation);
    }
  }
  // Written as a negated comparison so that a NaN weight also returns here, since comparing NaN
  // gives false. It also prevents the division by zero below.
  if (!(std::fabs(blend.weight) > 0.0f)) {
    return;
  }
  // Weights 3 and 1 with x translations 0 and 8 sum to 8 over a weight of 4, giving 2. Weights
  // therefore need not add up to 1.
  const D3DXVECTOR3 scale = blend.scale / blend.weight;
  const D3DXVECTOR3 translation = blend.translation / blend.weight;
  D3DXQUATERNION rotation;
  // Normalizing removes the weight's scale as well, so the rotation needs no division.
  D3DXQuaternionNormalize(&rotation, &blend.rotation);
  if (output.matrix) {
    // The null arguments are the scaling centre, scaling rotation and rotation centre: scaling
    // follows the axes, and rotation is about the origin.
    D3DXMatrixTransformation(output.matrix, nullptr, nullptr, &scale, nullptr, &rotation,
                             &translation);
  }
  if (output.scale) {
    *output.scale = scale;
  }
  if (output.rotation) {
    *output.rotation = rotation;
  }
  if (output.translation) {
    *output.translation = translation;
  }
}

HRESULT AnimationController::CloneAnimationController(UINT maxOutputs, UINT maxSets, UINT maxTracks,
                                                      UINT maxEvents,
                                                      ID3DXAnimationController** clone) {
  if (!clone || maxOutputs < outputs_.size() || maxSets < sets_.size() || maxTracks == 0 ||
      maxSets == 0 || maxOutputs == 0) {
    return D3DERR_INVALIDCALL;
  }
  auto* copy = new AnimationController(maxOutputs, maxSets, maxTracks, maxEvents);
  // The target pointers are copied, not what they point to. Both controllers write to the same
  // memory, and the one advanced last determines what it holds.
  copy->outputs_ = outputs_;
  copy->outputNames_ = outputNames_;
  copy->sets_ = sets_;
  // The copy releases its sets in its own destructor, so it needs its own reference on each.
  for (ID3DXAnimationSet* set : sets_) {
    set->AddRef();
  }
  for (std::size_t i = 0; i < copy->tracks_.size(); ++i) {
    // Track 0 is overwritten too, replacing the enabled state set by the constructor. Tracks
    // beyond this controller's count start disabled.
    copy->tracks_[i] = i < tracks_.size() ? tracks_[i] : Track{};
  }
  copy->time_ = time_;
  *clone = copy;
  return D3D_OK;
}

}  // namespace
}  // namespace animation_controller
}  // namespace platform::d3dx9

HRESULT D3DXCreateAnimationController(UINT MaxNumMatrices, UINT MaxNumAnimationSets,
                                      UINT MaxNumTracks, UINT MaxNumEvents,
                                      LPD3DXANIMATIONCONTROLLER* ppAnimController) {
  // The constructor enables track 0 without checking, so a count of 0 must be stopped here.
  if (!ppAnimController || MaxNumMatrices == 0 || MaxNumAnimationSets == 0 || MaxNumTracks == 0) {
    return D3DERR_INVALIDCALL;
  }
  *ppAnimController = new platform::d3dx9::animation_controller::AnimationController(
      MaxNumMatrices, MaxNumAnimationSets, MaxNumTracks, MaxNumEvents);
  return D3D_OK;
}
