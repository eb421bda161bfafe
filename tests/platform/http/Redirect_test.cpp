#include "platform/http/Redirect.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace TovraneConnector::Platform::Http {
namespace {

using namespace std::string_literals;

TEST(ResolveLocation, ResolvesReferencesAsRfc3986Does) {
  const Address base = ParseAddress("http://a/b/c/d;p?q");
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      // RFC 3986 section 5.4, fragments dropped
      {"g", "http://a/b/c/g"},
      {"./g", "http://a/b/c/g"},
      {"g/", "http://a/b/c/g/"},
      {"/g", "http://a/g"},
      {"//g", "http://g/"},
      {"?y", "http://a/b/c/d;p?y"},
      {"g?y", "http://a/b/c/g?y"},
      {"#s", "http://a/b/c/d;p?q"},
      {"g?y#s", "http://a/b/c/g?y"},
      {";x", "http://a/b/c/;x"},
      {"", "http://a/b/c/d;p?q"},
      {".", "http://a/b/c/"},
      {"..", "http://a/b/"},
      {"../g", "http://a/b/g"},
      {"../..", "http://a/"},
      {"../../../g", "http://a/g"},
      {"/./g", "http://a/g"},
      {"/../g", "http://a/g"},
      {"g.", "http://a/b/c/g."},
      {"..g", "http://a/b/c/..g"},
      {"./g/.", "http://a/b/c/g/"},
      {"g/../h", "http://a/b/c/h"},
      {"g;x=1/../y", "http://a/b/c/y"},
      {"g?y/./x", "http://a/b/c/g?y/./x"},
      {"g#s/../x", "http://a/b/c/g"},
      // the same normalising as a parsed address
      {"d e/\xC3\xA9?f g", "http://a/b/c/d%20e/%C3%A9?f%20g"},
      {"\\\\Other\\p", "http://other/p"},
      {"HTTPS://User:Pw@Other:443/x@y", "https://other/x@y"},
      {"//o:8080", "http://o:8080/"},
      {" /g ", "http://a/g"},
      // targets that are no valid http or https address are not followed
      {"ftp://o/", std::nullopt},
      {"mailto:x@o", std::nullopt},
      {"http://", std::nullopt},
      {"http:g", std::nullopt},
      {"//", std::nullopt},
      {"http://o:99999/", std::nullopt},
      {"//[bad/", std::nullopt},
      {"g\0"s, std::nullopt},
  };
  for (const auto& [location, url] : cases) {
    SCOPED_TRACE(location);
    const std::optional<Address> target = ResolveLocation(base, location);
    ASSERT_EQ(target.has_value(), url.has_value());
    if (target) {
      EXPECT_EQ(target->ToUrl(), *url);
    }
  }
}

}  // namespace
}  // namespace TovraneConnector::Platform::Http
