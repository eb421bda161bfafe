#include "platform/http/Environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/support/ScopedEnvironment.h"

namespace TovraneConnector::Platform::Http {
namespace {

TEST(Environment, VariablesAreReadByTheirExactNameAndRemovedForGood) {
  Testing::ScopedEnvironment environment;
  environment.Set("TOVRANE_PROBE_VARIABLE", "a=b");
  environment.Set("TOVRANE_PROBE", std::nullopt);
  EXPECT_EQ(Environment::Value("TOVRANE_PROBE_VARIABLE"), "a=b");
  for (const char* other : {"tovrane_probe_variable", "Tovrane_Probe_Variable", "TOVRANE_PROBE",
                            "TOVRANE_PROBE_VARIABLE_"}) {
    SCOPED_TRACE(other);
    EXPECT_EQ(Environment::Value(other), std::nullopt);
  }
  Environment::Remove("TOVRANE_PROBE_VARIABLE");
  EXPECT_EQ(Environment::Value("TOVRANE_PROBE_VARIABLE"), std::nullopt);
  EXPECT_EQ(std::getenv("TOVRANE_PROBE_VARIABLE"), nullptr);
  Environment::Remove("TOVRANE_PROBE_VARIABLE");  // a second time: nothing left to remove
  EXPECT_EQ(Environment::Value("TOVRANE_PROBE_VARIABLE"), std::nullopt);
}

}  // namespace
}  // namespace TovraneConnector::Platform::Http
