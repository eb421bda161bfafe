#include "service/FaxAPI.h"

#include <string>
#include <string_view>
#include <utility>

#include "models/JsonSerializer.h"
#include "models/JsonSourceGenerationContext.h"
#include "platform/core/Failure.h"
#include "platform/files/Files.h"
#include "platform/http/FormBody.h"
#include "platform/http/HttpClient.h"
#include "platform/http/MultipartBody.h"
#include "service/ModelExtentions.h"

namespace TovraneConnector::Services {

namespace {

using Platform::Http::HttpClient;
using Platform::Http::RequestBody;

constexpr std::string_view kAuthenticatePath = "/Security_Authenticate/json2";
constexpr std::string_view kContactListPath = "/Contact_GetContactList/json2";
constexpr std::string_view kSendFaxPath = "/Fax_SendFax/json2";

// The service's parameter asking for its default cover page; "True" is the text of the
// Boolean, and the part is sent only when it is true.
constexpr std::string_view kCoverPageParameter =
    R"({"Name":"coverPageUseDefault","Value":"True" })";

const Models::FaxSettings& Required(const std::optional<Models::FaxSettings>& settings) {
  if (!settings) throw Platform::NullAccessFailure("The global settings are absent");
  return *settings;
}

// Refuses an absent text but lets an empty one through. The result refers into `value`, so it must
// not outlive it.
const std::string& RequiredPart(const Models::Text& value, std::string_view part) {
  if (!value) {
    throw Platform::ArgumentNullFailure("The value of the fax request's part " + std::string(part) +
                                        " is absent");
  }
  return *value;
}

// The service's address for `path`: the base address and the path joined as they are.
std::string Address(const Models::Text& baseUrl, std::string_view path) {
  // The path constants bring the slash, so a base that ends in one yields two; an absent base
  // yields the path alone.
  return baseUrl.value_or(std::string()) + std::string(path);
}

// Sends the request and hands back the body of a successful answer as text.
std::string Exchange(const HttpClient& client, const std::string& address,
                     const RequestBody& body) {
  const Platform::Http::HttpResponse response = client.Post(address, body);
  // Has to come before the text is read, or the body of an error answer would reach the JSON step.
  response.EnsureSuccessStatusCode();
  return response.ReadAsText();
}

// The authentication and contact-list calls: the credentials as a form, to `path`.
std::string PostCredentials(const std::optional<Models::FaxSettings>& settings,
                            std::string_view path) {
  const HttpClient client;
  const Models::FaxSettings& account = Required(settings);
  const RequestBody body =
      Platform::Http::MakeFormBody({{"Username", account.username.value_or("")},
                                    {"Password", account.password.value_or("")},
                                    {"Cookies", "false"},
                                    {"ProductId", account.productId.ToString()}});
  return Exchange(client, Address(account.apiBaseUrl, path), body);
}

}  // namespace

Models::Result FaxAPI::Authenticate(const std::optional<Models::FaxSettings>& settings) {
  const std::string text = PostCredentials(settings, kAuthenticatePath);
  return ModelExtentions::ToResult(
      Deserialize(text, JsonSourceGenerationContext::Default().ApiResult()));
}

Models::List<Models::ContactResult> FaxAPI::GetContacts(
    const std::optional<Models::FaxSettings>& settings) {
  const std::string text = PostCredentials(settings, kContactListPath);
  return ModelExtentions::ToContactResultList(
      Deserialize(text, JsonSourceGenerationContext::Default().ApiContactResult()));
}

Models::List<Models::Result> FaxAPI::SendFax(const std::optional<Models::FaxSettings>& settings,
                                             const std::optional<Models::FaxJob>& job) {
  // The job is checked first and the settings only inside the loop, so a job with an empty
  // destination list returns an empty list even when the settings are absent.
  if (!job) throw Platform::NullAccessFailure("The fax job is absent");
  if (!job->destinations) throw Platform::NullAccessFailure("The fax job has no destination list");
  Models::List<Models::Result> results;
  for (const auto& destination : *job->destinations) {
    // The settings are required per destination, not once before the loop: a job with no
    // destinations gives no results and succeeds even without settings, and absent settings
    // fail before the first destination itself is looked at.
    const Models::FaxSettings& account = Required(settings);
    if (!destination) throw Platform::NullAccessFailure("A destination of the fax job is absent");
    // Every round builds a new body and reads the documents again, because Build consumes the
    // body. If the third of five destinations raises, two requests have already been answered, so
    // a caller that repeats the whole job sends those two again.
    results.emplace_back(SendFax(account.apiBaseUrl, account.username, account.password,
                                 account.productId, destination->to, job->documents, job->subject,
                                 job->sender, account.csid, account.coverPage));
  }
  return results;
}

Models::Result FaxAPI::SendFax(const Models::Text& url, const Models::Text& username,
                               const Models::Text& password, const Platform::Guid& productId,
                               const Models::Text& faxNumber,
                               const std::optional<Models::List<Models::FaxFile>>& filePaths,
                               const Models::Text& jobName, const Models::Text& email,
                               const Models::Text& csid, bool coverPage) {
  const HttpClient client;
  Platform::Http::MultipartBody formData;
  // Absent required texts raise during these steps, before a document is read or anything is sent.
  formData.AddText("Username", RequiredPart(username, "Username"));
  formData.AddText("Password", RequiredPart(password, "Password"));
  formData.AddText("ProductId", productId.ToString());
  formData.AddText("JobName", RequiredPart(jobName, "JobName"));
  formData.AddText("Numbers1", RequiredPart(faxNumber, "Numbers1"));
  formData.AddText("FeedbackEmail", RequiredPart(email, "FeedbackEmail"));
  // An absent or empty CSID leaves the part out altogether instead of sending a blank one.
  if (csid && !csid->empty()) formData.AddText("CSID", *csid);
  if (coverPage) formData.AddText("MethodParams1", kCoverPageParameter);
  AddPostFiles(formData, filePaths);
  // Declared outside the block so that the answer outlives the request body.
  std::string text;
  {
    // The documents' bytes live in the body and go with it as soon as the answer is in.
    const RequestBody body = std::move(formData).Build();
    text = Exchange(client, Address(url, kSendFaxPath), body);
  }
  return ModelExtentions::ToResult(
      Deserialize(text, JsonSourceGenerationContext::Default().ApiResult()));
}

// An absent list or an absent element raises, but an element without a path, or whose file does
// not exist, is skipped silently. When all are skipped, the request still goes out, without
// documents.
void FaxAPI::AddPostFiles(Platform::Http::MultipartBody& formData,
                          const std::optional<Models::List<Models::FaxFile>>& files) {
  if (!files) throw Platform::NullAccessFailure("The fax job has no document list");
  int counter = 0;
  for (const auto& file : *files) {
    if (!file) throw Platform::NullAccessFailure("A document of the fax job is absent");
    if (!file->path || !Platform::Files::FileExists(*file->path)) continue;
    Platform::PageBuffer bytes = Platform::Files::ReadAllBytes(*file->path);
    formData.AddFile("Files" + std::to_string(counter), file->name, std::move(bytes));
    // Counts only the files added, which keeps the part names free of gaps: if the second of three
    // files is missing, the third goes out as Files1.
    ++counter;
  }
}

}  // namespace TovraneConnector::Services
