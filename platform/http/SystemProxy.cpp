/*
 * Reports no system proxy, so ChooseProxy keeps the environment's choice.
 */
#include "platform/http/SystemProxy.h"

namespace TovraneConnector::Platform::Http {

std::optional<ProxyChoice> SystemProxy(const Address& /*address*/) { return std::nullopt; }

}  // namespace TovraneConnector::Platform::Http
