/*
 * Compares the JSON text of whole documents with the expected bytes. Each case passes a value and
 * its description from the shared context to Serialize, so the property tables and the writer are
 * tested together. The expected texts fix the layout: two spaces per level, CR LF between lines,
 * and no line end after the last. Absent values are written as null instead of being left out, and
 * text outside a small ASCII set is written as escapes, so the output is plain ASCII.
 */
#include "models/JsonWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <limits>
#include <string>

#include "models/ApiModels.h"
#include "models/JsonSerializer.h"
#include "models/JsonSourceGenerationContext.h"
#include "models/Models.h"

namespace TovraneConnector {
namespace {

using namespace Models;

// Shortens the table entries; the reference stays the same for the whole run, as do the
// descriptions taken from it.
const JsonSourceGenerationContext& Context() { return JsonSourceGenerationContext::Default(); }

// The expected text: the lines joined by CR LF, none after the last.
std::string Lines(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) {
    // The separator goes in front of a line once there is text before it, so "{" and "}" give "{",
    // CR LF, "}". An empty first line would get no separator after it, which does not arise here
    // as the lists start with a bracket or brace.
    if (!text.empty()) text += "\r\n";
    text += line;
  }
  return text;
}

struct DocumentCase {
  const char* name;
  // Held as a function so that the writing happens inside the loop, under the trace that names the
  // case, and not while the table is being built.
  std::function<std::string()> write;
  std::string expected;
};

TEST(JsonWriter, WritesDocumentsToTheByte) {
  const DocumentCase cases[] = {
      {"connector info with one capability",
       [] {
         // Empty text and absent text differ: "" is written for the name and null for the
         // description. The nested record shows the indentation adding up, with the list's key at
         // 2 spaces, the element's brace at 4 and its properties at 6.
         ConnectorInfo info{"", std::nullopt, "", List<KeyValue>{KeyValue{"", std::nullopt}}};
         return Serialize(info, Context().ConnectorInfo());
       },
       Lines({"{", R"(  "name": "",)", R"(  "description": null,)", R"(  "version": "",)",
              R"(  "capabilities": [)", "    {", R"(      "key": "",)", R"(      "value": null)",
              "    }", "  ]", "}"})},
      {"connector info with no capability",
       [] {
         // A list that is present but empty stays on the line of its key as [], with no line break
         // between the brackets.
         ConnectorInfo info{"", "", "", List<KeyValue>{}};
         return Serialize(info, Context().ConnectorInfo());
       },
       Lines({"{", R"(  "name": "",)", R"(  "description": "",)", R"(  "version": "",)",
              R"(  "capabilities": [])", "}"})},
      {"connector info without a capability list",
       [] {
         // The bare braces leave the list absent instead of empty, so this case gives null where
         // the one before gives [].
         return Serialize(ConnectorInfo{"a", "b", "1.0.0.0", {}}, Context().ConnectorInfo());
       },
       Lines({"{", R"(  "name": "a",)", R"(  "description": "b",)", R"(  "version": "1.0.0.0",)",
              R"(  "capabilities": null)", "}"})},
      {"list of one result",
       [] {
         // With a list as the root, the element's braces stand at 2 spaces and its properties at
         // 4, one level deeper than in a record written alone.
         List<Result> list{Result{0, true, std::nullopt, ""}};
         return Serialize(list, Context().IListResult());
       },
       Lines({"[", "  {", R"(    "code": 0,)", R"(    "success": true,)", R"(    "result": null,)",
              R"(    "message": "")", "  }", "]"})},
      {"empty list", [] { return Serialize(List<Result>{}, Context().IListResult()); }, "[]"},
      {"list holding an absent element and a second record",
       [] {
         // An absent element keeps its place as null and gets a comma like any other. The code is
         // the smallest 32-bit value, -2147483648, whose magnitude does not fit into the same
         // type, so writing it by negating first would overflow.
         List<Result> list{std::nullopt,
                           Result{std::numeric_limits<int32_t>::min(), false, "d", "m"}};
         return Serialize(list, Context().IListResult());
       },
       Lines({"[", "  null,", "  {", R"(    "code": -2147483648,)", R"(    "success": false,)",
              R"(    "result": "d",)", R"(    "message": "m")", "  }", "]"})},
      {"failure result",
       [] {
         // Only the code and the message are set. The flag and the result keep their defaults and
         // still appear, as false and null.
         Result failure;
         failure.code = 1;
         failure.message = "Tovrane Error: Cannot Find Settings File: ";
         return Serialize(failure, Context().Result());
       },
       Lines({"{", R"(  "code": 1,)", R"(  "success": false,)", R"(  "result": null,)",
              R"(  "message": "Tovrane Error: Cannot Find Settings File: ")", "}"})},
      {"reachable result",
       [] { return Serialize(ReachableResult{true}, Context().ReachableResult()); },
       Lines({"{", R"(  "reachable": true)", "}"})},
      {"display setting rows",
       [] {
         // The default value is text even for a setting of type "bool", so it is written as
         // "false" in quotes, while isOptional is a real flag and is written bare.
         List<DisplayFaxSetting> rows{
             DisplayFaxSetting{"csid", "Caller Id", "text", std::nullopt, "", true},
             DisplayFaxSetting{"coverPage", "Default Cover Page", "bool", std::nullopt, "false",
                               true}};
         return Serialize(rows, Context().IListDisplayFaxSetting());
       },
       Lines({"[", "  {", R"(    "id": "csid",)", R"(    "label": "Caller Id",)",
              R"(    "type": "text",)", R"(    "values": null,)", R"(    "defaultValue": "",)",
              R"(    "isOptional": true)", "  },", "  {", R"(    "id": "coverPage",)",
              R"(    "label": "Default Cover Page",)", R"(    "type": "bool",)",
              R"(    "values": null,)", R"(    "defaultValue": "false",)",
              R"(    "isOptional": true)", "  }", "]"})},
      {"list of text with an absent element",
       [] {
         // Elements of a list of text go on lines of their own, one level below the key, and an
         // absent one becomes null without quotes.
         DisplayFaxSetting row;
         row.values = List<std::string>{"a", std::nullopt};
         return Serialize(row, Context().DisplayFaxSetting());
       },
       Lines({"{", R"(  "id": null,)", R"(  "label": null,)", R"(  "type": null,)",
              R"(  "values": [)", R"(    "a",)", "    null", "  ],", R"(  "defaultValue": null,)",
              R"(  "isOptional": false)", "}"})},
      {"absent document", [] { return Serialize(std::optional<Result>{}, Context().Result()); },
       "null"},
      {"absent text as the document", [] { return Serialize(Text{}, Context().String()); }, "null"},
  };
  // The strings are compared whole, so a wrong space, comma or line end fails a case just as a
  // wrong value does.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.write(), c.expected);
  }
}

// A record written straight after construction shows every entry of its property table, in
// declaration order, with its default value.
TEST(JsonWriter, WritesEveryPropertyOfAFreshRecordInDeclarationOrder) {
  // A property added to, removed from or moved within one of these tables has to be changed here
  // too. Texts and lists start out absent and show as null, while flags, numbers and Guids have no
  // absent state and show as false, 0 and a quoted Guid. The API records use names with a capital
  // first letter and the other records do not, so the spelling is part of what is checked.
  const DocumentCase cases[] = {
      {"KeyValue", [] { return Serialize(KeyValue{}, Context().KeyValue()); },
       Lines({"{", R"(  "key": null,)", R"(  "value": null)", "}"})},
      {"FaxSettings", [] { return Serialize(FaxSettings{}, Context().FaxSettings()); },
       Lines({"{", R"(  "apiBaseUrl": null,)", R"(  "username": null,)", R"(  "password": null,)",
              R"(  "productId": "00000000-0000-0000-0000-000000000000",)", R"(  "csid": null,)",
              R"(  "coverPage": false)", "}"})},
      {"ContactSettings", [] { return Serialize(ContactSettings{}, Context().ContactSettings()); },
       Lines({"{", R"(  "ownerEmailAddress": null)", "}"})},
      {"FaxJob", [] { return Serialize(FaxJob{}, Context().FaxJob()); },
       Lines({"{", R"(  "documents": null,)", R"(  "deliveryProtocol": null,)",
              R"(  "destinations": null,)", R"(  "sender": null,)", R"(  "subject": null)", "}"})},
      {"FaxFile", [] { return Serialize(FaxFile{}, Context().FaxFile()); },
       Lines({"{", R"(  "name": null,)", R"(  "path": null)", "}"})},
      {"FaxContact", [] { return Serialize(FaxContact{}, Context().FaxContact()); },
       Lines({"{", R"(  "to": null,)", R"(  "toName": null,)", R"(  "toCompanyName": null)", "}"})},
      {"ContactResult", [] { return Serialize(ContactResult{}, Context().ContactResult()); },
       Lines({"{", R"(  "name": null,)", R"(  "company": null,)", R"(  "faxNumber": null,)",
              R"(  "isShared": false,)", R"(  "isGroup": false)", "}"})},
      {"ConnectorInfo", [] { return Serialize(ConnectorInfo{}, Context().ConnectorInfo()); },
       Lines({"{", R"(  "name": null,)", R"(  "description": null,)", R"(  "version": null,)",
              R"(  "capabilities": null)", "}"})},
      {"DisplayFaxSetting",
       [] { return Serialize(DisplayFaxSetting{}, Context().DisplayFaxSetting()); },
       Lines({"{", R"(  "id": null,)", R"(  "label": null,)", R"(  "type": null,)",
              R"(  "values": null,)", R"(  "defaultValue": null,)", R"(  "isOptional": false)",
              "}"})},
      {"ApiResult", [] { return Serialize(ApiModels::ApiResult{}, Context().ApiResult()); },
       Lines({"{", R"(  "Status": false,)", R"(  "StatusCode": 0,)", R"(  "Message": null,)",
              R"(  "Data": null,)", R"(  "Extra": null)", "}"})},
      {"ApiContactResult",
       [] { return Serialize(ApiModels::ApiContactResult{}, Context().ApiContactResult()); },
       Lines({"{", R"(  "Status": false,)", R"(  "StatusCode": 0,)", R"(  "Message": null,)",
              R"(  "Data": null,)", R"(  "Extra": null)", "}"})},
      {"ApiContact", [] { return Serialize(ApiModels::ApiContact{}, Context().ApiContact()); },
       Lines({"{", R"(  "Id": "00000000-0000-0000-0000-000000000000",)",
              R"(  "EmailValidated": false,)", R"(  "Fax": null,)", R"(  "FirstName": null,)",
              R"(  "LastName": null,)", R"(  "CompanyName": null,)", R"(  "Type": null,)",
              R"(  "OwnerId": "00000000-0000-0000-0000-000000000000",)",
              R"(  "OwnerDisplayName": null)", "}"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.write(), c.expected);
  }
}

struct EscapeCase {
  // A std::string and not a character pointer, because one case holds a zero byte, at which a
  // plain C string would end.
  std::string text;
  std::string written;  // between the quotes
};

TEST(JsonWriter, EscapesTextByTheTable) {
  // A hex escape in a literal takes in all hex digits that follow, so "\xFF" and "b" are written
  // as two literals. For malformed input the number of replacements matters: E2 82 is the valid
  // start of a longer sequence and gives one, but after ED the byte A0 is not allowed, so ED A0 80
  // gives three, one for each byte. Reading goes on right after the fault, which keeps the x
  // behind E2 82.
  const EscapeCase cases[] = {
      {"", ""},
      {"Az09 !#$%()*,-./:;=?@[]^_{|}~", "Az09 !#$%()*,-./:;=?@[]^_{|}~"},
      {"\"", R"(\u0022)"},
      {"&", R"(\u0026)"},
      {"'", R"(\u0027)"},
      {"+", R"(\u002B)"},
      {"<", R"(\u003C)"},
      {">", R"(\u003E)"},
      {"`", R"(\u0060)"},
      {"C:\\dir\\file.pdf", R"(C:\\dir\\file.pdf)"},
      {"\b\t\n\f\r", R"(\b\t\n\f\r)"},
      {std::string("\0", 1), R"(\u0000)"},
      {"\x1B\x1F", R"(\u001B\u001F)"},
      {"\x7F", R"(\u007F)"},
      {"caf\xC3\xA9", R"(caf\u00E9)"},
      {"\xE2\x80\xA8", R"(\u2028)"},
      {"\xEF\xBF\xBF", R"(\uFFFF)"},
      {"\xF0\x9F\x98\x80", R"(\uD83D\uDE00)"},
      {"\xF4\x8F\xBF\xBF", R"(\uDBFF\uDFFF)"},
      // Bytes that are not well-formed UTF-8 are written as an unpaired surrogate is.
      {"a\xFF"
       "b",
       R"(a\uFFFDb)"},
      {"\xC3", R"(\uFFFD)"},
      {"\xE2\x82"
       "x",
       R"(\uFFFDx)"},
      {"\xED\xA0\x80", R"(\uFFFD\uFFFD\uFFFD)"},
      {"\xC3\xA9\xFF\xC3\xA9", R"(\u00E9\uFFFD\u00E9)"},
  };
  for (const auto& c : cases) {
    // The escaped form names the case, since the input itself may hold control characters or
    // broken UTF-8.
    SCOPED_TRACE(c.written);
    // The surrounding quotes are added here, as the table holds only what stands between them.
    EXPECT_EQ(Serialize(Text(c.text), Context().String()), "\"" + c.written + "\"");
  }
}

TEST(JsonWriter, WritesAGuidInLowerCase) {
  // Each of the five groups holds letters, so a group left in upper case would show.
  const auto guid = Platform::Guid::Parse("0A1B2C3D-4E5F-6A7B-8C9D-AEBFC0D1E2F3");
  // Ends the test if parsing failed, before the result is dereferenced below.
  ASSERT_TRUE(guid);
  EXPECT_EQ(Serialize(*guid, Context().Guid()), R"("0a1b2c3d-4e5f-6a7b-8c9d-aebfc0d1e2f3")");
}

}  // namespace
}  // namespace TovraneConnector
