// A child process for the mapping tests: maps records under the locale its environment
// names and prints the results on standard output.
//
//   service_mapping_probe is-shared TYPE...   isShared of a contact of each Type, as 1 or 0
//   service_mapping_probe message CODE        the message of a failed call with that code

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "service/ModelExtentions.h"
#include "tests/platform/text/ProbeMain.h"

namespace {

using namespace TovraneConnector;

std::optional<int> Run(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "is-shared") {
    for (int i = 2; i < argc; ++i) {
      ApiModels::ApiContact contact;
      contact.Type = argv[i];
      std::cout << (ModelExtentions::ToContactResult(contact).isShared ? '1' : '0');
    }
    return 0;
  }
  if (mode == "message" && argc == 3) {
    ApiModels::ApiResult answer;
    answer.StatusCode = static_cast<int32_t>(std::strtol(argv[2], nullptr, 10));
    answer.Message = "msg";
    std::cout << *ModelExtentions::ToResult(answer).message;
    return 0;
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) { return TovraneConnector::Testing::ProbeMain(argc, argv, Run); }
