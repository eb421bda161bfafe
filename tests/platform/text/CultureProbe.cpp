// A child process for the culture tests: runs the culture services under the locale its
// environment names and prints their answers on standard output.
//
//   text_culture_probe starts-with TEXT PREFIX [TEXT PREFIX]...  one 1 or 0 per pair
//   text_culture_probe lower TEXT                                 the lower-cased text
//   text_culture_probe format NUMBER                              FormatInt32 of it
//   text_culture_probe icu-use                                    whether ICU is mapped after
//       the operations that must not need it, then after one that needs it

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/Charset.h"
#include "platform/text/Culture.h"
#include "platform/text/Text.h"
#include "tests/platform/text/ProbeMain.h"
#include "tests/support/LoadedLibraries.h"

namespace {

using namespace TovraneConnector::Platform;

bool IcuIsMapped() {
  return TovraneConnector::Testing::LibraryIsLoaded("libicu") ||
         TovraneConnector::Testing::LibraryIsLoaded("icu");
}

std::optional<int> Run(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "starts-with") {
    for (int i = 2; i + 1 < argc; i += 2) {
      std::cout << (Culture::StartsWith(argv[i], argv[i + 1]) ? '1' : '0');
    }
    return 0;
  }
  if (mode == "lower" && argc == 3) {
    std::cout << Culture::ToLower(argv[2]);
    return 0;
  }
  if (mode == "format" && argc == 3) {
    std::cout << Culture::FormatInt32(static_cast<int32_t>(std::strtol(argv[2], nullptr, 10)));
    return 0;
  }
  if (mode == "icu-use") {
    // The walker's and the phone-number clean-up's prefix tests, trimming, a non-negative
    // status code, a lower-case contact type and a Unicode answer body.
    bool answers = Culture::StartsWith("--help", "-") && !Culture::StartsWith("fax", "-") &&
                   !Culture::StartsWith("", "-") && Culture::StartsWith("112", "1") &&
                   !Culture::StartsWith("21", "1");
    answers = answers && Text::Trim("\u3000 name\t") == "name" && !Text::IsWhiteSpaceOnly("x");
    answers = answers && Culture::FormatInt32(200) == "200" && Culture::FormatInt32(0) == "0";
    answers = answers && Culture::ToLower("private") == "private";
    answers = answers && Charset::DecodeToUtf8("UTF-8", "\xEF\xBB\xBF{}") == "{}" &&
              Charset::DecodeToUtf8("utf-16le", std::string_view("{\0}\0", 4)) == "{}";
    std::cout << (answers ? "answers-ok" : "answers-wrong") << ' ' << IcuIsMapped();
    Culture::FormatInt32(-1);
    std::cout << ' ' << IcuIsMapped();
    return 0;
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) { return TovraneConnector::Testing::ProbeMain(argc, argv, Run); }
