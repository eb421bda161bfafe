// The public JSON parsing conformance corpus, each file's text read as the value of a member
// that matches no property, so that the reader's checks of skipped values see all of it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "models/JsonSerializer.h"
#include "models/JsonSourceGenerationContext.h"
#include "platform/core/Failure.h"

namespace TovraneConnector {
namespace {

struct CorpusFile {
  std::string name;
  std::string text;
};

// The corpus files whose names begin with `prefix`, in name order.
std::vector<CorpusFile> Corpus(char prefix) {
  const std::filesystem::path dir =
      std::filesystem::path(TOVRANE_TESTDATA_DIR) / "json-conformance";
  std::vector<CorpusFile> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.size() < 2 || name[0] != prefix || name[1] != '_') continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files.push_back({name, std::string(std::istreambuf_iterator<char>(in), {})});
  }
  std::sort(files.begin(), files.end(),
            [](const CorpusFile& a, const CorpusFile& b) { return a.name < b.name; });
  return files;
}

enum class Outcome { Read, Rejected };

Outcome ReadAsSkippedMember(const std::string& text) {
  try {
    Deserialize("{\"x\": " + text + "}", JsonSourceGenerationContext::Default().ContactSettings());
    return Outcome::Read;
  } catch (const Platform::JsonFailure&) {
    return Outcome::Rejected;
  }
}

TEST(JsonConformance, AcceptsEveryValidText) {
  const auto files = Corpus('y');
  ASSERT_EQ(files.size(), 95u);
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    EXPECT_EQ(ReadAsSkippedMember(file.text), Outcome::Read);
  }
}

TEST(JsonConformance, RejectsEveryInvalidText) {
  const auto files = Corpus('n');
  ASSERT_EQ(files.size(), 188u);
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    EXPECT_EQ(ReadAsSkippedMember(file.text), Outcome::Rejected);
  }
}

// Texts whose treatment a parser may choose: each is read or rejected with a JSON failure,
// never anything else.
TEST(JsonConformance, ReadsEveryImplementationDefinedTextWithoutOtherFailures) {
  const auto files = Corpus('i');
  ASSERT_EQ(files.size(), 35u);
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    EXPECT_NO_THROW(ReadAsSkippedMember(file.text));
  }
}

}  // namespace
}  // namespace TovraneConnector
