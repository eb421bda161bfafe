#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/http/RequestBody.h"

namespace TovraneConnector::Platform::Http {

// One field of a form body: name and value as UTF-8 (ill-formed sequences count as U+FFFD),
// held by the field itself, so a list of fields may be built from passing texts.
struct FormField {
  std::string name;
  std::string value;
};

// `text` in the form-url-encoded form: A-Z a-z 0-9 - . _ ~ stand for themselves, a blank
// becomes "+", every other byte of the UTF-8 form becomes %XX with upper-case digits.
std::string FormUrlEncode(std::string_view text);

// The application/x-www-form-urlencoded body "name=value&name=value..." of `fields` in order.
RequestBody MakeFormBody(const std::vector<FormField>& fields);

}  // namespace TovraneConnector::Platform::Http
