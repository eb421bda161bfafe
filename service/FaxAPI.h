#pragma once

#include <optional>

#include "models/Models.h"
#include "platform/core/Guid.h"

namespace TovraneConnector::Platform::Http {
class MultipartBody;
}

namespace TovraneConnector::Services {

// The client of the hosted fax service's REST API. Every call makes a new HTTP client, sends
// one POST (plus the redirects the client follows), demands a success status, reads the
// answer as one JSON document and maps it. Nothing is caught: every failure goes to the
// caller with its own kind.
class FaxAPI {
 public:
  FaxAPI() = delete;

  // Tests the account's credentials ("/Security_Authenticate/json2", a form body).
  static Models::Result Authenticate(const std::optional<Models::FaxSettings>& settings);

  // The account's contacts ("/Contact_GetContactList/json2", a form body), cleaned up.
  static Models::List<Models::ContactResult> GetContacts(
      const std::optional<Models::FaxSettings>& settings);

  // Sends the job once per destination, strictly in order, and returns one result per
  // destination. A result whose success is false does not stop the loop; a failure ends the
  // job at once and the results so far are dropped.
  static Models::List<Models::Result> SendFax(const std::optional<Models::FaxSettings>& settings,
                                              const std::optional<Models::FaxJob>& job);

 private:
  // One multipart request ("/Fax_SendFax/json2") for one destination.
  static Models::Result SendFax(const Models::Text& url, const Models::Text& username,
                                const Models::Text& password, const Platform::Guid& productId,
                                const Models::Text& faxNumber,
                                const std::optional<Models::List<Models::FaxFile>>& filePaths,
                                const Models::Text& jobName, const Models::Text& email,
                                const Models::Text& csid, bool coverPage);

  // Appends a part Files0, Files1, ... for each document whose file exists, read whole.
  static void AddPostFiles(Platform::Http::MultipartBody& formData,
                           const std::optional<Models::List<Models::FaxFile>>& files);
};

}  // namespace TovraneConnector::Services
