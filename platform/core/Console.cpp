/*
 * Writes text to the standard streams through WriteAll, which returns a reason only on failure:
 * WriteLine turns that reason into an exception, while WriteError drops it and returns normally.
 */
#include "platform/core/Console.h"

#include <optional>
#include <string>

#include "platform/core/Failure.h"
#include "platform/core/StandardStream.h"

namespace TovraneConnector::Platform::Console {

void WriteLine(std::string_view text) {
  std::string line;
  line.reserve(text.size() + 2);
  line.append(text).append("\r\n");
  if (const std::optional<std::string> reason = WriteAll(StandardStream::Output, line)) {
    throw FileAccessFailure("Cannot write to standard output: " + *reason);
  }
}

void WriteError(std::string_view text) { WriteAll(StandardStream::Error, text); }

}  // namespace TovraneConnector::Platform::Console
