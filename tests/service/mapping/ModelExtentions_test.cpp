#include "service/ModelExtentions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Failure.h"
#include "tests/platform/text/LocaleChild.h"
#include "tests/support/ExpectFailure.h"

namespace TovraneConnector::ModelExtentions {
namespace {

using ApiModels::ApiContact;
using ApiModels::ApiContactResult;
using ApiModels::ApiResult;
using Models::Text;
using Platform::NullAccessFailure;
using Testing::FailsWith;

// The quotes keep an empty text apart from an absent one in the trace: '' against absent.
std::string Show(const Text& text) { return text ? "'" + *text + "'" : "absent"; }

// The message is the code, " - " and the message text, an absent text counting as empty. Extra is
// added after a comma only when Status is false, and then whenever it is present: an empty one
// still leaves "12 - msg, ", an absent one leaves "12 - msg".
TEST(ToResult, BuildsTheMessageFromEveryCombination) {
  struct Case {
    bool status;
    Text message;
    Text extra;
    std::string expected;
  };
  const Case cases[] = {
      {true, "msg", "extra", "12 - msg"},
      {true, std::nullopt, std::nullopt, "12 - "},
      {false, "msg", "extra", "12 - msg, extra"},
      {false, "msg", "", "12 - msg, "},
      {false, "msg", std::nullopt, "12 - msg"},
      {false, "", "extra", "12 - , extra"},
      {false, std::nullopt, "extra", "12 - , extra"},
      {false, "", "", "12 - , "},
      {false, std::nullopt, std::nullopt, "12 - "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + Show(c.message) + " " + Show(c.extra));
    ApiResult answer;
    answer.Status = c.status;
    answer.StatusCode = 12;
    answer.Message = c.message;
    answer.Extra = c.extra;
    answer.Data = "data";
    const Models::Result result = ToResult(answer);
    EXPECT_EQ(result.message, c.expected);
    EXPECT_EQ(result.success, c.status);
    EXPECT_EQ(result.result, "data");
    // The status code shows up only in the message; the code field stays 0 although StatusCode is
    // 12.
    EXPECT_EQ(result.code, 0);
  }
}

// Absent data stays absent and empty data stays empty, so a caller can tell them apart. The
// largest 32-bit value shows that the digits are written without group separators.
TEST(ToResult, PassesDataOnUnchangedAndWritesPlainDigits) {
  ApiResult answer;
  answer.Status = true;
  const Models::Result bare = ToResult(answer);
  EXPECT_EQ(bare.message, "0 - ");
  EXPECT_EQ(bare.result, std::nullopt);
  EXPECT_TRUE(bare.success);
  EXPECT_EQ(bare.code, 0);

  answer.StatusCode = 2147483647;
  answer.Data = "";
  const Models::Result empty = ToResult(answer);
  EXPECT_EQ(empty.message, "2147483647 - ");
  EXPECT_EQ(empty.result, "");
}

TEST(ToReachableResult, CopiesSuccess) {
  Models::Result result;
  EXPECT_FALSE(ToReachableResult(result).reachable);
  result.success = true;
  EXPECT_TRUE(ToReachableResult(result).reachable);
}

// Each name is trimmed before the two are joined by one blank, while the double blank inside the
// company name stays. The number loses its punctuation and then its leading 1: 15550101 becomes
// 5550101.
TEST(ToContactResult, CleansTheContactsTexts) {
  ApiContact contact;
  contact.FirstName = " Ada ";
  contact.LastName = "\tLovelace";
  contact.CompanyName = "\u00A0Analytical  Engines\u3000";
  contact.Fax = "+1 (555) 010-1";
  contact.Type = "private";
  contact.OwnerDisplayName = "ignored";
  const Models::ContactResult result = ToContactResult(contact);
  EXPECT_EQ(result.name, "Ada Lovelace");
  EXPECT_EQ(result.company, "Analytical  Engines");
  EXPECT_EQ(result.faxNumber, "5550101");
  EXPECT_FALSE(result.isShared);
  EXPECT_FALSE(result.isGroup);
}

// With both names absent the joining blank must not remain either. An absent number stays absent,
// but one that is empty or has no digits becomes an empty text. Type is set because a contact
// without it fails.
TEST(ToContactResult, AbsentTextsGiveEmptyNamesAndAnAbsentNumber) {
  ApiContact contact;
  contact.Type = "shared";
  const Models::ContactResult bare = ToContactResult(contact);
  EXPECT_EQ(bare.name, "");
  EXPECT_EQ(bare.company, "");
  EXPECT_EQ(bare.faxNumber, std::nullopt);
  EXPECT_TRUE(bare.isShared);
  EXPECT_FALSE(bare.isGroup);

  contact.Fax = "";
  EXPECT_EQ(ToContactResult(contact).faxNumber, "");
  contact.Fax = " - ";
  EXPECT_EQ(ToContactResult(contact).faxNumber, "");
}

// The whole text must match: Type is not trimmed, and a part of the word or a longer word does not
// count. An empty Type is present and therefore shared.
TEST(ToContactResult, OnlyTheWordPrivateIsNotShared) {
  // Lower-case texts only: they lower-case to themselves in every culture.
  const std::pair<std::string, bool> cases[] = {
      {"private", false}, {" private", true}, {"private ", true},  {"", true},
      {"privat", true},   {"shared", true},   {"privately", true},
  };
  for (const auto& [type, shared] : cases) {
    SCOPED_TRACE("'" + type + "'");
    ApiContact contact;
    contact.Type = type;
    EXPECT_EQ(ToContactResult(contact).isShared, shared);
  }
}

// The path of the probe program comes from a macro that the build must define.
std::string Probe(const std::string& locale, const std::vector<std::string>& args) {
  return Testing::RunUnderLocale(TOVRANE_MAPPING_PROBE, locale, args);
}

TEST(ToContactResult, LowerCasesTheTypeByTheCulture) {
  const std::vector<std::string> args = {"is-shared", "PRIVATE", "Private", "prIVate",
                                         "PR\u0130VATE"};
  // Outside Turkish and Azerbaijani a capital dotted I lower-cases to i with a combining dot.
  EXPECT_EQ(Probe("en_US.UTF-8", args), "0001");
  // There a capital I lower-cases to a dotless i, and a capital dotted I to i.
  EXPECT_EQ(Probe("tr_TR.UTF-8", args), "1010");
  EXPECT_EQ(Probe("az_AZ.UTF-8", args), "1010");
}

// Swedish writes the minus as U+2212 and not as a hyphen, and the message must follow. A positive
// code has no sign and looks the same in both.
TEST(ToResult, LeadsANegativeCodeWithTheCulturesSign) {
  EXPECT_EQ(Probe("en_US.UTF-8", {"message", "-7"}), "-7 - msg");
  EXPECT_EQ(Probe("sv_SE.UTF-8", {"message", "-7"}),
            "\u2212"
            "7 - msg");
  EXPECT_EQ(Probe("sv_SE.UTF-8", {"message", "7"}), "7 - msg");
}

TEST(ModelExtentions, AbsentRecordsRaiseNullAccess) {
  EXPECT_TRUE(FailsWith<NullAccessFailure>([] { ToResult(std::nullopt); }, "JSON null"));
  EXPECT_TRUE(FailsWith<NullAccessFailure>([] { ToReachableResult(std::nullopt); }, "absent"));
  EXPECT_TRUE(FailsWith<NullAccessFailure>([] { ToContactResultList(std::nullopt); }, "JSON null"));
  EXPECT_TRUE(FailsWith<NullAccessFailure>([] { ToContactResult(std::nullopt); }, "JSON null"));
  EXPECT_TRUE(FailsWith<NullAccessFailure>([] { ToContactResult(ApiContact{}); }, "no Type"));
}

// The other fields stay absent, which the conversion accepts; only an absent type makes it fail.
ApiContact Contact(const Text& first, const Text& type) {
  ApiContact contact;
  contact.FirstName = first;
  contact.Type = type;
  return contact;
}

// Status false does not stop the conversion, and the two equal contacts both stay in their places.
TEST(ToContactResultList, ConvertsEveryContactInOrderWhateverTheStatus) {
  ApiContactResult answer;
  answer.Status = false;
  answer.Message = "not looked at";
  answer.Data = Models::List<ApiContact>{Contact("b", "private"), Contact(std::nullopt, "x"),
                                         Contact("b", "private"), Contact("a", "Shared")};
  const Models::List<Models::ContactResult> list = ToContactResultList(answer);
  ASSERT_EQ(list.size(), 4u);
  const std::string names[] = {"b", "", "b", "a"};
  const bool shared[] = {false, true, false, true};
  for (size_t i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(list[i].has_value());
    EXPECT_EQ(list[i]->name, names[i]);
    EXPECT_EQ(list[i]->isShared, shared[i]);
  }

  // Present but empty data is a valid answer with no contacts, unlike absent data, which fails.
  answer.Data = Models::List<ApiContact>{};
  EXPECT_TRUE(ToContactResultList(answer).empty());
}

TEST(ToContactResultList, OneMissingPieceFailsTheWholeList) {
  ApiContactResult answer;
  answer.Status = true;
  EXPECT_TRUE(FailsWith<NullAccessFailure>([&] { ToContactResultList(answer); }, "no Data"));

  answer.Data =
      Models::List<ApiContact>{Contact("a", "private"), std::nullopt, Contact("c", "private")};
  EXPECT_TRUE(FailsWith<NullAccessFailure>([&] { ToContactResultList(answer); }, "Contact 2"));

  answer.Data = Models::List<ApiContact>{Contact("a", "private"), Contact("b", "private"),
                                         Contact("c", std::nullopt)};
  EXPECT_TRUE(FailsWith<NullAccessFailure>([&] { ToContactResultList(answer); }, "no Type"));
}

}  // namespace
}  // namespace TovraneConnector::ModelExtentions
