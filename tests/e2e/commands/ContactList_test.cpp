// contact list as the host runs it: the cleaned-up list, the empty list of every failure of
// the listing, and the plain line of a contact settings failure.
#include <string>
#include <vector>

#include "tests/e2e/commands/CommandsFixture.h"

namespace TovraneConnector::Testing {
namespace {

// One service contact with the given values (each a JSON value as written).
std::string Contact(const std::string& fax, const std::string& first, const std::string& last,
                    const std::string& company, const std::string& type) {
  // The arguments are pasted in unquoted, so a text must bring its own quotes: "\"Turing\""
  // becomes a JSON string, while "null" becomes a JSON null. The ids, EmailValidated and
  // OwnerDisplayName have no counterpart in the printed list, so the expected output also shows
  // that they are dropped.
  return R"({"Id":"11111111-1111-1111-1111-111111111111","EmailValidated":true,"Fax":)" + fax +
         R"(,"FirstName":)" + first + R"(,"LastName":)" + last + R"(,"CompanyName":)" + company +
         R"(,"Type":)" + type +
         R"(,"OwnerId":"22222222-2222-2222-2222-222222222222","OwnerDisplayName":"Owner"})";
}

// The flag changes nothing but Status; StatusCode stays 0 and Message stays OK. The data is pasted
// in as raw JSON, so it can be a list built from Contact or a plain "[]".
std::string ContactAnswer(bool status, const std::string& data) {
  return std::string(R"({"Status":)") + (status ? "true" : "false") +
         R"(,"StatusCode":0,"Message":"OK","Data":)" + data + "}";
}

// The first contact has padded texts, a formatted number and a type in capitals; the second has
// null wherever the printed list needs a fallback.
const std::string kTwoContacts =
    "[" +
    Contact(R"("1 (555) 010-0001")", R"(" Ada ")", R"("Lovelace")", R"(" Engines Ltd ")",
            R"("PRIVATE")") +
    "," + Contact("null", "null", R"("Turing")", "null", R"("Shared")") + "]";

// Everything but the type is filled in, so a failure on this contact can be put down to the null
// type alone.
const std::string kUntypedContact =
    "[" + Contact(R"("1")", R"("A")", R"("B")", R"("C")", "null") + "]";

// The number "1 (555) 010-0001" loses its punctuation and its leading 1 and becomes 5550100001.
// Names and company are trimmed, and PRIVATE counts as not shared despite its capitals. For the
// second contact a null first name leaves "Turing" without a leading space, and a null company
// turns into an empty text, but a null fax number stays null.
const std::string kTwoContactsPrinted = Lines({
    "[",
    "  {",
    R"(    "name": "Ada Lovelace",)",
    R"(    "company": "Engines Ltd",)",
    R"(    "faxNumber": "5550100001",)",
    R"(    "isShared": false,)",
    R"(    "isGroup": false)",
    "  },",
    "  {",
    R"(    "name": "Turing",)",
    R"(    "company": "",)",
    R"(    "faxNumber": null,)",
    R"(    "isShared": true,)",
    R"(    "isGroup": false)",
    "  }",
    "]",
});

const std::string kEmptyList = Lines({"[]"});

using ContactListTest = CommandsTest;

TEST_F(ContactListTest, PrintsTheListTheServiceReturned) {
  Write("global.json", GlobalSettings());
  Write("contact.json", R"({"ownerEmailAddress": "owner@example.com"})");
  Write("empty-record.json", "{}");
  struct Case {
    const char* name;
    std::string contactSettings;
    std::string answer;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"names joined, numbers cut to digits", "contact.json", ContactAnswer(true, kTwoContacts),
       kTwoContactsPrinted},
      {"a record without properties is enough", "empty-record.json",
       ContactAnswer(true, kTwoContacts), kTwoContactsPrinted},
      {"the service's status is not looked at", "contact.json", ContactAnswer(false, kTwoContacts),
       kTwoContactsPrinted},
      {"no contacts", "contact.json", ContactAnswer(true, "[]"), kEmptyList},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = service_.RequestCount();
    service_.Script({StandInAnswer::Json(c.answer)});
    const RunResult result = Run({"contact", "list", "--contact-settings", c.contactSettings,
                                  "--global-settings", "global.json"});
    EXPECT_EQ(result.stdoutBytes, c.expected);
    ExpectEnded(result, 0);
    ExpectOneRequestSince(before, "/REST/Contact_GetContactList/json2");
  }
}

// Every failure of the settings read and the listing gives the same answer as an account
// without contacts.
TEST_F(ContactListTest, FailedListingPrintsAnEmptyList) {
  Write("contact.json", "{}");
  Write("global.json", GlobalSettings());
  Write("null.json", "null");
  // This is well-formed JSON of the wrong shape: a list where the settings must be an object.
  Write("broken.json", "[]");
  Write("relative.json", GlobalSettings("REST"));
  // The body is a perfectly good list of two contacts, so an empty result shows that the HTTP
  // status decides and the body is not used.
  const StandInAnswer serverError = StandInAnswer::ServerError(ContactAnswer(true, kTwoContacts));
  struct Case {
    const char* name;
    std::vector<std::string> globalOption;
    std::optional<StandInAnswer> answer;  // none: no request may be sent
  };
  const std::vector<Case> cases = {
      {"no global settings option", {}, {}},
      {"no global settings file", {"--global-settings", "missing.json"}, {}},
      {"global settings do not parse", {"--global-settings", "broken.json"}, {}},
      {"global settings null", {"--global-settings", "null.json"}, {}},
      {"address not absolute", {"--global-settings", "relative.json"}, {}},
      {"server error", {"--global-settings", "global.json"}, serverError},
      {"answer not JSON", {"--global-settings", "global.json"}, StandInAnswer::Json("{")},
      {"answer null", {"--global-settings", "global.json"}, StandInAnswer::Json("null")},
      {"answer without a list",
       {"--global-settings", "global.json"},
       StandInAnswer::Json(R"({"Status":true,"StatusCode":0,"Message":"OK"})")},
      {"a contact without a type",
       {"--global-settings", "global.json"},
       StandInAnswer::Json(ContactAnswer(true, kUntypedContact))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = service_.RequestCount();
    if (c.answer) service_.Script({*c.answer});
    // The contact settings are valid in all these cases, which leaves the global settings or the
    // service's answer as the cause of the empty list.
    std::vector<std::string> args = {"contact", "list", "--contact-settings", "contact.json"};
    args.insert(args.end(), c.globalOption.begin(), c.globalOption.end());
    const RunResult result = Run(args);
    EXPECT_EQ(result.stdoutBytes, kEmptyList);
    ExpectEnded(result, 0);
    // The output is the same for all cases, so the count is what tells a failure before the
    // request (no change) from one after it (one more).
    EXPECT_EQ(service_.RequestCount(), before + (c.answer ? 1 : 0));
  }
}

// The contact settings file is read first and outside the guard: its failures reach the
// dispatcher as one plain line and exit code 1, and the global settings file, unreadable
// here, is never looked at.
TEST_F(ContactListTest, ContactSettingsFailuresEndTheRun) {
  Write("broken-global.json", "{");
  // The file is found and is valid JSON, but a number stands where a text is expected. The wording
  // of that error is left open, hence the empty expected line in its case.
  Write("broken.json", R"({"ownerEmailAddress": 5})");
  struct Case {
    std::string path;
    std::string expected;  // the line without its CR LF; empty: any one plain line
  };
  // An option that is present but empty is reported as if it were missing. In the plain line the
  // backslashes of a path appear once, as typed, since this text is not written as JSON.
  const std::vector<Case> cases = {
      {"", "contact-settings option required"},
      {"missing.json", "Cannot Find Contact Settings File: missing.json"},
      {R"(C:\fax\contact.json)", R"(Cannot Find Contact Settings File: C:\fax\contact.json)"},
      {"broken.json", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const RunResult result = Run({"contact", "list", "--contact-settings", c.path,
                                  "--global-settings", "broken-global.json"});
    if (!c.expected.empty()) {
      EXPECT_EQ(result.stdoutBytes, c.expected + "\r\n");
    } else {
      const std::string& out = result.stdoutBytes;
      ASSERT_TRUE(out.ends_with("\r\n")) << out;
      // The first CR LF must also be the last two bytes, so the output is a single line: "abc"
      // with its ending has 5 bytes and the match is at 3. The next check rules out a line with no
      // text.
      EXPECT_EQ(out.find("\r\n"), out.size() - 2) << out;
      EXPECT_GT(out.size(), 2u);
      // An opening brace would mean a failure answer and a bracket a contact list; this failure
      // must look like neither.
      EXPECT_FALSE(out.starts_with("{") || out.starts_with("[")) << "not a plain line: " << out;
      EXPECT_FALSE(out.starts_with("Tovrane Error")) << out;
    }
    ExpectEnded(result, 1);
  }
  EXPECT_EQ(service_.RequestCount(), 0u);
}

// A null document is neither of the other two outcomes: it prints no empty list, as a failed
// listing does, and does not end with 1, as an unreadable contact file does. The second run leaves
// out the global settings, which would print "[]" if the run got as far as needing them.
TEST_F(ContactListTest, NullContactSettingsEndSilently) {
  Write("contact.json", "null\n");
  Write("global.json", GlobalSettings());
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"contact", "list", "--contact-settings", "contact.json", "--global-settings",
            "global.json"},
           {"contact", "list", "--contact-settings", "contact.json"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const RunResult result = Run(args);
    EXPECT_EQ(result.stdoutBytes, "");
    ExpectEnded(result, 0);
  }
  EXPECT_EQ(service_.RequestCount(), 0u);
}

}  // namespace
}  // namespace TovraneConnector::Testing
