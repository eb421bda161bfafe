#include "platform/http/MultipartBody.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/core/Failure.h"
#include "tests/standin/FaxExample.h"

namespace TovraneConnector::Platform::Http {
namespace {

constexpr const char* kBoundary = "ffffffff-ffff-ffff-ffff-ffffffffffff";

RequestBody BuildExample() {
  MultipartBody body(kBoundary);
  body.AddText("Username", "");
  body.AddText("Password", "");
  body.AddText("ProductId", "00000000-0000-0000-0000-000000000000");
  body.AddText("JobName", "");
  body.AddText("Numbers1", "0");
  body.AddText("FeedbackEmail", "");
  body.AddText("MethodParams1", R"({"Name":"coverPageUseDefault","Value":"True" })");
  body.AddFile("Files0", "a.txt", "abc");
  return std::move(body).Build();
}

TEST(MultipartBody, FaxExampleIsByteExact) {
  const RequestBody body = BuildExample();
  EXPECT_EQ(body.ToBytes(), Testing::FaxExampleBody(kBoundary));
  EXPECT_EQ(body.Length(), 1191u);
  EXPECT_EQ(body.ContentType(),
            "multipart/form-data; boundary=\"ffffffff-ffff-ffff-ffff-ffffffffffff\"");
}

TEST(MultipartBody, DocumentBytesTravelInAPieceOfTheirOwn) {
  std::string document(1 << 20, 'x');
  document[0] = '\0';
  const char* storage = document.data();
  MultipartBody builder(kBoundary);
  builder.AddText("Username", "u");
  builder.AddFile("Files0", "big.bin", std::move(document));
  const RequestBody body = std::move(builder).Build();
  // The document's buffer is moved into the body, not copied.
  ASSERT_EQ(body.Pieces().size(), 3u);
  EXPECT_EQ(body.Pieces()[1].data(), storage);
  EXPECT_EQ(body.Length(), body.ToBytes().size());
}

TEST(MultipartBody, EmptyBodyStillHasBothDelimiters) {
  EXPECT_EQ(MultipartBody("b").Build().ToBytes(), "--b\r\n\r\n--b--\r\n");
}

TEST(MultipartBody, RandomBoundaryIsANewGuidEachTime) {
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    const MultipartBody body;
    ASSERT_EQ(body.Boundary().size(), 36u);
    EXPECT_EQ(body.Boundary()[8], '-');
    EXPECT_EQ(body.Boundary().find_first_not_of("0123456789abcdef-"), std::string::npos);
    seen.insert(body.Boundary());
  }
  EXPECT_EQ(seen.size(), 20u);
}

TEST(MultipartBody, TextValuesAreUtf8WithReplacementCharacters) {
  MultipartBody body("b");
  body.AddText("JobName", "caf\xC3\xA9 \xFF");
  EXPECT_NE(std::move(body).Build().ToBytes().find("\r\n\r\ncaf\xC3\xA9 \xEF\xBF\xBD\r\n--b--"),
            std::string::npos);
}

std::string DispositionFor(const std::string& fileName) {
  MultipartBody body("b");
  body.AddFile("Files0", fileName, "");
  const std::string bytes = std::move(body).Build().ToBytes();
  const std::string prefix = "Content-Disposition: form-data; name=Files0; ";
  const size_t start = bytes.find(prefix) + prefix.size();
  return bytes.substr(start, bytes.find("\r\n", start) - start);
}

TEST(MultipartBody, FileNameFormsPlainAndExtended) {
  const std::pair<std::string, std::string> cases[] = {
      {"a.txt", "filename=a.txt; filename*=utf-8''a.txt"},
      {"a b.pdf", "filename=\"a b.pdf\"; filename*=utf-8''a%20b.pdf"},
      {"\xC3\xA9.pdf", "filename=\"=?utf-8?B?w6kucGRm?=\"; filename*=utf-8''%C3%A9.pdf"},
      {"\"q.pdf\"", "filename=\"q.pdf\"; filename*=utf-8''%22q.pdf%22"},
      {"\"\"", "filename=\"\"; filename*=utf-8''%22%22"},
      // Token characters stand bare in filename; % ' * are escaped in filename*.
      {"!#$%&'*+-.^_`|~", "filename=!#$%&'*+-.^_`|~; filename*=utf-8''!#$%25&%27%2A+-.^_`|~"},
      {"a;b=c.pdf", "filename=\"a;b=c.pdf\"; filename*=utf-8''a%3Bb%3Dc.pdf"},
      {"a\\b", "filename=\"a\\b\"; filename*=utf-8''a%5Cb"},
      {"\xC3\xA9\n", "filename=\"=?utf-8?B?w6kK?=\"; filename*=utf-8''%C3%A9%0A"},
      {" x ", "filename=\" x \"; filename*=utf-8''%20x%20"},
  };
  for (const auto& [name, expected] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(DispositionFor(name), expected);
  }
}

TEST(MultipartBody, RefusedFileNames) {
  const std::string nbsp = "\xC2\xA0", ideographicSpace = "\xE3\x80\x80";
  for (const std::optional<std::string>& name :
       {std::optional<std::string>(), std::optional<std::string>(""),
        std::optional<std::string>(" \t\r\n"), std::optional<std::string>(nbsp + ideographicSpace),
        std::optional<std::string>("a\"b"), std::optional<std::string>("\"a\"b\""),
        std::optional<std::string>("\"")}) {
    SCOPED_TRACE(name.value_or("(absent)"));
    MultipartBody body("b");
    EXPECT_THROW(body.AddFile("Files0", name, "abc"), ArgumentFailure);
  }
  for (const std::string name : {"a\r.pdf", "a\nb", "\"x\ny\""}) {
    SCOPED_TRACE(name);
    MultipartBody body("b");
    EXPECT_THROW(body.AddFile("Files0", name, "abc"), FormatFailure);
  }
}

}  // namespace
}  // namespace TovraneConnector::Platform::Http
