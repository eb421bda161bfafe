// libFuzzer target of the JSON reader. Every input is read with several descriptions; a text
// that reads must write as printable ASCII and CR LF only, and what is written must read back
// to a value that writes the same text. A JSON failure is the reader's normal answer; any
// other exception, a sanitizer report or a broken round trip is a crash.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "models/JsonSerializer.h"
#include "models/JsonSourceGenerationContext.h"
#include "platform/core/Failure.h"

namespace {

using namespace TovraneConnector;

[[noreturn]] void Broken(const char* what, const std::string& written) {
  std::fprintf(stderr, "%s\n%s\n", what, written.c_str());
  std::abort();
}

template <class T>
void ReadWriteReadBack(std::string_view text, const JsonTypeInfo<T>& info) {
  std::optional<T> value;
  try {
    value = Deserialize(text, info);
  } catch (const Platform::JsonFailure&) {
    return;
  }
  const std::string written = Serialize(value, info);
  for (char c : written) {
    if ((c < 0x20 || c > 0x7E) && c != '\r' && c != '\n')
      Broken("wrote a byte out of range", written);
  }
  std::optional<T> again;
  try {
    again = Deserialize(written, info);
  } catch (const Platform::JsonFailure& failure) {
    Broken(failure.what(), written);
  }
  if (Serialize(again, info) != written) Broken("the written text did not read back", written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto& context = JsonSourceGenerationContext::Default();
  ReadWriteReadBack(text, context.FaxSettings());
  ReadWriteReadBack(text, context.FaxJob());
  ReadWriteReadBack(text, context.ApiResult());
  ReadWriteReadBack(text, context.ApiContactResult());
  ReadWriteReadBack(text, context.IListDisplayFaxSetting());
  ReadWriteReadBack(text, context.IListResult());
  ReadWriteReadBack(text, context.String());
  ReadWriteReadBack(text, context.Int32());
  // The text as the value of a member that matches no property.
  ReadWriteReadBack("{\"x\": " + std::string(text) + "}", context.ContactSettings());
  return 0;
}
