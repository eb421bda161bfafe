#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TovraneConnector::Platform::Http {

// A request body: its media type and its bytes as a sequence of pieces sent one after the
// other. A document travels in a piece of its own, moved in, so a large file is held once
// and never copied into a second buffer of the whole body.
class RequestBody {
 public:
  RequestBody(std::string contentType, std::vector<std::string> pieces);

  // The value of the request's Content-Type header.
  const std::string& ContentType() const { return contentType_; }
  const std::vector<std::string>& Pieces() const { return pieces_; }
  // The body's length in bytes, known before anything is sent.
  uint64_t Length() const { return length_; }
  // The whole body in one text (for tests and diagnostics; the client never calls it).
  std::string ToBytes() const;

 private:
  std::string contentType_;
  std::vector<std::string> pieces_;
  uint64_t length_ = 0;
};

}  // namespace TovraneConnector::Platform::Http
