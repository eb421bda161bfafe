#include "platform/http/RequestBody.h"

#include <utility>

namespace TovraneConnector::Platform::Http {

RequestBody::RequestBody(std::string contentType, std::vector<std::string> pieces)
    : contentType_(std::move(contentType)), pieces_(std::move(pieces)) {
  for (const auto& piece : pieces_) length_ += piece.size();
}

std::string RequestBody::ToBytes() const {
  std::string bytes;
  bytes.reserve(length_);
  for (const auto& piece : pieces_) bytes += piece;
  return bytes;
}

}  // namespace TovraneConnector::Platform::Http
