#pragma once
// A timed blend between two values along a power curve.
//
// An Interpolation holds `from`, `to` and the blended `current`, and a
// parameter t from 0 to 1; `current` is from + (to - from) x t^exponent.
// Its owner advances it once per update step with the step's seconds and
// reads `current`; a blend lasts 1 / speed seconds.
//
//   Zelvo::Interpolation<D3DXCOLOR, float> fade(white);
//   fade.set(white, transparent, 0.0f);
//   fade.exponent = 2.0f;          // slow start, fast end
//   fade.speed = 0.5f;             // two seconds
//   fade.enabled = true;
//   fade.atEnd.connect(this, &Owner::onFaded);
//   ...each update step:  fade.update(seconds);  draw with fade.current
//
// T needs copying, T - T, T * Scalar and T + T. Floats are blended in double
// precision and rounded once; every other type with its own operators, in
// the order ((to - from) x e) + from, so a type whose operators keep
// something of their left operand (the draw parameters of a sprite
// placement) takes it from `to`.
//
// An exponent of 0 or less has no sensible curve (0 raised to it is 1 or
// infinite); the curve is kept inside [0, 1], so such an exponent jumps
// straight to `to`.

#include <cmath>
#include <type_traits>

#include <core/sigslot.h>

namespace Zelvo {

// What update, advance and the key list's update answer.
namespace InterpolationResult {
inline constexpr int Unchanged = 0;   // nothing changed, nothing was emitted
inline constexpr int Changed = 1;     // the value changed
inline constexpr int ReachedEnd = 3;  // it changed and arrived at either end
}  // namespace InterpolationResult

namespace interpolation_detail {

// Into [0, 1]; not a number counts as 0.
template <class Scalar>
Scalar clampUnit(Scalar value) {
  if (value > Scalar(1)) {
    return Scalar(1);
  }
  return value > Scalar(0) ? value : Scalar(0);
}

template <class T, class Scalar>
T blend(const T& from, const T& to, Scalar e) {
  if constexpr (std::is_floating_point_v<T>) {
    return static_cast<T>(static_cast<double>(from) +
                          (static_cast<double>(to) - static_cast<double>(from)) *
                              static_cast<double>(e));
  } else {
    return ((to - from) * e) + from;
  }
}

}  // namespace interpolation_detail

template <class T, class Scalar>
class Interpolation {
 public:
  explicit Interpolation(const T& value) : from(value), to(value), current(value) {}
  // A copy is heard by the receivers of the original as well.
  Interpolation(const Interpolation& other) = default;
  // The values and settings; each side keeps its own receivers.
  Interpolation& operator=(const Interpolation& other) {
    from = other.from;
    to = other.to;
    current = other.current;
    t = other.t;
    exponent = other.exponent;
    enabled = other.enabled;
    speed = other.speed;
    return *this;
  }
  virtual ~Interpolation() = default;

  // Places the blend at t (kept inside [0, 1]). Announces the end it is
  // given (t 1 or more: atEnd, 0 or less: atStart), every time, then changed.
  void set(const T& newFrom, const T& newTo, const Scalar& newT) {
    // Copies first: the arguments may be this blend's own members.
    const T fromCopy = newFrom;
    const T toCopy = newTo;
    const Scalar given = newT;
    from = fromCopy;
    to = toCopy;
    t = interpolation_detail::clampUnit(given);
    current = interpolation_detail::blend(from, to, curve());
    if (given >= Scalar(1)) {
      atEnd.emit(*this);
    } else if (given <= Scalar(0)) {
      atStart.emit(*this);
    }
    changed.emit(*this);
  }

  // Moves t by dt. An end is announced only when t arrives there, so a
  // blend pushed further against its end stays silent.
  int advance(const Scalar& dt) {
    if (dt == Scalar(0)) {
      return InterpolationResult::Unchanged;
    }
    const Scalar old = t;
    t = interpolation_detail::clampUnit(static_cast<Scalar>(old + dt));
    if (t == old) {
      return InterpolationResult::Unchanged;
    }
    current = interpolation_detail::blend(from, to, curve());
    bool reachedEnd = false;
    if (t <= Scalar(0) && old > Scalar(0)) {
      atStart.emit(*this);
      reachedEnd = true;
    } else if (t >= Scalar(1) && old < Scalar(1)) {
      atEnd.emit(*this);
      reachedEnd = true;
    }
    changed.emit(*this);
    return reachedEnd ? InterpolationResult::ReachedEnd : InterpolationResult::Changed;
  }

  // advance by speed x dt while enabled; nothing otherwise.
  virtual int update(const Scalar& dt) {
    if (!enabled) {
      return InterpolationResult::Unchanged;
    }
    return advance(static_cast<Scalar>(speed * dt));
  }

  sigslot::signal1<Interpolation&> atEnd;
  sigslot::signal1<Interpolation&> atStart;
  sigslot::signal1<Interpolation&> changed;

  T from;
  T to;
  T current;
  Scalar t = Scalar(0);
  Scalar exponent = Scalar(1);
  bool enabled = false;
  Scalar speed = Scalar(1);  // change of t per second

 private:
  // Called with t inside [0, 1]. The linear curve, the usual one, is t
  // itself: pow(t, 1) gives t's very bits there, so the call is skipped.
  Scalar curve() const {
    if (exponent == Scalar(1)) {
      return t;
    }
    using std::pow;
    return interpolation_detail::clampUnit(static_cast<Scalar>(pow(t, exponent)));
  }
};

}  // namespace Zelvo
