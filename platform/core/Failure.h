#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace TovraneConnector::Platform {

// Base of every failure the connector raises. Guards catch `Failure` (and any other
// std::exception) alike; only the text reaches the user. The text is kept whole, with its
// length: what() ends at the first NUL character, which a text taken from a service answer
// may hold.
class Failure : public std::runtime_error {
 public:
  explicit Failure(std::string text) : std::runtime_error(text), text_(std::move(text)) {}

  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// The text a guard reports for `failure`: the whole text of a Failure, what() of any other
// exception.
inline std::string_view FailureText(const std::exception& failure) {
  if (const auto* own = dynamic_cast<const Failure*>(&failure)) return own->Text();
  return failure.what();
}

#define TOVRANE_FAILURE_KIND(Name, Base) \
  class Name : public Base {             \
   public:                               \
    using Base::Base;                    \
  }

// An absent record, list or value was used where one is required.
TOVRANE_FAILURE_KIND(NullAccessFailure, Failure);
// A required argument of a request was absent.
TOVRANE_FAILURE_KIND(ArgumentNullFailure, Failure);
// An argument of a request had a value that cannot be used.
TOVRANE_FAILURE_KIND(ArgumentFailure, Failure);
// A value had a form that cannot be used (e.g. a line break in a header value).
TOVRANE_FAILURE_KIND(FormatFailure, Failure);
// Input data failed a check of the connector's own.
TOVRANE_FAILURE_KIND(InvalidDataFailure, Failure);
// A file that must exist does not.
TOVRANE_FAILURE_KIND(FileNotFoundFailure, Failure);
// The operating system refused or failed an access to a file.
TOVRANE_FAILURE_KIND(FileAccessFailure, Failure);
// The JSON reader rejected a text.
TOVRANE_FAILURE_KIND(JsonFailure, Failure);
// Failures of the HTTP client.
TOVRANE_FAILURE_KIND(HttpClientFailure, Failure);
TOVRANE_FAILURE_KIND(InvalidAddressFailure, HttpClientFailure);
TOVRANE_FAILURE_KIND(UnsupportedSchemeFailure, HttpClientFailure);
TOVRANE_FAILURE_KIND(ConnectionFailure, HttpClientFailure);
TOVRANE_FAILURE_KIND(TimeoutFailure, HttpClientFailure);
TOVRANE_FAILURE_KIND(InvalidCharacterSetFailure, HttpClientFailure);
// An answer arrived with a status outside 200 to 299.
TOVRANE_FAILURE_KIND(HttpStatusFailure, Failure);
// A failure that carries a message of the connector's own.
TOVRANE_FAILURE_KIND(GeneralFailure, Failure);

#undef TOVRANE_FAILURE_KIND

}  // namespace TovraneConnector::Platform
