#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/PageBuffer.h"

namespace TovraneConnector::Platform::Http {

// A request body: its media type and its bytes as a sequence of pieces sent one after the
// other. A document travels in a piece of its own, moved in, so a large file is held once
// and never copied into a second buffer of the whole body.
class RequestBody {
 public:
  // Text that the body's builder wrote, or a document's bytes as they were read.
  using Piece = std::variant<std::string, PageBuffer>;

  RequestBody(std::string contentType, std::vector<Piece> pieces);
  // Move-only: the views of Pieces() point into the pieces this body owns.
  RequestBody(RequestBody&&) = default;
  RequestBody& operator=(RequestBody&&) = default;
  RequestBody(const RequestBody&) = delete;
  RequestBody& operator=(const RequestBody&) = delete;

  // The value of the request's Content-Type header.
  const std::string& ContentType() const { return contentType_; }
  // The bytes of each piece, in order, valid as long as the body.
  const std::vector<std::string_view>& Pieces() const { return views_; }
  // The body's length in bytes, known before anything is sent.
  uint64_t Length() const { return length_; }
  // The whole body in one text (for tests and diagnostics; the client never calls it).
  std::string ToBytes() const;

 private:
  std::string contentType_;
  std::vector<Piece> pieces_;
  std::vector<std::string_view> views_;
  uint64_t length_ = 0;
};

}  // namespace TovraneConnector::Platform::Http
