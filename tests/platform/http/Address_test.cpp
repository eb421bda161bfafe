#include "platform/http/Address.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <typeinfo>

#include "platform/core/Failure.h"
#include "platform/http/Redirect.h"
#include "tests/support/ExpectFailure.h"
#include "tests/support/LoadedLibraries.h"

namespace TovraneConnector::Platform::Http {

void PrintTo(const Address& address, std::ostream* out) {
  *out << address.scheme << " | " << address.host << " | "
       << (address.port ? std::to_string(*address.port) : "-") << " | " << address.pathAndQuery;
}

namespace {

using namespace std::string_literals;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Whether ICU's common library is loaded into this process.
bool IcuLoaded() {
#ifdef _WIN32
  return Testing::LibraryIsLoaded("icu");
#else
  return Testing::LibraryIsLoaded("libicuuc");
#endif
}

// First in this file, so that no earlier test has loaded ICU when all run in one process.
TEST(ParseAddress, OnlyAnInternationalHostLoadsIcu) {
  if (IcuLoaded()) GTEST_SKIP() << "an earlier test of this process loaded ICU";
  ParseAddress("http://Example.COM:8080/R\xC3\xA9/a b");
  ResolveLocation(ParseAddress("https://h/"), "//Other.example/\xC3\xA9");
  EXPECT_FALSE(IcuLoaded());
  ParseAddress("http://m\xC3\xBCnchen.example/");
  EXPECT_TRUE(IcuLoaded());
}

struct ValidCase {
  std::string text;
  Address expected;
};

TEST(ParseAddress, NormalisesTheAddressARequestIsFormedFrom) {
  const ValidCase cases[] = {
      {"http://LOCALHOST:8080", {"http", "localhost", 8080, "/"}},
      {"HTTPS://Api.Example.COM/REST/Fax_SendFax/json2",
       {"https", "api.example.com", {}, "/REST/Fax_SendFax/json2"}},
      {"http://h:80/a", {"http", "h", {}, "/a"}},
      {"https://h:443", {"https", "h", {}, "/"}},
      {"http://h:443/", {"http", "h", 443, "/"}},
      {"https://h:0080/", {"https", "h", 80, "/"}},
      {"http://h:/a", {"http", "h", {}, "/a"}},
      {"http://127.0.0.1:8080/R\xC3\xA9/a b\tc", {"http", "127.0.0.1", 8080, "/R%C3%A9/a%20b%09c"}},
      {"http://h/%c3%A9%20/100%/%zz", {"http", "h", {}, "/%c3%A9%20/100%25/%25zz"}},
      {"http://h/\"<>^`{|}[]\x7F\xFF", {"http", "h", {}, "/%22%3C%3E%5E%60%7B%7C%7D%5B%5D%7F%FF"}},
      {"http://h/!$&'()*+,;=:-._~", {"http", "h", {}, "/!$&'()*+,;=:-._~"}},
      {"http://h?q", {"http", "h", {}, "/?q"}},
      {"http://h/a?b c&d=\xC3\xA9/?#frag", {"http", "h", {}, "/a?b%20c&d=%C3%A9/?"}},
      {"http://h/a#b?c", {"http", "h", {}, "/a"}},
      {"http://h\\a\\b?x\\y", {"http", "h", {}, "/a/b?x%5Cy"}},
      {"http:\\\\h\\a", {"http", "h", {}, "/a"}},
      {"http://h/a/./b/../c/.", {"http", "h", {}, "/a/c/"}},
      {"http://h/../../x/..", {"http", "h", {}, "/"}},
      {"http://h/REST//Fax_SendFax/json2", {"http", "h", {}, "/REST//Fax_SendFax/json2"}},
      {"http://user:secret@h:81/x", {"http", "h", 81, "/x"}},
      {"http://a@b:c@h/", {"http", "h", {}, "/"}},
      {"http://[::1]:8080/", {"http", "[::1]", 8080, "/"}},
      {"http://[FE80::A:1]/", {"http", "[fe80::a:1]", {}, "/"}},
      {"http://[1:2:3:4:5:6:1.2.3.4]/", {"http", "[1:2:3:4:5:6:1.2.3.4]", {}, "/"}},
      {"http://[1:2:3:4:5:6:7::]/", {"http", "[1:2:3:4:5:6:7::]", {}, "/"}},
      {"http://my_host.local./", {"http", "my_host.local.", {}, "/"}},
      {"http://M\xC3\x9CNCHEN.Example:81/", {"http", "xn--mnchen-3ya.example", 81, "/"}},
      {" \t http://h/x \r\n", {"http", "h", {}, "/x"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseAddress(c.text), c.expected);
  }
}

TEST(ParseAddress, ToUrlNamesThePortOnlyWhenItIsNotTheDefault) {
  EXPECT_EQ(ParseAddress("http://u:p@H:8080/a?b#c").ToUrl(), "http://h:8080/a?b");
  EXPECT_EQ(ParseAddress("https://[::1]:443").ToUrl(), "https://[::1]/");
}

struct FailureCase {
  std::string text;
  bool unsupported;    // UnsupportedSchemeFailure, else InvalidAddressFailure
  const char* reason;  // a part of the failure text that says what is wrong
};

// The text of the failure that parsing `c.text` raises, after checking its kind and reason;
// empty when it raises none.
std::string FailureText(const FailureCase& c) {
  const Testing::RaisedFailure failure =
      Testing::FailureOf<HttpClientFailure>([&] { ParseAddress(c.text); });
  EXPECT_TRUE(c.unsupported ? failure.Is<UnsupportedSchemeFailure>()
                            : failure.Is<InvalidAddressFailure>())
      << failure.kind.name();
  EXPECT_NE(failure.text.find(c.reason), std::string::npos) << failure.text;
  return failure.text;
}

TEST(ParseAddress, RefusesWhatIsNoAbsoluteHttpAddress) {
  const char* const notAbsolute = "not an absolute address";
  const char* const noHost = "names no host";
  const char* const port = "port is not a number";
  const char* const ipv6 = "IPv6 address is malformed";
  const char* const host = "a host name cannot hold";
  const char* const scheme = "scheme other than http and https";
  const FailureCase cases[] = {
      {"", false, notAbsolute},
      {"/REST/Fax_SendFax/json2", false, notAbsolute},
      {"example.com/fax", false, notAbsolute},
      {"127.0.0.1:8080/x", false, notAbsolute},
      {"//h/x", false, notAbsolute},
      {"http://", false, noHost},
      {"http:///127.0.0.1:8080/REST", false, noHost},
      {"http:/127.0.0.1:8080/REST", false, noHost},
      {"http:127.0.0.1:8080/REST", false, noHost},
      {"http://:80/", false, noHost},
      {"http://\xC2\xAD/", false, "international"},  // a soft hyphen maps to nothing
      {"http://h:99999/", false, port},
      {"http://h:65536/", false, port},
      {"http://h:4294967376/", false, port},  // 2^32 + 80
      {"http://h:8o/", false, port},
      {"http://h:-1/", false, port},
      {"http://h:1:2/", false, port},
      {"http://[bad", false, ipv6},
      {"http://[::1/", false, ipv6},
      {"http://[1:2:3:4:5:6:7:8:9]/", false, ipv6},
      {"http://[1:2:3:4:5:6:7]/", false, ipv6},
      {"http://[1::2::3]/", false, ipv6},
      {"http://[12345::]/", false, ipv6},
      {"http://[::1:]/", false, ipv6},
      {"http://[::1%25eth0]/", false, ipv6},
      {"http://[v1.x]/", false, ipv6},
      {"http://[::256.0.0.1]/", false, ipv6},
      {"http://[::01.2.3.4]/", false, ipv6},
      {"http://[::1]x/", false, host},
      {"http://a b/", false, host},
      {"http://a<b/", false, host},
      {"http://a%41b/", false, host},
      {"http://a\x01"
       "b/",
       false, host},
      {"http://\xEF\xBC\xA0x/", false, host},  // a full-width "@" maps to "@"
      {"http://a\xEF\xBF\xBDz/", false, "not a valid international domain name"},
      {"http://h/\0x"s, false, "NUL"},
      {"\0http://h/"s, false, "NUL"},
      {"ftp://h/x", true, scheme},
      {"FILE:///etc/passwd", true, scheme},
      {"mailto:a@example.com", true, scheme},
      {"localhost:8080/x", true, scheme},
      {"foo:bar", true, scheme},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    FailureText(c);
  }
}

TEST(ParseAddress, FailureTextsShowTheAddressWithoutItsQuery) {
  EXPECT_EQ(Testing::FailureOf<InvalidAddressFailure>([] {
              ParseAddress("http://127.0.0.1:99999/REST?token=t");
            }).text,
            "The address 'http://127.0.0.1:99999/REST' is not a valid address: its port is not a "
            "number from 0 to 65535");
}

// Every address below holds the user name Uname and a password made of PwOne and PwTwo, written
// in the ways a password with a reserved character goes wrong.
TEST(ParseAddress, NoFailureTextShowsAUserNameOrPassword) {
  const FailureCase cases[] = {
      {"http://Uname:PwOne/PwTwo@127.0.0.1:99999/REST", false, "an \"@\" follows its host"},
      {"http://Uname:PwOne#PwTwo@127.0.0.1/REST", false, "an \"@\" follows its host"},
      {"http://Uname:PwOne?PwTwo@127.0.0.1/REST", false, "an \"@\" follows its host"},
      {"http://Uname:PwOne\\PwTwo@127.0.0.1/REST", false, "an \"@\" follows its host"},
      // Read as the host Uname and the port 12, these would send the credentials to Uname.
      {"http://Uname:12/PwTwo@127.0.0.1/REST", false, "an \"@\" follows its host"},
      {"http://Uname:12#PwTwo@127.0.0.1/REST", false, "an \"@\" follows its host"},
      {"http://Uname:PwOne@[bad", false, "IPv6"},
      {"http://Uname:PwOne@127.0.0.1:99999/REST", false, "port"},
      {"http://Uname:PwOne@/REST", false, "names no host"},
      {"http://Uname:PwOne PwTwo@/REST", false, "names no host"},
      {"http://Uname:PwOne\xFFPwTwo@x y/", false, "its host"},
      {"http://Uname:PwOne@h/\0"s, false, "NUL"},
      {"Uname:PwOne@127.0.0.1/REST", true, "scheme"},
      {"ftp://Uname:PwOne@127.0.0.1/REST", true, "scheme"},
      {"//Uname:PwOne@127.0.0.1/REST", false, "absolute"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string text = Lower(FailureText(c));
    for (const char* secret : {"uname", "pwone", "pwtwo"}) {
      EXPECT_EQ(text.find(secret), std::string::npos) << text;
    }
  }
}

TEST(ShowAddress, ShowsParsedAddressesWithoutQueryAndOthersWithoutCredentials) {
  const std::pair<std::string, std::string> cases[] = {
      {"https://Uname:PwOne@Example.com:8443/REST/a?token=PwTwo#PwTwo",
       "https://example.com:8443/REST/a"},
      {"http://m\xC3\xBCnchen.example:80/R\xC3\xA9", "http://xn--mnchen-3ya.example/R%C3%A9"},
      {"http://127.0.0.1:99999/x?token=PwTwo", "http://127.0.0.1:99999/x"},
      {"/Fax_SendFax/json2", "/Fax_SendFax/json2"},
      {"ftp://h:21/x", "ftp://h:21/x"},
      {"http://Uname:PwOne@[bad", "http://..."},
      {"HTTP:\\\\Uname:PwOne/PwTwo@h/", "http://..."},
      {"ftp://Uname:PwOne@h/", "ftp://..."},
      {"http://h:99999/\xC3\xA9PwOne", "http://..."},
      {"Uname:PwOne@h/x", "..."},
      // A password where the port stands, its "@host" forgotten; a port of digits is shown.
      {"http://Uname:PwOne/REST", "http://..."},
      {"https://Uname:PwOne", "https://..."},
      {"http:\\\\Uname:PwOne\\REST", "http://..."},
      {"http://[::1]:PwOne/", "http://..."},
      {"http://h:8o/x", "http://..."},
      {"Uname:PwOne/REST", "..."},
      {"http://a b:/x?q", "http://a b:/x"},
      {"http://[::1]:99999/x", "http://[::1]:99999/x"},
      {"localhost:8080/x", "localhost:8080/x"},
      {"http:127.0.0.1:8080/x", "http:127.0.0.1:8080/x"},
      {"HTTP:/127.0.0.1:8080/x", "HTTP:/127.0.0.1:8080/x"},
      {"http:Uname:PwOne/x", "..."},
      {"\0http://Uname:PwOne@h/"s, "..."},
  };
  for (const auto& [text, shown] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ShowAddress(text), shown);
  }
}

}  // namespace
}  // namespace TovraneConnector::Platform::Http
