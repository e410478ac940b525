#pragma once
// Runs part of a test in a forked copy of the test program.
//
// For code that changes what a process can do only once: a process-wide
// singleton built with particular services, a start-up that succeeds only
// once, program exit. The copy starts from the parent's state, runs the body
// with the usual assertions (their failures print as always) and ends;
// the parent sees only how it ended.
//
//   testing_support::expectInChild([] { ...; EXPECT_EQ(engine->run(), 3); });

#include <functional>

namespace testing_support {

// Runs `body` in a child process and returns its exit status: 0 when the
// body returned without a failed assertion, 1 when an assertion failed, the
// code passed to exit() when the body ended the program itself, and 128 plus
// the signal number when the child was killed (a crash, or the time limit).
int runInChild(const std::function<void()>& body, int timeLimitSeconds = 60);

// Fails the current test unless the child ended with `expectedStatus`.
void expectInChild(const std::function<void()>& body, int expectedStatus = 0);

}  // namespace testing_support
