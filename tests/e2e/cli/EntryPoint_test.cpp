// The entry point called in this process with an empty argument vector, which Linux never
// hands to a program it starts (it supplies an empty name) but other systems may.
#include <gtest/gtest.h>

#include <string>

// Windows starts a program through wmain with the command line the system always supplies.
#ifndef _WIN32

int TovraneConnectorMain(int argc, char** argv);

namespace {

TEST(EntryPointTest, AnEmptyArgumentVectorIsARunWithoutArguments) {
  char* argv[] = {nullptr};
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int exitCode = TovraneConnectorMain(0, argv);
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(exitCode, 1);
  EXPECT_EQ(out, "");
  EXPECT_NE(err.find("No verb selected."), std::string::npos) << err;
}

}  // namespace

#endif
