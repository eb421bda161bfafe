/*
 * Runs the JSON reader over tables of texts and checks what it accepts, how it decodes strings and
 * GUIDs, and how it words a rejection. Most cases go through ReadBack, which reads a text with one
 * type's description, writes the value again and flattens the result, so that records of different
 * types can all be compared as plain text. An accepted case therefore depends on the writer as
 * well as on the reader. ReadBack catches nothing, which lets the table of rejected texts use the
 * same functions and see the reader's failure itself. The tests of strings, of the upper-case GUID
 * and of failure locations call Deserialize directly.
 */
#include "models/JsonReader.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "models/JsonSerializer.h"
#include "models/JsonSourceGenerationContext.h"
#include "platform/core/Failure.h"
#include "tests/support/ExpectFailure.h"

namespace TovraneConnector {
namespace {

using Context = JsonSourceGenerationContext;
using ReadFunction = std::string (*)(std::string_view json);

// The written form of a text's line breaks and indentation removed, so that a test can name
// a short stretch of a document on one line.
std::string Flatten(const std::string& written) {
  // Only blanks that directly follow a CR LF are dropped, so the one after a colon stays: "{\r\n
  // \"key\": null\r\n}" becomes "{\"key\": null}". This is why the expected texts below have a
  // blank after each colon but none after the comma between two members.
  std::string flat;
  for (size_t i = 0; i < written.size(); ++i) {
    // At the last character the compared stretch is cut to one character, which can't equal CR LF,
    // so the test needs no bounds check of its own.
    if (written.compare(i, 2, "\r\n") == 0) {
      i += 2;
      while (i < written.size() && written[i] == ' ') ++i;
      // The inner loop stops on the first character to keep, and the outer loop's ++i would jump
      // over it. Stepping back cancels that; i has grown by at least 2 here, so it can't wrap
      // below zero.
      --i;
      continue;
    }
    flat.push_back(written[i]);
  }
  return flat;
}

// Reads `json` with the description that `Accessor` gives and writes the result back
// (flattened), or "absent".
template <auto Accessor>
std::string ReadBack(std::string_view json) {
  // Accessor is a pointer to a member function of the context, fixed at compile time. Each
  // accessor thus gives its own function with the same plain signature, which is what lets it be
  // stored as a ReadFunction.
  const auto& info = (Context::Default().*Accessor)();
  const auto value = Deserialize(json, info);
  // The condition asks whether there is a value, not whether the value is true: a Boolean read as
  // false would be written as "false", and only a JSON null gives "absent".
  return value ? Flatten(Serialize(*value, info)) : "absent";
}

// Also serves the cases about skipped members, since the name "x" matches no property of this
// record.
constexpr ReadFunction kSettings = &ReadBack<&Context::FaxSettings>;
constexpr ReadFunction kJob = &ReadBack<&Context::FaxJob>;
constexpr ReadFunction kApiResult = &ReadBack<&Context::ApiResult>;
constexpr ReadFunction kContacts = &ReadBack<&Context::ApiContactResult>;
constexpr ReadFunction kSetting = &ReadBack<&Context::DisplayFaxSetting>;
constexpr ReadFunction kResults = &ReadBack<&Context::IListResult>;
// Needed to show that null as the whole document reads as no value even for a type that can't be
// null. As a member's value it is a failure instead, as the coverPage case among the rejected
// texts shows.
constexpr ReadFunction kBoolean = &ReadBack<&Context::Boolean>;

// `depth` lists, one inside the other.
std::string NestedLists(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// One accepted text. The function pointer hides the record type, so a single table can mix
// settings, jobs, results and lists.
struct ReadCase {
  std::string json;
  ReadFunction read;
  std::string expected;  // a stretch of the flattened written form, or "absent"
};

TEST(JsonReader, ReadsValidDocuments) {
  // In lower case because that is how GUIDs are written. The inputs that spell the same digits in
  // upper or mixed case must come back in this form.
  const std::string guid = "0a1b2c3d-4e5f-6a7b-8c9d-aebfc0d1e2f3";
  const ReadCase cases[] = {
      // The JSON literal null, with or without white space, reads as no record.
      {"null", kSettings, "absent"},
      {" \r\n\tnull \r\n", kSettings, "absent"},
      {"null", kBoolean, "absent"},
      {"{}", kSettings,
       R"({"apiBaseUrl": null,"username": null,"password": null,)"
       R"("productId": "00000000-0000-0000-0000-000000000000","csid": null,"coverPage": false})"},
      {R"( { "coverPage" : true , "csid":"c", "apiBaseUrl": "https://h/REST", )"
       R"("productId": "0A1B2C3D-4E5F-6A7B-8C9D-AEBFC0D1E2F3", "username": "u", "password": "p" } )"
       "\r\n",
       kSettings,
       R"({"apiBaseUrl": "https://h/REST","username": "u","password": "p","productId": ")" + guid +
           R"(","csid": "c","coverPage": true})"},
      {R"({"productId": "0a1B2c3D-4e5F-6a7B-8c9D-aEbFc0D1e2F3"})", kSettings,
       R"("productId": ")" + guid + "\""},
      // Names are matched exactly, after their escapes are decoded.
      {R"({"ApiBaseUrl": "x"})", kSettings, R"("apiBaseUrl": null)"},
      {R"({"apibaseurl": "x"})", kSettings, R"("apiBaseUrl": null)"},
      {R"({"\u0061piBaseUrl": "x"})", kSettings, R"("apiBaseUrl": "x")"},
      {R"({"status": true, "Status": false, "STATUS": 1})", kApiResult, R"("Status": false)"},
      // A member given twice keeps the value read last.
      {R"({"csid": "a", "csid": "b"})", kSettings, R"("csid": "b")"},
      {R"({"csid": "a", "csid": null})", kSettings, R"("csid": null)"},
      {R"({"documents": [{"name": "a"}], "documents": []})", kJob, R"("documents": [])"},
      {R"({"coverPage": true, "coverPage": false})", kSettings, R"("coverPage": false)"},
      // Null and the empty text stay distinct; null as an element is an absent element.
      {R"({"csid": ""})", kSettings, R"("csid": "")"},
      {R"({"documents": null, "destinations": []})", kJob,
       R"("documents": null,"deliveryProtocol": null,"destinations": [])"},
      {R"({"documents": [null, {"path": "p"}]})", kJob,
       R"("documents": [null,{"name": null,"path": "p"}])"},
      {R"({"values": ["a", null, ""]})", kSetting, R"("values": ["a",null,""])"},
      {"[null, {}]", kResults, "[null,{\"code\": 0,"},
      // Integers: whole and within 32 bits.
      {R"({"StatusCode": -2147483648})", kApiResult, R"("StatusCode": -2147483648)"},
      {R"({"StatusCode": 2147483647})", kApiResult, R"("StatusCode": 2147483647)"},
      {R"({"StatusCode": -0})", kApiResult, R"("StatusCode": 0)"},
      {R"({"StatusCode": -5})", kApiResult, R"("StatusCode": -5)"},
      // Members that match no property are skipped whatever their value, at every level.
      {R"({"x": {"a": [1, -2.5e+3, {"b": null}], "c": "\u0041\n"}, "y": [], "z": 0, )"
       R"("t": true, "f": false, "n": null, "Message": "m"})",
       kApiResult, R"("Message": "m")"},
      {R"({"Data": [{"Id": ")" + guid + R"(", "Extra": 1, "Type": "private", "More": {}}]})",
       kContacts, R"("Data": [{"Id": ")" + guid + R"(","EmailValidated": false,)"},
      {R"({"Data": [{"Type": "t"}, null]})", kContacts, R"("Type": "t","OwnerId": )"},
      {R"({"Data": [{"Type": "t"}, null]})", kContacts, R"(},null],"Extra": null})"},
      // 64 levels, the document's object counting as the first, are read.
      {R"({"x": )" + NestedLists(63) + "}", kSettings, R"("coverPage": false})"},
  };
  for (const auto& c : cases) {
    // Cut to 100 characters because the nested lists would flood the trace: the longest text of
    // this file's tables has 200007 characters.
    SCOPED_TRACE(c.json.substr(0, 100));
    // Declared outside the macro so that the next check can still use it. If the read throws, it
    // stays empty, the search below fails too, and the loop goes on to the next case.
    std::string written;
    EXPECT_NO_THROW(written = c.read(c.json));
    // Finds the stretch anywhere in the written form, so a case checks only what it names. An
    // empty expected text would match everything and check nothing.
    EXPECT_NE(written.find(c.expected), std::string::npos) << written;
  }
}

// The JSON form with its quotes, and the bytes it must decode to. The decoded side is a
// std::string built with an explicit length where it holds a zero byte, because a plain literal
// would end there.
struct StringCase {
  std::string json;
  std::string text;
};

TEST(JsonReader, DecodesStrings) {
  // The surrogate pair D83D DE00 stands for 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, which is F0
  // 9F 98 80 in UTF-8. In the last case ED A0 80 is a surrogate encoded as bytes, and each of the
  // three bytes becomes its own U+FFFD (EF BF BD). Some literals are split in two because a
  // hexadecimal escape takes in all the hex digits after it: "\xFF" followed directly by b would
  // be read as one escape.
  const StringCase cases[] = {
      {R"("")", ""},
      {R"("plain / text")", "plain / text"},
      {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
      {R"("\u0041\u00e9\u00E9\u2028")", "A\xC3\xA9\xC3\xA9\xE2\x80\xA8"},
      {R"("\uD83D\uDE00")", "\xF0\x9F\x98\x80"},
      {R"("\u0000")", std::string("\0", 1)},
      {"\"caf\xC3\xA9 \xF0\x9F\x98\x80\"", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
      {"\"\x7F\"", "\x7F"},
      // Bytes that are not well-formed UTF-8 read as U+FFFD.
      {"\"a\xFF"
       "b\"",
       "a\xEF\xBF\xBD"
       "b"},
      {"\"\xC3\"", "\xEF\xBF\xBD"},
      {"\"\xED\xA0\x80\\u0041\"",
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
       "A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json.substr(0, 100));
    // Compares the decoded value itself. Going through ReadBack would show the written form, with
    // its quotes and escapes, and so test the writer's escaping as well.
    const auto text = Deserialize(c.json, Context::Default().String());
    // Must stop the test rather than just record a failure, because the next line dereferences the
    // value. The remaining cases are then not run.
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, c.text);
  }
}

TEST(JsonReader, ReadsAGuidOfUpperCaseDigitsAndWritesItInLowerCase) {
  const auto guid =
      Deserialize(R"("ABCDEF01-2345-6789-ABCD-EF0123456789")", Context::Default().Guid());
  ASSERT_TRUE(guid);
  // Compares the whole written text, quotes included. A single value has no line breaks or
  // indentation, so it needs no flattening.
  EXPECT_EQ(Serialize(*guid, Context::Default().Guid()),
            R"("abcdef01-2345-6789-abcd-ef0123456789")");
}

// One rejected text. Where the fault ends in a path, the comma after it matters: "Path: $,"
// matches only a failure at the root, while "Path: $" would also match one at $.csid.
struct FailCase {
  std::string json;
  ReadFunction read;
  std::string fault;  // a stretch of the failure's text: the fault and the path
};

TEST(JsonReader, RejectsTextsThatBreakAReadingRule) {
  // The mark is not skipped: the reader takes its first byte as the start of a value, so the
  // failure names 0xEF.
  const std::string bom = "\xEF\xBB\xBF";
  // Int32 is judged by how the number is written as well as by its size: 5.0 and 5e0 equal 5 and
  // still fail, with the same words as 2147483648, one above the largest value. For nesting, the
  // object is level 1, so 64 lists inside it reach level 65 and fail, where the 63 lists of the
  // accepted table just fit. The text with 100000 lists must fail in the same way, so the depth
  // has to be checked on the way in, not after the whole value has been read.
  const FailCase cases[] = {
      // The text as a whole.
      {"", kSettings, "empty or holds only white space"},
      {" \r\n\t ", kSettings, "empty or holds only white space"},
      {bom + "{}", kSettings, "the byte 0xEF is an invalid start of a JSON value. Path: $,"},
      {"{} {}", kSettings, "'{' follows the end of the document"},
      {"{}x", kSettings, "'x' follows the end of the document"},
      {"{}}", kSettings, "'}' follows the end of the document"},
      {"nul", kSettings, "Invalid literal; expected 'null'"},
      {"\f{}", kSettings, "the byte 0x0C is an invalid start"},
      // Comments and trailing commas.
      {"/* c */ {}", kSettings, "'/' is an invalid start of a JSON value"},
      {"{} // c", kSettings, "'/' follows the end of the document"},
      {"{\"csid\": \"a\" /* c */}", kSettings, "'/' follows a property value"},
      {"{\"csid\": \"a\",}", kSettings, "A comma before '}' is not allowed"},
      {"{\"documents\": [{},]}", kJob, "A comma before ']' is not allowed"},
      {"{\"x\": [1,]}", kSettings, "A comma before ']' is not allowed. Path: $.x[0],"},
      // Names, strings and literals.
      {"{'csid': \"a\"}", kSettings, "''' cannot start a property name"},
      {"{csid: \"a\"}", kSettings, "'c' cannot start a property name"},
      {"{\"csid\": 'a'}", kSettings, "''' is an invalid start of a JSON value. Path: $.csid,"},
      {"{\"csid\" \"a\"}", kSettings, "'\"' follows a property name; expected ':'"},
      {"{\"coverPage\": True}", kSettings, "'T' is an invalid start of a JSON value"},
      {"{\"x\": nulL}", kSettings, "Invalid literal; expected 'null'. Path: $.x,"},
      {"{\"csid\": \"a\tb\"}", kSettings, "the byte 0x09 is a control character"},
      {"{\"csid\": \"\\x\"}", kSettings, "'x' cannot follow '\\' in a string"},
      {"{\"csid\": \"\\u12\"}", kSettings, "'\"' is not a hexadecimal digit"},
      {"{\"csid\": \"\\uD800\"}", kSettings, "must be followed by a low surrogate escape"},
      {"{\"csid\": \"\\uD800\\u0041\"}", kSettings, "must be followed by a low surrogate escape"},
      {"{\"csid\": \"\\uDC00\\uD800\"}", kSettings, "A low surrogate escape must follow"},
      {"{\"csid\": \"a", kSettings, "The text ended inside a string"},
      {"{\"csid\": \"a\"", kSettings, "The text ended inside an object"},
      {"{\"x\": [1 2]}", kSettings, "'2' follows a list element; expected ',' or ']'"},
      // Numbers out of JSON's form, also in members that match no property.
      {"{\"x\": +1}", kSettings, "'+' is an invalid start of a JSON value"},
      {"{\"x\": 01}", kSettings, "A number must not have a leading zero"},
      {"{\"x\": 1.}", kSettings, "expected a digit"},
      {"{\"x\": .5}", kSettings, "'.' is an invalid start of a JSON value"},
      {"{\"x\": 1e}", kSettings, "'}' follows the exponent mark in a number; expected a digit"},
      {"{\"x\": 1E+]}", kSettings, "']' follows the exponent sign in a number"},
      {"{\"x\": -}", kSettings, "expected a digit"},
      {"{\"x\": 1x}", kSettings, "'x' cannot follow a number"},
      // Values of the wrong kind or form.
      {"{\"coverPage\": null}", kSettings,
       "JSON null cannot be converted to Boolean. Path: $.coverPage,"},
      {"{\"coverPage\": \"true\"}", kSettings, "A JSON string cannot be converted to Boolean"},
      {"{\"coverPage\": 1}", kSettings, "A JSON number cannot be converted to Boolean"},
      {"{\"productId\": null}", kSettings, "JSON null cannot be converted to Guid"},
      {"{\"productId\": \"\"}", kSettings, "is not a GUID"},
      {"{\"productId\": \"{0a1b2c3d-4e5f-6a7b-8c9d-aebfc0d1e2f3}\"}", kSettings, "is not a GUID"},
      {"{\"productId\": \"0a1b2c3d4e5f6a7b8c9daebfc0d1e2f3\"}", kSettings, "is not a GUID"},
      {"{\"productId\": \" 0a1b2c3d-4e5f-6a7b-8c9d-aebfc0d1e2f3\"}", kSettings, "is not a GUID"},
      {"{\"productId\": 5}", kSettings, "A JSON number cannot be converted to Guid"},
      {"{\"StatusCode\": null}", kApiResult, "JSON null cannot be converted to Int32"},
      {"{\"StatusCode\": \"5\"}", kApiResult, "A JSON string cannot be converted to Int32"},
      {"{\"StatusCode\": 5.0}", kApiResult, "is not a whole number"},
      {"{\"StatusCode\": 5e0}", kApiResult, "is not a whole number"},
      {"{\"StatusCode\": 2147483648}", kApiResult, "is not a whole number"},
      {"{\"StatusCode\": -2147483649}", kApiResult, "is not a whole number"},
      {"{\"StatusCode\": true}", kApiResult, "A JSON Boolean cannot be converted to Int32"},
      {"{\"apiBaseUrl\": 5}", kSettings, "A JSON number cannot be converted to String"},
      {"{\"apiBaseUrl\": false}", kSettings, "A JSON Boolean cannot be converted to String"},
      {"{\"apiBaseUrl\": {}}", kSettings, "A JSON object cannot be converted to String"},
      {"{\"apiBaseUrl\": []}", kSettings, "A JSON array cannot be converted to String"},
      {"{\"apiBaseUrl\": tru}", kSettings, "Invalid literal; expected 'true'"},
      {"{\"Data\": {}}", kApiResult, "A JSON object cannot be converted to String. Path: $.Data,"},
      {"{\"Data\": {}}", kContacts, "A JSON object cannot be converted to list of ApiContact"},
      {"{\"Data\": [{\"OwnerId\": null}]}", kContacts,
       "JSON null cannot be converted to Guid. Path: $.Data[0].OwnerId,"},
      {"{\"documents\": [{}, 5]}", kJob,
       "A JSON number cannot be converted to FaxFile. Path: $.documents[1],"},
      {"{\"destinations\": [{\"toName\": 1}]}", kJob, "Path: $.destinations[0].toName,"},
      {"{\"values\": [1]}", kSetting, "A JSON number cannot be converted to String"},
      {"5", kSettings, "A JSON number cannot be converted to FaxSettings. Path: $,"},
      {"[]", kSettings, "A JSON array cannot be converted to FaxSettings"},
      {"{}", kResults, "A JSON object cannot be converted to list of Result"},
      // A wrong-kind first value of a member given twice fails although the second is good.
      {"{\"coverPage\": \"x\", \"coverPage\": true}", kSettings,
       "A JSON string cannot be converted to Boolean"},
      // Nesting beyond 64 levels fails, inside a member that matches no property too.
      {"{\"x\": " + NestedLists(64) + "}", kSettings, "nested deeper than 64 levels"},
      {"{\"x\": " + NestedLists(100000) + "}", kSettings, "nested deeper than 64 levels"},
      // Paths name members that are not plain identifiers in brackets.
      {"{\"a b\": [true, {\"c\\n\": x}]}", kSettings, "Path: $['a b'][1]['c\\u000A'],"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json.substr(0, 100));
    // The lambda delays the read until the helper runs it. What ReadBack returns is of no interest
    // here, since the case expects it to throw.
    EXPECT_TRUE(Testing::FailsWith<Platform::JsonFailure>([&] { c.read(c.json); }, c.fault));
  }
}

TEST(JsonReader, FailureNamesTheLineAndByteWhereReadingStopped) {
  // Has no read function, unlike the tables above, because all these texts are read with the same
  // description.
  struct Case {
    std::string json;
    std::string location;
  };
  const Case cases[] = {
      {"{\r\n  \"documents\": [\r\n    {\"name\": \"a\"},\r\n    {\"path\": 7}\r\n  ]\r\n}",
       "Path: $.documents[1].path, line 4, byte 14."},
      {"{\n\"csid\": \"a\",\n}", "Path: $.csid, line 3, byte 1."},
      {"{\"csid\": \"a\"}\n\n  x", "Path: $, line 3, byte 3."},
      {"", "Path: $, line 1, byte 1."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json.substr(0, 100));
    // The location is the end of the failure's text, so the closing full stop in the expected
    // stretch keeps "byte 1." from matching byte 14.
    EXPECT_TRUE(Testing::FailsWith<Platform::JsonFailure>(
        [&] { Deserialize(c.json, Context::Default().FaxJob()); }, c.location));
  }
}

}  // namespace
}  // namespace TovraneConnector
