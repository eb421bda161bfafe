#include "service/FaxAPI.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/core/Failure.h"
#include "tests/standin/FaxExample.h"
#include "tests/standin/StandIn.h"
#include "tests/support/ExpectFailure.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDirectory.h"

namespace TovraneConnector::Services {
namespace {

using Models::FaxContact;
using Models::FaxFile;
using Models::FaxJob;
using Models::FaxSettings;
using Testing::FailureOf;
using Testing::RaisedFailure;
using Testing::RecordedRequest;
using Testing::StandInAnswer;

// Settings dereferences the parsed result, so this must stay a well-formed GUID. It is also
// compared with the text sent, so it has to be in the form FaxAPI writes: lower case, with hyphens
// and no braces.
constexpr const char* kProduct = "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0";

// One part of a multipart body: its header lines and its content.
struct Part {
  // Keeps the CR LF that ends the last header line, so Name finds an end even for a name that is
  // the last parameter.
  std::string headers;
  std::string content;

  // Takes the text from the first "name=" up to the next semicolon or CR, so "name=Files0;
  // filename=second.pdf" gives Files0. It relies on the name standing before the filename, as
  // "filename=" also contains "name=", and it would keep quotes if there were some.
  std::string Name() const {
    const size_t start = headers.find("name=") + 5;
    return headers.substr(start, headers.find_first_of(";\r", start) - start);
  }
};

// Returns what stands between the quotes after "boundary=", ten being the length of that search
// text with its opening quote. The header must be there with a quoted boundary.
std::string BoundaryOf(const RecordedRequest& request) {
  const std::string type = request.Header("Content-Type").value_or("");
  const size_t start = type.find("boundary=\"") + 10;
  return type.substr(start, type.find('"', start) - start);
}

// Cuts the body at each CR LF followed by the delimiter. With a boundary of 36 characters the
// delimiter has 38, so the first part starts at offset 40. Content is taken by position and may
// hold zero bytes or line breaks. An empty body gives no parts.
std::vector<Part> PartsOf(const RecordedRequest& request) {
  const std::string delimiter = "--" + BoundaryOf(request);
  const std::string& body = request.body;
  std::vector<Part> parts;
  size_t pos = delimiter.size() + 2;  // the opening delimiter and its CR LF
  for (;;) {
    const size_t end = body.find("\r\n" + delimiter, pos);
    if (end == std::string::npos) break;
    const std::string part = body.substr(pos, end - pos);
    // The blank line splits the part: the first CR LF of the four bytes stays with the headers,
    // and the content starts after the second.
    const size_t split = part.find("\r\n\r\n");
    parts.push_back({part.substr(0, split + 2), part.substr(split + 4)});
    // Skips the CR LF, the delimiter and the two characters behind it. These are a CR LF before
    // another part, or the two hyphens of the closing delimiter, after which the search finds
    // nothing more and the loop ends.
    pos = end + 2 + delimiter.size() + 2;
  }
  return parts;
}

// The names keep the order in which the parts were sent, so comparing the list checks the order
// too.
std::vector<std::string> NamesOf(const RecordedRequest& request) {
  std::vector<std::string> names;
  for (const Part& part : PartsOf(request)) names.push_back(part.Name());
  return names;
}

// Builds the JSON answer of a call, with StatusCode 0 on success and 7 otherwise. The data is
// pasted in without escaping, so it must not hold quotes, backslashes or control characters.
std::string Status(bool ok, const std::string& data) {
  return std::string(R"({"Status":)") + (ok ? "true" : "false") + R"(,"StatusCode":)" +
         (ok ? "0" : "7") + R"(,"Message":"m","Data":")" + data + R"(","Extra":"x"})";
}

// GoogleTest builds a new fixture for each test, so recorded requests, scripted answers and files
// do not carry over from one test to the next.
class FaxAPITest : public ::testing::Test {
 protected:
  // Leaves csid and coverPage at their defaults. A fax then has six fixed parts, which is why the
  // tests find the first document at index 6.
  FaxSettings Settings() const {
    FaxSettings settings;
    settings.apiBaseUrl = server_.Url("/REST");
    settings.username = "user";
    settings.password = "pass word";
    settings.productId = *Platform::Guid::Parse(kProduct);
    return settings;
  }

  // Makes both lists present even when they are empty, because an absent list is a failure of its
  // own. Tests that need an absent list or entry reset it afterwards.
  static FaxJob Job(const std::vector<std::string>& numbers, Models::List<FaxFile> documents = {}) {
    FaxJob job;
    job.documents = std::move(documents);
    job.destinations.emplace();
    for (const auto& number : numbers) job.destinations->push_back(FaxContact{number, {}, {}});
    job.sender = "sender@example.com";
    job.subject = "Subject";
    return job;
  }

  // Stores the content under a running number and not under the given name, so a test can use
  // names that are blank or hold quotes or line breaks. The returned path is that of the numbered
  // file.
  FaxFile Document(const std::string& name, const std::string& content) const {
    return FaxFile{name, temp_.Write("docs/" + std::to_string(++documents_), content).string()};
  }

  // Members are built in this order and destroyed in reverse, so the environment is set up before
  // the server exists and is restored after it is gone.
  Testing::ScopedEnvironment environment_;
  Testing::StandIn server_;
  Testing::TempDirectory temp_;
  mutable int documents_ = 0;
};

// The fixed text of the form has 44 characters and the GUID 36, which makes the Content-Length of
// 80. Both calls must send the same headers and body and differ only in the path.
TEST_F(FaxAPITest, CredentialCallsSendTheEightyByteForm) {
  FaxSettings settings;
  settings.apiBaseUrl = server_.Url("/REST");
  // The answers are used in order: the first for Authenticate, the second for GetContacts.
  server_.Script({StandInAnswer::Json(Status(true, "token")),
                  StandInAnswer::Json(R"({"Status":true,"Data":[]})")});
  const Models::Result result = FaxAPI::Authenticate(settings);
  EXPECT_TRUE(FaxAPI::GetContacts(settings).empty());
  EXPECT_TRUE(result.success);
  EXPECT_EQ(result.result, "token");
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  const std::string rest = " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server_.Port()) +
                           "\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                           "Content-Length: 80\r\n\r\n"
                           "Username=&Password=&Cookies=false&ProductId="
                           "00000000-0000-0000-0000-000000000000";
  EXPECT_EQ(requests[0].raw, "POST /REST/Security_Authenticate/json2" + rest);
  EXPECT_EQ(requests[1].raw, "POST /REST/Contact_GetContactList/json2" + rest);
}

// Blanks at the ends are sent and not trimmed. A blank becomes a plus sign, so a real plus must
// become %2B; the tilde stays, the asterisk becomes %2A, and the two bytes of the accented letter
// are escaped one by one.
TEST_F(FaxAPITest, CredentialsAreEncodedUnchanged) {
  FaxSettings settings = Settings();
  settings.username = " a~b* ";
  settings.password = "p+w&\xC3\xA9";
  FaxAPI::Authenticate(settings);
  EXPECT_EQ(server_.Requests().at(0).body, std::string("Username=+a~b%2A+&Password=p%2Bw%26%C3%A9"
                                                       "&Cookies=false&ProductId=") +
                                               kProduct);
}

TEST_F(FaxAPITest, ContactsAreMappedFromTheAnswer) {
  server_.Script({StandInAnswer::Json(
      R"({"Status":true,"Data":[{"Id":"11111111-1111-1111-1111-111111111111","Fax":"1 (555) 010-0001",)"
      R"("FirstName":"Ada","LastName":"Lovelace","Type":"Private",)"
      R"("OwnerId":"22222222-2222-2222-2222-222222222222"}]})")});
  const auto contacts = FaxAPI::GetContacts(Settings());
  ASSERT_EQ(contacts.size(), 1u);
  ASSERT_TRUE(contacts[0]);
  // The punctuation goes and so does the leading 1: "1 (555) 010-0001" has the digits 15550100001,
  // of which 5550100001 remain.
  EXPECT_EQ(contacts[0]->faxNumber, "5550100001");
}

// Compares the whole request, headers included. The boundary changes from request to request, so
// the expected body is built around the one received.
TEST_F(FaxAPITest, FaxExampleIsByteExactWithItsBoundary) {
  FaxSettings settings;
  settings.apiBaseUrl = server_.Url("/REST");
  settings.username = "";
  settings.password = "";
  settings.coverPage = true;
  FaxJob job = Job({"0"}, {Document("a.txt", "abc")});
  job.sender = "";
  job.subject = "";
  const auto results = FaxAPI::SendFax(settings, job);
  ASSERT_EQ(results.size(), 1u);
  const RecordedRequest request = server_.Requests().at(0);
  const std::string b = BoundaryOf(request);
  // Stops the test here if the length differs, as the total of 1191 bytes holds only for a
  // boundary of 36 characters.
  ASSERT_EQ(b.size(), 36u);
  const std::string body = Testing::FaxExampleBody(b);
  EXPECT_EQ(body.size(), 1191u);
  EXPECT_EQ(request.raw, "POST /REST/Fax_SendFax/json2 HTTP/1.1\r\nHost: 127.0.0.1:" +
                             std::to_string(server_.Port()) +
                             "\r\nContent-Type: multipart/form-data; boundary=\"" + b +
                             "\"\r\nContent-Length: 1191\r\n\r\n" + body);
}

// An answer with Status false is a result like the others: it takes its place in the list, and the
// next destination is still sent.
TEST_F(FaxAPITest, StatusFalseGoesOnToTheNextDestination) {
  server_.Script({StandInAnswer::Json(Status(true, "id1")), StandInAnswer::Json(Status(false, "")),
                  StandInAnswer::Json(Status(true, "id3"))});
  const auto results = FaxAPI::SendFax(Settings(), Job({"111", "222", "333"}));
  ASSERT_EQ(results.size(), 3u);
  EXPECT_TRUE(results[0]->success);
  EXPECT_FALSE(results[1]->success);
  EXPECT_TRUE(results[2]->success);
  EXPECT_EQ(results[2]->result, "id3");
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    // Part 4 is Numbers1, the fifth of the fixed parts. For i = 1 the expected text is three times
    // the character after '1', that is "222".
    EXPECT_EQ(PartsOf(requests[i]).at(4).content, std::string(3, static_cast<char>('1' + i)));
  }
}

TEST_F(FaxAPITest, FailedStatusEndsTheJob) {
  server_.Script({StandInAnswer::Json(Status(true, "id1")), StandInAnswer::ServerError("")});
  EXPECT_TRUE(Testing::FailsWith<Platform::HttpStatusFailure>(
      [&] {
        FaxAPI::SendFax(Settings(), Job({"111", "222", "333"}));
      },
      "500 (Internal Server Error)"));
  EXPECT_EQ(server_.RequestCount(), 2u);
}

// With no destination neither the settings nor the documents are looked at, so both may be absent
// here. With one destination each of them would raise a null-access failure.
TEST_F(FaxAPITest, EmptyDestinationListSendsNothing) {
  FaxJob job = Job({});
  job.documents.reset();
  EXPECT_TRUE(FaxAPI::SendFax(std::nullopt, job).empty());
  EXPECT_EQ(server_.RequestCount(), 0u);
}

// A missing file, an absent or empty path, a folder and a file path with a trailing slash are all
// skipped without a failure. Skipped entries take no number: the second and seventh entries become
// Files0 and Files1.
TEST_F(FaxAPITest, DocumentsAreNumberedOverTheFilesThatExist) {
  std::filesystem::create_directories(temp_.Path() / "folder");
  const FaxFile second = Document("second.pdf", "2nd");
  // The length is given because the text holds a zero byte, at which a plain literal would end
  // after "3".
  const FaxFile third = Document("third.pdf", std::string("3\0rd", 4));
  const Models::List<FaxFile> documents = {
      FaxFile{"missing.pdf", (temp_.Path() / "missing.pdf").string()},
      second,
      FaxFile{"", std::nullopt},
      FaxFile{" ", ""},
      FaxFile{"dir", (temp_.Path() / "folder").string()},
      FaxFile{"slash", second.path.value() + "/"},
      third,
  };
  FaxAPI::SendFax(Settings(), Job({"1", "2"}, documents));
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_NE(BoundaryOf(requests[0]), BoundaryOf(requests[1]));
  for (const auto& request : requests) {
    const auto parts = PartsOf(request);
    // Six fixed parts and the two documents that exist.
    ASSERT_EQ(parts.size(), 8u);
    EXPECT_EQ(parts[6].headers,
              "Content-Disposition: form-data; name=Files0; filename=second.pdf; "
              "filename*=utf-8''second.pdf\r\n");
    EXPECT_EQ(parts[6].content, "2nd");
    EXPECT_EQ(parts[7].Name(), "Files1");
    EXPECT_EQ(parts[7].content, std::string("3\0rd", 4));
  }
}

// The documents must be read again for each destination, neither kept from the first nor settled
// once for the job. The responder changes the files while SendFax waits for its first answer, so
// the first request has the old content and the second must have the new.
TEST_F(FaxAPITest, EveryDestinationReadsTheDocumentsAnew) {
  const FaxFile first = Document("first.pdf", "before");
  const FaxFile second = Document("second.pdf", "gone later");
  // Over several upload buffers, and not a whole number of pages.
  std::string changed(3 * 1024 * 1024 + 5, '\0');
  // The low byte of i * 131 repeats every 256 bytes; adding i / 4096 shifts it by one from page to
  // page. Byte 0 is 0 and byte 4096 is 1, so a page sent twice or left out shows up in the
  // comparison.
  for (size_t i = 0; i < changed.size(); ++i) changed[i] = static_cast<char>(i * 131 + i / 4096);
  int answered = 0;
  server_.SetResponder([&](const RecordedRequest&) {
    // Between the two destinations: the first document grows, the second goes away.
    if (answered++ == 0) {
      // The unnamed stream closes at the end of this statement. The content is then complete on
      // disk, and the file is no longer open for writing, when the answer goes out.
      std::ofstream(*first.path, std::ios::binary | std::ios::trunc) << changed;
      std::filesystem::remove(*second.path);
    }
    return StandInAnswer::Json(Status(true, "id"));
  });
  FaxAPI::SendFax(Settings(), Job({"1", "2"}, {first, second}));
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  const auto before = PartsOf(requests[0]);
  ASSERT_EQ(before.size(), 8u);
  EXPECT_EQ(before[6].content, "before");
  EXPECT_EQ(before[7].content, "gone later");
  const auto after = PartsOf(requests[1]);
  // The removed document is skipped like one that was missing from the start, leaving the six
  // fixed parts and one file.
  ASSERT_EQ(after.size(), 7u);
  EXPECT_EQ(after[6].Name(), "Files0");
  // Compared inside EXPECT_TRUE so that a mismatch does not print three megabytes.
  EXPECT_TRUE(after[6].content == changed) << "the changed document is not sent as it now is";
}

// CSID is left out when absent or empty but sent when it is a single blank, so the value is not
// trimmed before the decision. MethodParams1 comes with the cover page and stands after CSID.
TEST_F(FaxAPITest, OptionalPartsAndUnchangedValues) {
  struct Case {
    const char* what;
    Models::Text csid;
    bool coverPage;
    std::vector<std::string> names;
  };
  const std::vector<std::string> always = {"Username", "Password", "ProductId",
                                           "JobName",  "Numbers1", "FeedbackEmail"};
  const auto with = [&](std::vector<std::string> extra) {
    std::vector<std::string> names = always;
    names.insert(names.end(), extra.begin(), extra.end());
    return names;
  };
  const Case cases[] = {
      {"csid absent", std::nullopt, false, always},
      {"csid empty", "", false, always},
      {"csid blank", " ", false, with({"CSID"})},
      {"csid and cover page", "CSID-1", true, with({"CSID", "MethodParams1"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FaxSettings settings = Settings();
    settings.csid = c.csid;
    settings.coverPage = c.coverPage;
    FaxAPI::SendFax(settings, Job({" +1 (555) 010-0001 "}));
    // The server keeps the requests of the earlier cases too, so the last one belongs to this
    // case.
    const RecordedRequest request = server_.Requests().back();
    EXPECT_EQ(NamesOf(request), c.names);
    const auto parts = PartsOf(request);
    EXPECT_EQ(parts[0].content, "user");
    EXPECT_EQ(parts[1].content, "pass word");
    EXPECT_EQ(parts[2].content, kProduct);
    EXPECT_EQ(parts[3].content, "Subject");
    // The number goes out with its blanks and punctuation, unlike the numbers of contacts, which
    // are reduced to digits.
    EXPECT_EQ(parts[4].content, " +1 (555) 010-0001 ");
    EXPECT_EQ(parts[5].content, "sender@example.com");
    // More than six names means a CSID at index 6 in the cases above. A new case with a cover page
    // but no csid would need its own check, as there would be no value to dereference.
    if (c.names.size() > 6) {
      EXPECT_EQ(parts[6].content, *c.csid);
    }
  }
}

// Absent texts raise an argument failure; absent lists, entries or whole records raise a
// null-access failure. The edits touch the first destination or what all destinations share, so
// nothing may have been sent by then.
TEST_F(FaxAPITest, AbsentValuesFailBeforeAnythingIsSent) {
  using Edit = void (*)(FaxSettings&, FaxJob&);
  struct Case {
    const char* what;
    Edit edit;
    bool argumentNull;  // else a null-access failure
  };
  const Case cases[] = {
      {"username", [](FaxSettings& s, FaxJob&) { s.username.reset(); }, true},
      {"password", [](FaxSettings& s, FaxJob&) { s.password.reset(); }, true},
      {"subject", [](FaxSettings&, FaxJob& j) { j.subject.reset(); }, true},
      {"sender", [](FaxSettings&, FaxJob& j) { j.sender.reset(); }, true},
      {"to", [](FaxSettings&, FaxJob& j) { (*j.destinations)[0]->to.reset(); }, true},
      {"destination list", [](FaxSettings&, FaxJob& j) { j.destinations.reset(); }, false},
      {"first destination", [](FaxSettings&, FaxJob& j) { (*j.destinations)[0].reset(); }, false},
      {"document list", [](FaxSettings&, FaxJob& j) { j.documents.reset(); }, false},
      {"a document", [](FaxSettings&, FaxJob& j) { j.documents->emplace_back(); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FaxSettings settings = Settings();
    FaxJob job = Job({"1", "2"}, {Document("a.pdf", "a")});
    c.edit(settings, job);
    if (c.argumentNull) {
      EXPECT_THROW(FaxAPI::SendFax(settings, job), Platform::ArgumentNullFailure);
    } else {
      EXPECT_THROW(FaxAPI::SendFax(settings, job), Platform::NullAccessFailure);
    }
  }
  EXPECT_THROW(FaxAPI::SendFax(std::nullopt, Job({"1"})), Platform::NullAccessFailure);
  EXPECT_THROW(FaxAPI::SendFax(Settings(), std::nullopt), Platform::NullAccessFailure);
  EXPECT_THROW(FaxAPI::Authenticate(std::nullopt), Platform::NullAccessFailure);
  EXPECT_THROW(FaxAPI::GetContacts(std::nullopt), Platform::NullAccessFailure);
  // One count for all the cases and the four calls above, since they share the server.
  EXPECT_EQ(server_.RequestCount(), 0u);
}

// Destinations are looked at one at a time, each on its turn. The first fax has already gone out
// when the second entry fails, and the caller gets the failure in place of its result.
TEST_F(FaxAPITest, AbsentLaterDestinationFailsAfterTheFirstWasSent) {
  FaxJob job = Job({"1", "2"});
  (*job.destinations)[1].reset();
  EXPECT_THROW(FaxAPI::SendFax(Settings(), job), Platform::NullAccessFailure);
  EXPECT_EQ(server_.RequestCount(), 1u);
}

// A line break in the name raises a format failure, while an empty, blank or absent name or one
// with a quote raises an argument failure. The name matters only for a file that exists.
TEST_F(FaxAPITest, DocumentNamesAreCheckedOnceTheFileIsRead) {
  struct Case {
    std::string name;
    bool format;  // else an argument failure
  };
  const Case cases[] = {{"", false}, {" \t", false}, {"a\"b", false}, {"a\nb", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FaxJob job = Job({"1"}, {Document(c.name, "x")});
    if (c.format) {
      EXPECT_THROW(FaxAPI::SendFax(Settings(), job), Platform::FormatFailure);
    } else {
      EXPECT_THROW(FaxAPI::SendFax(Settings(), job), Platform::ArgumentFailure);
    }
  }
  // Borrows the path of a real file, so that the absent name is reached and the entry is not
  // skipped as missing.
  FaxJob absentName = Job({"1"}, {FaxFile{std::nullopt, Document("n", "x").path}});
  EXPECT_THROW(FaxAPI::SendFax(Settings(), absentName), Platform::ArgumentFailure);
  EXPECT_EQ(server_.RequestCount(), 0u);
  // A missing document is skipped whatever its name.
  FaxAPI::SendFax(Settings(), Job({"1"}, {FaxFile{" ", (temp_.Path() / "none").string()}}));
  // The fax itself is still sent, without the document.
  EXPECT_EQ(server_.RequestCount(), 1u);
}

TEST_F(FaxAPITest, UnreadableDocumentIsAFileAccessFailureEvenBeforeABadAddress) {
  const FaxFile document = Document("busy.pdf", "x");
  // A file held open for writing is not read.
  std::ofstream writer(*document.path, std::ios::app);
  ASSERT_TRUE(writer.is_open());
  FaxSettings settings = Settings();
  // An absent address alone raises InvalidAddressFailure. Getting the file failure here shows that
  // the documents are read before the address is looked at.
  settings.apiBaseUrl.reset();
  EXPECT_THROW(FaxAPI::SendFax(settings, Job({"1"}, {document})), Platform::FileAccessFailure);
  EXPECT_EQ(server_.RequestCount(), 0u);
}

TEST_F(FaxAPITest, AddressFailures) {
  struct Case {
    Models::Text baseUrl;
    bool unsupported;
  };
  const Case cases[] = {{std::nullopt, false},
                        {"", false},
                        {"REST", false},
                        {"ftp://127.0.0.1:" + std::to_string(server_.Port()) + "/REST", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.baseUrl.value_or("(absent)"));
    FaxSettings settings = Settings();
    settings.apiBaseUrl = c.baseUrl;
    // Takes the call as a generic lambda, so that the same expectation serves all three functions.
    const auto check = [&](auto call) {
      if (c.unsupported) {
        EXPECT_THROW(call(), Platform::UnsupportedSchemeFailure);
      } else {
        EXPECT_THROW(call(), Platform::InvalidAddressFailure);
      }
    };
    check([&] { FaxAPI::Authenticate(settings); });
    check([&] { FaxAPI::GetContacts(settings); });
    check([&] { FaxAPI::SendFax(settings, Job({"1"}, {Document("a.pdf", "a")})); });
  }
  EXPECT_EQ(server_.RequestCount(), 0u);
}

// The method path is appended with its own slash and the doubled slash is kept: "/REST/" and
// "/Fax_SendFax/json2" give "/REST//Fax_SendFax/json2".
TEST_F(FaxAPITest, BaseAddressIsJoinedAsItStands) {
  FaxSettings settings = Settings();
  settings.apiBaseUrl = server_.Url("/REST/");
  FaxAPI::SendFax(settings, Job({"1"}));
  EXPECT_EQ(server_.Requests().at(0).target, "/REST//Fax_SendFax/json2");
}

// Text that is not JSON raises a JSON failure. The text null is valid JSON but stands for an
// absent record, so it raises a null-access failure, as does a null among the contacts.
TEST_F(FaxAPITest, AnswersThatFailToRead) {
  StandInAnswer latin = StandInAnswer::Json(Status(true, "x"));
  // The body is a good answer; only the unknown character set makes it fail.
  latin.headers = {{"Content-Type", "application/json; charset=no-such-charset"}};
  const auto run = [&](const StandInAnswer& answer) {
    server_.Script({answer});
    FaxAPI::Authenticate(Settings());
  };
  EXPECT_THROW(run(StandInAnswer::Json("")), Platform::JsonFailure);
  EXPECT_THROW(run(StandInAnswer::Json("<html></html>")), Platform::JsonFailure);
  EXPECT_THROW(run(StandInAnswer::Json("null")), Platform::NullAccessFailure);
  EXPECT_THROW(run(latin), Platform::InvalidCharacterSetFailure);
  server_.Script({latin});
  EXPECT_THROW(FaxAPI::SendFax(Settings(), Job({"1"})), Platform::InvalidCharacterSetFailure);
  server_.Script({StandInAnswer::Json(R"({"Status":true,"Data":[null]})")});
  EXPECT_THROW(FaxAPI::GetContacts(Settings()), Platform::NullAccessFailure);
}

// The charset, the body and the status come from the head of the answer alone.
TEST_F(FaxAPITest, AnswersAreReadAsTheirHeadsFrameThem) {
  const std::string accepted = Status(true, "id");
  std::string utf16;
  for (const char c : accepted) utf16 += {c, '\0'};
  const std::string length = "Content-Length: " + std::to_string(utf16.size()) + "\r\n";
  struct Case {
    const char* name;
    std::string answer;
    // The failure's kind; none: the authentication's result is "id".
    const std::type_info* failure;
  };
  const Case cases[] = {
      {"a trailer names another charset",
       Testing::ChunkedAnswer("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n", accepted,
                              "Content-Type: application/json; charset=utf-16\r\n"),
       nullptr},
      {"a status-like line after the charset",
       "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-16le\r\nHTTP/1.1 x: "
       "y\r\n" +
           length + "\r\n" + utf16,
       nullptr},
      {"the head cut short", "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n",
       &typeid(Platform::ConnectionFailure)},
      {"a cut head of a server error", "HTTP/1.1 500 Internal Server Error\r\n",
       &typeid(Platform::ConnectionFailure)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.Script({StandInAnswer::Raw(c.answer)});
    if (c.failure == nullptr) {
      EXPECT_EQ(FaxAPI::Authenticate(Settings()).result, "id");
    } else {
      const RaisedFailure failure =
          FailureOf<Platform::Failure>([&] { FaxAPI::Authenticate(Settings()); });
      EXPECT_EQ(failure.kind, std::type_index(*c.failure)) << failure.text;
    }
  }
}

// The header names no character set, so the bytes FF FE at the start must decide for UTF-16 with
// the low byte first. Each character is followed by a zero byte, which is right only because the
// answer is plain ASCII.
TEST_F(FaxAPITest, AnswerIsDecodedByItsByteOrderMark) {
  std::string utf16 = "\xFF\xFE";
  for (const char c : Status(true, "id")) {
    utf16.push_back(c);
    utf16.push_back('\0');
  }
  StandInAnswer answer;
  answer.headers = {{"Content-Type", "application/json"}};
  answer.body = utf16;
  server_.Script({answer});
  EXPECT_EQ(FaxAPI::Authenticate(Settings()).result, "id");
}

// After a 302 the request is repeated as a GET without body or content type; after a 307 it is
// repeated as the same POST. Each SendFax uses two of the four answers, so requests 0 and 1 belong
// to the first call, 2 and 3 to the second.
TEST_F(FaxAPITest, RedirectsOfTheFaxRequest) {
  StandInAnswer found;
  found.status = 302;
  found.reason = "Found";
  found.headers = {{"Location", "/REST/moved"}};
  StandInAnswer temporary = found;
  temporary.status = 307;
  server_.Script({found, StandInAnswer::Json(Status(true, "get")), temporary,
                  StandInAnswer::Json(Status(true, "post"))});
  EXPECT_EQ(FaxAPI::SendFax(Settings(), Job({"1"}, {Document("a.pdf", "abc")}))[0]->result, "get");
  EXPECT_EQ(FaxAPI::SendFax(Settings(), Job({"1"}, {Document("a.pdf", "abc")}))[0]->result, "post");
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[1].method, "GET");
  EXPECT_EQ(requests[1].target, "/REST/moved");
  EXPECT_EQ(requests[1].body, "");
  EXPECT_FALSE(requests[1].Header("Content-Type"));
  EXPECT_EQ(requests[3].method, "POST");
  EXPECT_EQ(requests[3].target, "/REST/moved");
  EXPECT_EQ(requests[3].body, requests[2].body);
  // NamesOf takes the boundary from the Content-Type header, so this also shows that the header
  // was sent again with the body.
  EXPECT_EQ(NamesOf(requests[3]).back(), "Files0");
}

}  // namespace
}  // namespace TovraneConnector::Services
