/*
 * Indexes the pieces once, at construction, so that views and length are ready before sending.
 */
#include "platform/http/RequestBody.h"

#include <utility>

namespace TovraneConnector::Platform::Http {

namespace {

struct PieceBytes {
  std::string_view operator()(const std::string& text) const { return text; }
  std::string_view operator()(const PageBuffer& buffer) const { return buffer.view(); }
};

}  // namespace

RequestBody::RequestBody(std::string contentType, std::vector<Piece> pieces)
    : contentType_(std::move(contentType)), pieces_(std::move(pieces)) {
  views_.reserve(pieces_.size());
  // The views must point into pieces_, after the move: a short string's bytes may lie inside its
  // variant, so views of the parameter could dangle.
  for (const Piece& piece : pieces_) {
    views_.push_back(std::visit(PieceBytes{}, piece));
    length_ += views_.back().size();
  }
}

std::string RequestBody::ToBytes() const {
  std::string bytes;
  bytes.reserve(length_);
  for (const std::string_view piece : views_) bytes += piece;
  return bytes;
}

}  // namespace TovraneConnector::Platform::Http
