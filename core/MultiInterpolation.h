#pragma once
// A value moved through a list of keys on a time axis in seconds.
//
// Each key is a value and the seconds to the next key (the last key's
// duration is never used); the whole runs from 0 to `total`, the sum of
// the others' durations. The value between two keys is an Interpolation
// (`inner`) of that segment, linear unless its exponent is changed, and
// inner.current is the value of the whole.
//
//   Zelvo::MultiInterpolation<D3DXVECTOR2, float> path(start, middle, 1.0f);
//   path.addKey(end, 2.0f, true);        // start -1s- middle -2s- end
//   path.passedEnd.connect(this, &Item::onPassedEnd);
//   ...each update step:  path.update(seconds);  draw at path.inner.current
//
// At either end the time holds and the end is announced once, with the time
// that was left over beyond it (passedEnd, passedStart), so that an owner can
// carry it into whatever comes next. The end signals fire before the value
// moves: their receivers still see the value of the step before.
//
// There is no speed-scaled step: owners that use `enabled` and `speed` call
// update with speed x dt themselves, only while enabled.

#include <cstddef>
#include <utility>
#include <vector>

#include <core/Interpolation.h>
#include <core/sigslot.h>

namespace Zelvo {

template <class T, class Scalar>
class MultiInterpolation {
 public:
  struct Key {
    T value;
    Scalar duration;  // seconds to the next key
  };

  // Two keys: `from`, and `to` after `duration` seconds; the time is 0.
  MultiInterpolation(const T& from, const T& to, const Scalar& duration)
      : keys{Key{from, duration}, Key{to, Scalar(0)}}, inner(from) {
    updateTotal();
    setTime(Scalar(0));
  }
  // The keys, times and settings, and a copy of `inner` (heard by the
  // receivers of the original's inner blend); the signals start unheard.
  MultiInterpolation(const MultiInterpolation& other)
      : total(other.total),
        time(other.time),
        keys(other.keys),
        inner(other.inner),
        enabled(other.enabled),
        speed(other.speed),
        dirty(other.dirty) {}
  // The same, taking the other's keys over instead of copying them; the
  // other is left with no keys and a total of 0.
  MultiInterpolation(MultiInterpolation&& other)
      : total(std::exchange(other.total, Scalar(0))),
        time(std::exchange(other.time, Scalar(0))),
        keys(std::move(other.keys)),
        inner(other.inner),
        enabled(other.enabled),
        speed(other.speed),
        dirty(other.dirty) {}
  // Each side keeps its own receivers.
  MultiInterpolation& operator=(const MultiInterpolation& other) {
    inner = other.inner;
    keys = other.keys;
    total = other.total;
    time = other.time;
    enabled = other.enabled;
    speed = other.speed;
    dirty = other.dirty;
    return *this;
  }
  virtual ~MultiInterpolation() = default;

  // `append`: the key goes to the end, and the key before it (if any) waits
  // `duration` seconds for it. Otherwise the key goes to the front and waits
  // `duration` seconds for the old first key. The time and value stay.
  void addKey(const T& value, const Scalar& duration, const bool& append) {
    // Copies first: the arguments may live in `keys`, which may move.
    Key key{value, duration};
    if (append) {
      const Scalar wait = key.duration;
      key.duration = Scalar(0);
      keys.push_back(key);
      if (keys.size() >= 2) {
        keys[keys.size() - 2].duration = wait;
      }
    } else {
      keys.insert(keys.begin(), key);
    }
    updateTotal();
  }

  void updateTotal() {
    Scalar sum = Scalar(0);
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
      sum = static_cast<Scalar>(sum + keys[i].duration);
    }
    total = sum;
  }

  // The segment (from key i to key i + 1) that holds time t, and how far
  // through it t lies. A time outside the keys, or at the very end, is the
  // last segment at fraction 1; a key of duration 0 is never a segment's
  // start.
  int findSegment(Scalar& fraction, const Scalar& t) const {
    fraction = Scalar(0);
    if (keys.size() < 2) {
      return 0;
    }
    Scalar start = Scalar(0);
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
      const Scalar end = static_cast<Scalar>(start + keys[i].duration);
      if (t >= start && end > t) {
        // end > start, so the duration is above 0.
        fraction = (t - start) / keys[i].duration;
        return static_cast<int>(i);
      }
      start = end;
    }
    fraction = Scalar(1);
    return static_cast<int>(keys.size() - 2);
  }

  // Jumps to time t (kept inside [0, total]) without announcing an end; the
  // next update runs even when it does not move the time.
  void setTime(const Scalar& t) {
    const Scalar old = time;
    time = clampTime(t);
    Scalar fraction;
    const int segment = findSegment(fraction, time);
    if (keys.size() >= 2) {
      setInner(segment, fraction);
      if (time != old) {
        changed.emit(*this);
      }
    }
    dirty = true;
  }

  int update(const Scalar& dt) {
    const Scalar old = time;
    const Scalar unclamped = static_cast<Scalar>(old + dt);
    time = clampTime(unclamped);
    if (time == old && !dirty) {
      return InterpolationResult::Unchanged;
    }
    dirty = false;
    Scalar fraction;
    const int segment = findSegment(fraction, time);
    if (keys.size() < 2) {
      return InterpolationResult::Unchanged;
    }
    bool reachedEnd = false;
    if (time <= Scalar(0)) {
      passedStart.emit(*this, -unclamped);
      time = Scalar(0);
      atStart.emit(*this);
      reachedEnd = true;
    } else if (time >= total) {
      passedEnd.emit(*this, total - unclamped);
      time = total;
      atEnd.emit(*this);
      reachedEnd = true;
    }
    setInner(segment, fraction);
    changed.emit(*this);
    return reachedEnd ? InterpolationResult::ReachedEnd : InterpolationResult::Changed;
  }

  sigslot::signal1<MultiInterpolation&> atEnd;
  sigslot::signal1<MultiInterpolation&> atStart;
  // The seconds left over beyond the end (0 or negative) or the start (0 or
  // positive).
  sigslot::signal2<MultiInterpolation&, const Scalar&> passedEnd;
  sigslot::signal2<MultiInterpolation&, const Scalar&> passedStart;
  sigslot::signal1<MultiInterpolation&> changed;

  Scalar total = Scalar(0);
  Scalar time = Scalar(0);
  std::vector<Key> keys;
  Interpolation<T, Scalar> inner;
  bool enabled = false;
  Scalar speed = Scalar(1);
  bool dirty = true;

 private:
  // Into [0, total]; not a number, or a total below 0 from negative
  // durations, gives 0.
  Scalar clampTime(Scalar t) const {
    if (t > total) {
      t = total;
    }
    return t > Scalar(0) ? t : Scalar(0);
  }

  // The end signals' receivers may have changed the keys meanwhile.
  void setInner(int segment, Scalar fraction) {
    const std::size_t next = static_cast<std::size_t>(segment) + 1;
    if (next < keys.size()) {
      inner.set(keys[next - 1].value, keys[next].value, fraction);
    }
  }
};

}  // namespace Zelvo
