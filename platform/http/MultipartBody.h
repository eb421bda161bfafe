#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http/RequestBody.h"

namespace TovraneConnector::Platform::Http {

// A multipart/form-data body under construction. Parts are laid out in the order they are
// appended; the boundary stands bare in the body and quoted in the Content-Type.
class MultipartBody {
 public:
  // A body whose boundary is a newly generated random GUID in its 36-character text form.
  MultipartBody();
  explicit MultipartBody(std::string boundary);

  const std::string& Boundary() const { return boundary_; }

  // Appends a text part "Content-Type: text/plain; charset=utf-8" named `name` (written bare)
  // whose content is `value` as UTF-8 (ill-formed sequences become U+FFFD).
  void AddText(std::string_view name, std::string_view value);

  // Appends a file part named `name` with the file name `fileName` in both its plain
  // (filename) and its extended (filename*) form, and `bytes` (a document's buffer or a
  // text) as content, without a content type. The bytes are moved into the body, never
  // copied. Raises ArgumentFailure when the file name is absent, empty, white space only or
  // holds a double quote other than one enclosing pair, and FormatFailure when its quoted
  // form would hold a line break.
  void AddFile(std::string_view name, const std::optional<std::string>& fileName,
               RequestBody::Piece bytes);

  // The finished body; the builder is used up.
  RequestBody Build() &&;

 private:
  // Ends the content before the part that starts; the text piece that the part's head goes
  // into.
  std::string& StartPart();

  std::string boundary_;
  // Alternates text (delimiters and part heads) and documents, starting and ending with text.
  std::vector<RequestBody::Piece> pieces_;
  bool first_ = true;
};

}  // namespace TovraneConnector::Platform::Http
