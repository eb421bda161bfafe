#pragma once

#include <span>
#include <string>

#include "models/Models.h"

// Clean-up of the texts of a listed contact. None of these fails on an absent or empty text.
namespace TovraneConnector::StringHelper {

// The trimmed first and last names joined by one blank, or the one that is not empty, or
// the empty text; an absent name counts as empty.
std::string FormatPersonName(const Models::Text& firstName, const Models::Text& lastName);

// The digits of `phoneNum` without leading 1s; absent and empty texts come back unchanged.
Models::Text CleanPhoneNumber(const Models::Text& phoneNum);

// The ASCII digits of `input` in their order; absent and empty texts come back unchanged.
Models::Text StripNonNumeric(const Models::Text& input);

// StripLeadingChars with the set holding only '1'.
Models::Text StripLeading1(const Models::Text& input);

// `input` trimmed, then characters that the current culture's prefix test finds to begin it
// with one of `chars` removed from the front in passes, until a pass removes nothing;
// absent and empty texts come back unchanged.
Models::Text StripLeadingChars(const Models::Text& input, std::span<const char32_t> chars);

}  // namespace TovraneConnector::StringHelper
