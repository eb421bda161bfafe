#include "platform/files/Files.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Failure.h"
#include "platform/core/PageBuffer.h"
#include "platform/core/Utf.h"
#include "platform/files/OpenFile.h"

namespace TovraneConnector::Platform::Files {

namespace {

[[noreturn]] void RaiseTooLong(std::string_view path) {
  RaiseAccessFailure(path, "the file is longer than " + std::to_string(kMaxReadBytes) + " bytes");
}

// Reads a file whose size is not known to its end, in pieces, failing as soon as it is longer
// than kMaxReadBytes; the bytes end in one buffer of their size.
PageBuffer ReadToEnd(OpenFile& file, std::string_view path) {
  constexpr size_t kPieceSize = 64 * 1024;
  std::vector<std::string> pieces;
  size_t size = 0;
  for (;;) {
    std::string piece(kPieceSize, '\0');
    const size_t got = file.Read(piece.data(), piece.size());
    size += got;
    if (size > static_cast<size_t>(kMaxReadBytes)) RaiseTooLong(path);
    if (got == 0) break;
    piece.resize(got);
    pieces.push_back(std::move(piece));
  }
  PageBuffer bytes(size);
  char* out = bytes.data();
  for (const std::string& piece : pieces) out = std::copy(piece.begin(), piece.end(), out);
  return bytes;
}

PageBuffer ReadWholeFile(std::string_view path) {
  if (path.find('\0') != std::string_view::npos) {
    // Shown as \0 so that the failure text is not cut short at the NUL.
    std::string shown;
    for (const char c : path) {
      if (c == '\0') {
        shown.append("\\0");
      } else {
        shown.push_back(c);
      }
    }
    RaiseAccessFailure(shown, "the path contains a NUL character");
  }
  OpenFile file(path);
  const std::optional<uint64_t> reportedSize = file.ReportedSize();
  if (reportedSize && *reportedSize > static_cast<uint64_t>(kMaxReadBytes)) RaiseTooLong(path);

  // A file reported empty may still hold bytes that are made as it is read (Linux's /proc
  // files, also as wine shows them on Windows), so it is read to its end as one of unknown
  // size is. A file of any other known size is read straight into a buffer of that size.
  if (!reportedSize || *reportedSize == 0) return ReadToEnd(file, path);
  const size_t size = static_cast<size_t>(*reportedSize);
  PageBuffer bytes(size);
  char extra;
  if (file.Read(bytes.data(), size) != size || file.Read(&extra, 1) != 0) {
    // Another process resized the file during the read; the bytes would be a torn copy.
    RaiseAccessFailure(path, "the file changed while it was being read");
  }
  return bytes;
}

}  // namespace

void RaiseAccessFailure(std::string_view path, std::string_view reason) {
  std::string message = "Cannot read file \"";
  message.append(path).append("\": ").append(reason);
  throw FileAccessFailure(message);
}

std::string ReadAllText(std::string_view path) {
  const PageBuffer buffer = ReadWholeFile(path);
  const std::string_view bytes = buffer.view();
  if (const std::optional<UnicodeForm> form = FormOfByteOrderMark(bytes)) {
    return UnicodeToUtf8(*form, bytes);
  }
  return SanitizeUtf8(bytes);
}

PageBuffer ReadAllBytes(std::string_view path) { return ReadWholeFile(path); }

}  // namespace TovraneConnector::Platform::Files
