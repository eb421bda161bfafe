#include "platform/http/Address.h"

#include "platform/core/Failure.h"
#include "platform/http/AddressParts.h"

namespace TovraneConnector::Platform::Http {

using namespace AddressParts;

std::string Address::ToUrl() const { return Origin(scheme, {}, host, port) + pathAndQuery; }

Address ParseAddress(std::string_view text) {
  try {
    return ToAddress(ParseAbsolute(text, IsHttpScheme, true));
  } catch (const Problem& problem) {
    const std::string shown = "The address '" + ShowUnparsed(text) + "'";
    switch (problem.kind) {
      case Problem::NotAbsolute:
        throw InvalidAddressFailure(shown +
                                    " is not an absolute address: it does not start with "
                                    "http:// or https://");
      case Problem::Scheme:
        throw UnsupportedSchemeFailure(shown + " has a scheme other than http and https");
      case Problem::Invalid:
        break;
    }
    throw InvalidAddressFailure(shown + " is not a valid address: " + problem.reason);
  }
}

std::string ShowAddress(const Address& address) {
  return Origin(address.scheme, {}, address.host, address.port) +
         address.pathAndQuery.substr(0, address.pathAndQuery.find('?'));
}

std::string ShowAddress(std::string_view text) {
  try {
    return ShowAddress(ToAddress(ParseAbsolute(text, IsHttpScheme, true)));
  } catch (const Problem&) {
    return ShowUnparsed(text);
  }
}

}  // namespace TovraneConnector::Platform::Http
