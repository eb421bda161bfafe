#pragma once

namespace TovraneConnector {

// The settings of the JSON reader and writer that bear on the connector. A default-constructed
// set holds the platform defaults; the serialisation context turns indented writing on. The
// reader and writer implement exactly the values of the context's set: strict reading (exact
// names, no comments, no trailing commas, numbers never quoted) and indented writing of every
// property, nulls included. Only the nesting limit is read from the set.
struct JsonSerializerOptions {
  bool writeIndented = false;
  // Every property is written, whatever its value; an absent one as null.
  bool leaveOutNullProperties = false;
  bool propertyNameCaseInsensitive = false;
  bool allowComments = false;
  bool allowTrailingCommas = false;
  bool readNumbersFromStrings = false;
  int maxDepth = 64;
};

}  // namespace TovraneConnector
