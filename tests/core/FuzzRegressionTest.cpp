#include <gtest/gtest.h>

#include <fuzz/GOBReaderFuzz.h>
#include <fuzz/TextsFileFuzz.h>
#include <fuzz/XMLReaderFuzz.h>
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

}  // namespace
