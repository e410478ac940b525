/*
 * Tests blending between two values and along a list of timed keys. Interpolation mixes from and
 * to by a t kept in [0, 1]; MultiInterpolation moves a time along its keys, finds the segment and
 * lets its inner Interpolation produce the value. Both report through signals, which Recorder
 * writes down as text so that order and values are compared together. In the tests, advance and
 * update return 0 when nothing happened, 1 for a change and 3 for a change that reached an end.
 * setTime leaves a mark for the next update, so a test of one step uses that mark up first.
 */
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <core/Interpolation.h>
#include <core/MultiInterpolation.h>
#include <platform/d3dx9/D3DXMath.h>

namespace {

using Zelvo::Interpolation;
using Zelvo::MultiInterpolation;
using Blend = Interpolation<float, float>;
using Keys = MultiInterpolation<float, float>;

// The steps differ in size, 10 and then 20, so a value also tells which segment produced it.
constexpr float A = 10.0f;
constexpr float B = 20.0f;
constexpr float C = 40.0f;

// Every signal of a blend or a key list as a word, with the value the
// receiver saw at that moment: "atEnd@40 changed@40".
struct Recorder : sigslot::has_slots<> {
  void listen(Blend& blend) {
    blend.atEnd.connect(this, &Recorder::onBlendEnd);
    blend.atStart.connect(this, &Recorder::onBlendStart);
    blend.changed.connect(this, &Recorder::onBlendChanged);
  }
  void listen(Keys& keys) {
    keys.atEnd.connect(this, &Recorder::onKeysEnd);
    keys.atStart.connect(this, &Recorder::onKeysStart);
    keys.passedEnd.connect(this, &Recorder::onPassedEnd);
    keys.passedStart.connect(this, &Recorder::onPassedStart);
    keys.changed.connect(this, &Recorder::onKeysChanged);
  }

  void onBlendEnd(Blend& b) { add("atEnd", b.current); }
  void onBlendStart(Blend& b) { add("atStart", b.current); }
  void onBlendChanged(Blend& b) { add("changed", b.current); }
  void onKeysEnd(Keys& k) { add("atEnd", k.inner.current); }
  void onKeysStart(Keys& k) { add("atStart", k.inner.current); }
  void onKeysChanged(Keys& k) { add("changed", k.inner.current); }
  // The time left over is the end minus the time wanted, so it is negative here: from 2.5 a step
  // of 1 wants 3.5 of 3 and gives -0.5. At the start, 0.2 - 0.5 wants -0.3 and gives 0.3.
  void onPassedEnd(Keys& k, const float& left) {
    add("passedEnd(" + number(left) + ")", k.inner.current);
  }
  void onPassedStart(Keys& k, const float& left) {
    add("passedStart(" + number(left) + ")", k.inner.current);
  }

  // Rounds to three decimals, so that float noise does not break the text comparison.
  static std::string number(float value) {
    std::ostringstream text;
    text << std::round(value * 1000.0f) / 1000.0f + 0.0f;  // + 0 turns -0 into 0
    return text.str();
  }
  void add(const std::string& word, float value) {
    text += (text.empty() ? "" : " ") + word + "@" + number(value);
  }
  // Empties the record as it returns it, so each check sees only the signals since the one before.
  std::string take() { return std::exchange(text, std::string()); }

  std::string text;
};

TEST(Interpolation, PowerCurveBlendsFromTheStartValue) {
  struct Case {
    float exponent;
    float t;
    float expected;
  };
  const Case cases[] = {
      {1.0f, 0.5f, 50.0f},
      {2.0f, 0.5f, 25.0f},
      {0.5f, 0.5f, 70.710678f},
      {3.0f, 1.0f, 100.0f},
      {2.0f, 0.0f, 0.0f},
      {2.0f, 1.7f, 100.0f},  // t kept inside [0, 1]
      {2.0f, -1.0f, 0.0f},
      // No curve below an exponent of 0: the value is the end value.
      {0.0f, 0.5f, 100.0f},
      {-1.0f, 0.0f, 100.0f},
      {-2.0f, 0.5f, 100.0f},
  };
  for (const Case& c : cases) {
    Blend blend(0.0f);
    // set() computes the value, so the exponent must be in place first. The value is from + (to -
    // from) * t^exponent: t 0.5 with exponent 2 gives 0.25 and thus 25, with exponent 0.5 it gives
    // 0.7071 and thus 70.71.
    blend.exponent = c.exponent;
    blend.set(0.0f, 100.0f, c.t);
    EXPECT_NEAR(blend.current, c.expected, 1e-4) << "exponent " << c.exponent << ", t " << c.t;
    EXPECT_GE(blend.t, 0.0f);
    EXPECT_LE(blend.t, 1.0f);
  }
}

TEST(Interpolation, ColoursAndVectorsBlendPerComponent) {
  Interpolation<D3DXCOLOR, float> colour(D3DXCOLOR(0.0f, 0.0f, 0.0f, 0.0f));
  colour.exponent = 2.0f;
  colour.set(D3DXCOLOR(0.0f, 1.0f, 0.2f, 1.0f), D3DXCOLOR(1.0f, 0.0f, 0.6f, 1.0f), 0.5f);
  // t 0.5 squared is 0.25, so 0 to 1 gives 0.25, 1 to 0 gives 0.75, 0.2 to 0.6 gives 0.2 + 0.4 *
  // 0.25 = 0.3, and equal ends stay at 1.
  const D3DXCOLOR expected(0.25f, 0.75f, 0.3f, 1.0f);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(static_cast<const float*>(colour.current)[i],
                static_cast<const float*>(expected)[i], 1e-6)
        << "component " << i;
  }

  Interpolation<D3DXVECTOR2, float> point(D3DXVECTOR2(4.0f, 8.0f));
  // set() writes current, so it must not lose the start value it was handed from there.
  point.set(point.current, D3DXVECTOR2(8.0f, 0.0f), 0.0f);  // its own member as an argument
  point.enabled = true;
  point.speed = 4.0f;
  // t becomes 4 * 0.125 = 0.5. With the exponent untouched the blend is a straight line, so this
  // is the midpoint.
  EXPECT_EQ(point.update(0.125f), 1);
  EXPECT_EQ(point.current, D3DXVECTOR2(6.0f, 4.0f));
}

TEST(Interpolation, SetAnnouncesTheEndItIsGivenEveryTime) {
  Blend blend(0.0f);
  Recorder recorder;
  recorder.listen(blend);
  struct Step {
    float t;
    const char* events;
  };
  // The end signal comes before changed, and both already see the new value. A t outside the range
  // is clamped first, so -2 announces the start and 3 the end.
  const Step steps[] = {
      {1.0f, "atEnd@100 changed@100"},
      {1.0f, "atEnd@100 changed@100"},  // already there: announced again
      {0.5f, "changed@50"},
      {0.0f, "atStart@0 changed@0"},
      {-2.0f, "atStart@0 changed@0"},
      {3.0f, "atEnd@100 changed@100"},
  };
  for (const Step& step : steps) {
    blend.set(0.0f, 100.0f, step.t);
    EXPECT_EQ(recorder.take(), step.events) << "t " << step.t;
  }
}

TEST(Interpolation, AdvanceAnnouncesAnEndOnlyWhenArriving) {
  Blend blend(0.0f);
  // Starts at the end and before the recorder listens, so the first steps push against an end
  // already reached.
  blend.set(0.0f, 100.0f, 1.0f);
  Recorder recorder;
  recorder.listen(blend);
  struct Step {
    float dt;
    int result;
    float t;
    const char* events;
  };
  // Unlike set(), advance() compares with where t was: -0.25 moves it from 1 to 0.75, -1 is cut
  // off at 0 and arrives, and a second -1 moves nothing and stays silent.
  const Step steps[] = {
      {0.1f, 0, 1.0f, ""},  // pushed against its end
      {0.0f, 0, 1.0f, ""},
      {-0.25f, 1, 0.75f, "changed@75"},
      {-1.0f, 3, 0.0f, "atStart@0 changed@0"},
      {-1.0f, 0, 0.0f, ""},
      {1.0f, 3, 1.0f, "atEnd@100 changed@100"},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(blend.advance(step.dt), step.result) << "dt " << step.dt;
    EXPECT_FLOAT_EQ(blend.t, step.t);
    EXPECT_EQ(recorder.take(), step.events) << "dt " << step.dt;
  }
}

TEST(Interpolation, UpdateStepsBySpeedOnlyWhileEnabled) {
  Blend blend(5.0f);
  Recorder recorder;
  recorder.listen(blend);
  // A new blend is not enabled, so update leaves t alone.
  EXPECT_EQ(blend.update(0.5f), 0);
  EXPECT_EQ(blend.t, 0.0f);

  blend.enabled = true;
  EXPECT_EQ(blend.update(0.5f), 1);
  EXPECT_EQ(blend.t, 0.5f);
  // Both ends are still 5, so the value stays the same; changed is sent because t moved.
  EXPECT_EQ(blend.current, 5.0f);
  EXPECT_EQ(recorder.take(), "changed@5");

  // Written straight to the member, the new end takes effect with the next update.
  blend.to = 15.0f;
  blend.speed = 2.0f;
  EXPECT_EQ(blend.update(0.5f), 3);  // 0.5 + 2 x 0.5 arrives at the end
  EXPECT_EQ(blend.current, 15.0f);
  EXPECT_EQ(recorder.take(), "atEnd@15 changed@15");
  EXPECT_TRUE(blend.enabled);  // arriving does not stop it
}

TEST(Interpolation, CopiesShareReceiversAssignmentsDoNot) {
  Blend original(0.0f);
  original.exponent = 2.0f;
  original.set(0.0f, 10.0f, 0.5f);
  Recorder recorder;
  recorder.listen(original);

  // The copy takes over the connections, so the recorder hears it reach the end. An assignment
  // copies the values only, which is why the same step on assigned leaves the record empty.
  Blend copy(original);
  EXPECT_EQ(copy.current, 2.5f);
  EXPECT_EQ(copy.exponent, 2.0f);
  copy.advance(0.5f);
  EXPECT_EQ(recorder.take(), "atEnd@10 changed@10");

  Blend assigned(7.0f);
  assigned = original;
  EXPECT_EQ(assigned.current, 2.5f);
  EXPECT_EQ(assigned.to, 10.0f);
  assigned.advance(0.5f);
  EXPECT_EQ(recorder.take(), "");
}

// Keys A -1s- B -2s- C: total 3.
Keys threeKeys() {
  Keys keys(A, B, 1.0f);
  // A duration belongs to the key that starts the segment. Appending C therefore gives the 2
  // seconds to B, and the last key keeps 0.
  keys.addKey(C, 2.0f, true);
  return keys;
}

TEST(MultiInterpolation, FindsTheSegmentOfATime) {
  Keys keys = threeKeys();
  EXPECT_EQ(keys.total, 3.0f);
  struct Case {
    float time;
    int segment;
    float fraction;
  };
  // A time on a key belongs to the segment that starts there: 1.0 is segment 1 at 0. Within it,
  // 1.5 gives (1.5 - 1) / 2 = 0.25.
  const Case cases[] = {
      {0.0f, 0, 0.0f},  {0.5f, 0, 0.5f},  {1.0f, 1, 0.0f},
      {1.5f, 1, 0.25f}, {3.0f, 1, 1.0f},   // at the end: the last segment, whole
      {7.0f, 1, 1.0f},  {-1.0f, 1, 1.0f},  // outside: the same
  };
  for (const Case& c : cases) {
    // Starts at a value no case expects, so a fraction left unwritten is noticed.
    float fraction = -1.0f;
    EXPECT_EQ(keys.findSegment(fraction, c.time), c.segment) << "time " << c.time;
    EXPECT_FLOAT_EQ(fraction, c.fraction) << "time " << c.time;
  }

  // A key of duration 0 starts no segment.
  Keys jump(A, B, 0.0f);
  jump.addKey(C, 1.0f, true);
  float fraction = 0.0f;
  EXPECT_EQ(jump.findSegment(fraction, 0.0f), 1);
  EXPECT_EQ(fraction, 0.0f);
}

TEST(MultiInterpolation, UpdatePassesEitherEndWithTheTimeLeftOver) {
  struct Case {
    const char* name;
    float startTime;
    float dt;
    int result;
    float time;
    const char* events;
  };
  // At 2.5 the value is 20 + 20 * 0.75 = 35, which the end signals still report before changed
  // brings 40. At 0.2 it is 10 + 10 * 0.2 = 12.
  const Case cases[] = {
      {"inside", 0.5f, 1.0f, 1, 1.5f, "changed@25"},
      // The end signals still see the value of the step before.
      {"past the end", 2.5f, 1.0f, 3, 3.0f, "passedEnd(-0.5)@35 atEnd@35 changed@40"},
      {"onto the end", 2.5f, 0.5f, 3, 3.0f, "passedEnd(0)@35 atEnd@35 changed@40"},
      {"past the start", 0.2f, -0.5f, 3, 0.0f, "passedStart(0.3)@12 atStart@12 changed@10"},
  };
  for (const Case& c : cases) {
    Keys keys = threeKeys();
    keys.setTime(c.startTime);
    keys.update(0.0f);  // takes the mark of setTime
    Recorder recorder;
    recorder.listen(keys);
    EXPECT_EQ(keys.update(c.dt), c.result) << c.name;
    EXPECT_FLOAT_EQ(keys.time, c.time) << c.name;
    EXPECT_EQ(recorder.take(), c.events) << c.name;
    // Further on the same way: silent.
    EXPECT_EQ(keys.update(c.dt > 0 && c.result == 3 ? 1.0f : 0.0f), 0) << c.name;
    EXPECT_EQ(recorder.take(), "") << c.name;
  }
}

TEST(MultiInterpolation, SetTimeMarksTheNextUpdateWithoutAnnouncingAnEnd) {
  Keys keys = threeKeys();
  Recorder recorder;
  recorder.listen(keys);
  // setTime moves the value and sends changed at once, but leaves the end to the next update. That
  // update reports it even with a step of 0, and its signals see 40 because the value has already
  // moved.
  keys.setTime(3.0f);
  EXPECT_EQ(keys.inner.current, C);
  EXPECT_EQ(recorder.take(), "changed@40");
  keys.setTime(3.0f);
  EXPECT_EQ(recorder.take(), "");  // no move, no signal
  EXPECT_EQ(keys.update(0.0f), 3);
  EXPECT_EQ(recorder.take(), "passedEnd(0)@40 atEnd@40 changed@40");
  // The mark counts for one update only.
  EXPECT_EQ(keys.update(0.0f), 0);

  keys.setTime(-5.0f);  // kept inside
  EXPECT_EQ(keys.time, 0.0f);
  EXPECT_EQ(keys.inner.current, A);
}

TEST(MultiInterpolation, AddKeyAtEitherEnd) {
  Keys keys(A, B, 1.0f);
  // A key put in front starts the new segment itself, so it keeps the 4 seconds and the total is 4
  // + 1 = 5.
  keys.addKey(C, 4.0f, false);  // C -4s- A -1s- B
  ASSERT_EQ(keys.keys.size(), 3u);
  EXPECT_EQ(keys.keys[0].value, C);
  EXPECT_EQ(keys.keys[0].duration, 4.0f);
  EXPECT_EQ(keys.total, 5.0f);
  EXPECT_EQ(keys.time, 0.0f);  // the time stays where it was

  // A list of one key {A, 0}: the key before the new one takes the duration.
  keys.keys = {{A, 0.0f}};
  keys.addKey(B, 2.0f, true);
  ASSERT_EQ(keys.keys.size(), 2u);
  EXPECT_EQ(keys.keys[0].duration, 2.0f);
  EXPECT_EQ(keys.keys[1].duration, 0.0f);
  EXPECT_EQ(keys.total, 2.0f);

  // Onto an empty list the duration has nothing to wait for.
  keys.keys.clear();
  keys.addKey(C, 2.0f, true);
  ASSERT_EQ(keys.keys.size(), 1u);
  EXPECT_EQ(keys.keys[0].duration, 0.0f);
  EXPECT_EQ(keys.total, 0.0f);

  // Its own key as the argument, while the list grows.
  keys.addKey(keys.keys[0].value, keys.keys[0].duration, true);
  EXPECT_EQ(keys.keys.back().value, C);
}

TEST(MultiInterpolation, FewerThanTwoKeysIgnoreUpdates) {
  Keys keys = threeKeys();
  keys.setTime(1.5f);
  // One key makes no segment. As the list is cut directly, updateTotal has to follow; the value
  // stays at the 25 computed for time 1.5.
  keys.keys.resize(1);
  keys.updateTotal();
  Recorder recorder;
  recorder.listen(keys);
  EXPECT_EQ(keys.update(1.0f), 0);
  keys.setTime(0.0f);
  EXPECT_EQ(keys.inner.current, 25.0f);  // unchanged
  EXPECT_EQ(recorder.take(), "");
}

TEST(MultiInterpolation, ZeroDurationShowsTheEndValueFromTheStart) {
  Keys keys(A, B, 0.0f);
  EXPECT_EQ(keys.total, 0.0f);
  // Time 0 is already the end of a list of length 0, and at the end the last segment counts as
  // whole.
  EXPECT_EQ(keys.inner.current, B);
}

TEST(MultiInterpolation, NegativeDurationsAndBadTimesStayInRange) {
  // A negative duration leaves no room to move, so the time is held at 0.
  Keys keys(A, B, -2.0f);
  keys.setTime(1.0f);
  EXPECT_EQ(keys.time, 0.0f);
  keys.update(NAN);
  EXPECT_EQ(keys.time, 0.0f);
  Keys fine = threeKeys();
  // Comparisons with NaN are false, so a plain range check could let it through; a list of real
  // length must come out at 0 too.
  fine.update(NAN);
  EXPECT_EQ(fine.time, 0.0f);
}

TEST(MultiInterpolation, CopiesStartUnheardButKeepTheInnerReceivers) {
  Keys original = threeKeys();
  original.setTime(1.5f);
  original.enabled = true;
  Recorder outer;
  outer.listen(original);
  Recorder innerRecorder;
  // Connected to the inner blend, not to the list. A copy of the list drops its own receivers but
  // copies the inner blend along with its connections, so only this recorder hears the copy.
  original.inner.changed.connect(&innerRecorder, &Recorder::onBlendChanged);

  Keys copy(original);
  EXPECT_EQ(copy.time, 1.5f);
  EXPECT_TRUE(copy.enabled);
  EXPECT_TRUE(copy.dirty);
  // 1.5 + 0.5 is 2.0, halfway from 20 to 40, hence the 30 heard below.
  EXPECT_EQ(copy.update(0.5f), 1);
  EXPECT_EQ(outer.take(), "");
  EXPECT_EQ(innerRecorder.take(), "changed@30");

  Keys assigned(A, B, 1.0f);
  assigned = original;
  EXPECT_EQ(assigned.total, 3.0f);
  EXPECT_EQ(assigned.inner.current, original.inner.current);
  assigned.update(0.5f);
  EXPECT_EQ(outer.take(), "");
  EXPECT_EQ(innerRecorder.take(), "");  // the assigned inner keeps its own receivers
}

TEST(MultiInterpolation, AMoveTakesTheKeysOverAndStartsUnheardAsACopyDoes) {
  Keys original = threeKeys();
  original.setTime(1.5f);
  Recorder outer;
  outer.listen(original);
  Recorder innerRecorder;
  original.inner.changed.connect(&innerRecorder, &Recorder::onBlendChanged);

  // The receivers behave as for a copy: those of the list stay behind, those of the inner blend
  // come along.
  Keys moved(std::move(original));
  EXPECT_EQ(moved.keys.size(), 3u);
  EXPECT_EQ(moved.total, 3.0f);
  EXPECT_EQ(moved.time, 1.5f);
  EXPECT_EQ(moved.update(0.5f), 1);
  EXPECT_EQ(outer.take(), "");
  EXPECT_EQ(innerRecorder.take(), "changed@30");

  // The original is left with nothing to run through.
  EXPECT_TRUE(original.keys.empty());  // NOLINT(bugprone-use-after-move): moved-from, empty
  // The total must drop to 0 with the keys, so that the emptied list ignores updates like any list
  // of fewer than two keys.
  EXPECT_EQ(original.total, 0.0f);
  EXPECT_EQ(original.update(1.0f), 0);
  EXPECT_EQ(outer.take(), "");
}

}  // namespace
