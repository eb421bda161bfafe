// The public JSON parsing conformance corpus, each file's text read as the value of a member
// that matches no property, so that the reader's checks of skipped values see all of it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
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

enum class Outcome { Read, Rejected, OtherFailure };

Outcome ReadAsSkippedMember(const std::string& text) {
  try {
    Deserialize("{\"x\": " + text + "}", JsonSourceGenerationContext::Default().ContactSettings());
    return Outcome::Read;
  } catch (const Platform::JsonFailure&) {
    return Outcome::Rejected;
  } catch (...) {
    return Outcome::OtherFailure;
  }
}

// The texts whose treatment the corpus leaves to the parser and the reader's rules reject:
// escaped surrogates out of their pairs, a byte-order mark or UTF-16 where a value must start,
// and nesting beyond 64 levels. Every other such text (numbers of any size, strings of
// ill-formed UTF-8, which read as U+FFFD) reads.
const std::set<std::string> kRejectedImplementationDefined = {
    "i_object_key_lone_2nd_surrogate.json",
    "i_string_1st_surrogate_but_2nd_missing.json",
    "i_string_1st_valid_surrogate_2nd_invalid.json",
    "i_string_UTF-16LE_with_BOM.json",
    "i_string_incomplete_surrogate_and_escape_valid.json",
    "i_string_incomplete_surrogate_pair.json",
    "i_string_incomplete_surrogates_escape_valid.json",
    "i_string_invalid_lonely_surrogate.json",
    "i_string_invalid_surrogate.json",
    "i_string_inverted_surrogates_U+1D11E.json",
    "i_string_lone_second_surrogate.json",
    "i_string_utf16BE_no_BOM.json",
    "i_string_utf16LE_no_BOM.json",
    "i_structure_500_nested_arrays.json",
    "i_structure_UTF-8_BOM_empty_object.json",
};

// y_ files must read, n_ files must be rejected, i_ files as the list above says; a failure
// other than the reader's JSON failure is never right.
TEST(JsonConformance, ReadsOrRejectsEveryCorpusTextByTheReadingRules) {
  const struct {
    char prefix;
    size_t count;
  } groups[] = {{'y', 95}, {'n', 188}, {'i', 35}};
  for (const auto& group : groups) {
    const auto files = Corpus(group.prefix);
    EXPECT_EQ(files.size(), group.count) << group.prefix << "_ files";
    for (const auto& file : files) {
      SCOPED_TRACE(file.name);
      const bool rejected =
          group.prefix == 'n' ||
          (group.prefix == 'i' && kRejectedImplementationDefined.count(file.name));
      EXPECT_EQ(ReadAsSkippedMember(file.text), rejected ? Outcome::Rejected : Outcome::Read);
    }
  }
}

}  // namespace
}  // namespace TovraneConnector
