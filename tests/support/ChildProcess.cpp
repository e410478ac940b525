/*
 * Runs a test body in a forked copy of the program and turns the way the copy ended into one
 * number. runInChild forks, waits and translates the status; expectInChild compares it with the
 * expected one.
 */
#include "tests/support/ChildProcess.h"

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace testing_support {

namespace {

void flushAll() {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
}

}  // namespace

int runInChild(const std::function<void()>& body, int timeLimitSeconds) {
  // fork copies unwritten output buffers, so text left in them would be printed by both processes.
  flushAll();
  const pid_t child = ::fork();
  if (child < 0) {
    ADD_FAILURE() << "fork failed";
    return -1;
  }
  if (child == 0) {
    ::alarm(static_cast<unsigned>(timeLimitSeconds));
    body();
    const bool failed = ::testing::Test::HasFailure();
    flushAll();
    // No exit handlers: the parent's objects are not the child's to clean up.
    ::_exit(failed ? 1 : 0);
  }
  int status = 0;
  pid_t waited = -1;
  // A signal can interrupt the wait while the child is still running, so EINTR means waiting
  // again.
  do {
    waited = ::waitpid(child, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (waited < 0) {
    ADD_FAILURE() << "waitpid failed";
    return -1;
  }
  if (WIFEXITED(status)) {
    return WEXITSTATUS(status);
  }
  // A child ended by the alarm gives 128 + 14 = 142 on Linux.
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

void expectInChild(const std::function<void()>& body, int expectedStatus) {
  const int status = runInChild(body);
  EXPECT_EQ(status, expectedStatus) << "the child process ended with status " << status
                                    << (status == 128 + SIGALRM ? " (time limit)" : "");
}

}  // namespace testing_support
