#pragma once

namespace TovraneConnector::Testing {

// Whether this Windows program runs under wine (whose ntdll exports wine_get_version);
// false on real Windows and on every other system. Tests skip what wine cannot show.
bool UnderWine();

}  // namespace TovraneConnector::Testing
