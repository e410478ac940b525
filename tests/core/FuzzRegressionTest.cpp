#include <gtest/gtest.h>

#include <fuzz/CommandLineFuzz.h>
#include <fuzz/GOBReaderFuzz.h>
#include <fuzz/TextsFileFuzz.h>
#include <fuzz/XMLReaderFuzz.h>
#include <tests/core/EngineHarness.h>
#include <tests/support/FuzzInputs.h>
#include <tests/support/WorkFolder.h>

namespace {

// The readers log what they refuse: the logs go to a folder of the test's own.
TEST(FuzzRegression, NodeFileReaderInputsRunCleanly) {
  testing_support::WorkFolder folder;
  testing_support::runKeptFuzzInputs("xml_reader", fuzz::xmlReader);
}

TEST(FuzzRegression, ArchiveReaderInputsRunCleanly) {
  testing_support::WorkFolder folder;
  testing_support::runKeptFuzzInputs("gob_reader", fuzz::gobReader);
}

TEST(FuzzRegression, TextsFileInputsRunCleanly) {
  testing_support::WorkFolder folder;
  testing_support::runKeptFuzzInputs("texts_file", fuzz::textsFile);
}

// The engine is one per process: the inputs run in a child with an engine
// of its own.
TEST(FuzzRegression, CommandLineInputsRunCleanly) {
  engine_test::withEngine([](engine_test::Harness&) {
    testing_support::runKeptFuzzInputs("command_line", fuzz::commandLine);
  });
}

}  // namespace
