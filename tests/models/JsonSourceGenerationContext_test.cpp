#include "models/JsonSourceGenerationContext.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <latch>
#include <optional>
#include <string>
#include <thread>
#include <typeindex>
#include <vector>

#include "models/ApiModels.h"
#include "models/JsonSerializer.h"
#include "models/Models.h"

namespace TovraneConnector {
namespace {

using Context = JsonSourceGenerationContext;

TEST(JsonSourceGenerationContext, DefaultIsOneContextThatWritesIndentedWithNulls) {
  Context& context = Context::Default();
  EXPECT_EQ(&context, &Context::Default());
  EXPECT_EQ(context.Options().maxDepth, 64);
  // The context works with a copy of the set it was made for.
  EXPECT_NE(&context.Options(), &context.GeneratedSerializerOptions());
  // What its descriptions write: indented by two blanks, lines ended by CR LF, an absent
  // property written as null rather than left out.
  EXPECT_EQ(Serialize(Models::KeyValue{"k", std::nullopt}, context.KeyValue()),
            "{\r\n  \"key\": \"k\",\r\n  \"value\": null\r\n}");
}

// Threads that all start with the context's first use, in a process where nothing has used
// it yet; 0 when each got the same descriptions, each whole.
int ThreadsMeetingOnFirstUse() {
  using namespace Models;
  constexpr int kThreads = 8;
  std::latch start(kThreads);
  std::vector<std::vector<const JsonTypeInfoBase*>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      const Context& context = Context::Default();
      seen[t] = {context.GetTypeInfo(typeid(FaxJob)),
                 context.GetTypeInfo(typeid(List<ContactResult>)),
                 context.GetTypeInfo(typeid(ApiModels::ApiContactResult)), &context.IListString(),
                 context.FaxJob().properties.at(0).valueInfo};
    });
  }
  for (std::thread& thread : threads) thread.join();
  const Context& context = Context::Default();
  const std::vector<const JsonTypeInfoBase*> expected = {
      &context.FaxJob(), &context.IListContactResult(), &context.ApiContactResult(),
      &context.IListString(), &context.IListFaxFile()};
  int differing = 0;
  for (int t = 0; t < kThreads; ++t) {
    if (seen[t] != expected) {
      std::fprintf(stderr, "thread %d got other descriptions\n", t);
      ++differing;
    }
  }
  return differing == 0 ? 0 : 1;
}

// The first use happens in a child process of its own: the "threadsafe" style starts this
// program afresh and runs only this test there, so no earlier test has built the context.
TEST(JsonSourceGenerationContextDeathTest, ThreadsMeetingOnFirstUseShareTheSameDescriptions) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(ThreadsMeetingOnFirstUse()), ::testing::ExitedWithCode(0), "");
}

TEST(JsonSourceGenerationContext, BuildsEachDescriptionOnceAndSharesIt) {
  const Context& context = Context::Default();
  EXPECT_EQ(&context.Result(), &context.Result());
  EXPECT_EQ(context.IListResult().element, &context.Result());
  EXPECT_EQ(context.IListString().element, &context.String());
  const auto& job = context.FaxJob().properties;
  // An assertion that ends the test, as the indexing below would run past the end of a shorter
  // table.
  ASSERT_EQ(job.size(), 5u);
  EXPECT_EQ(job[0].valueInfo, &context.IListFaxFile());
  EXPECT_EQ(job[2].valueInfo, &context.IListFaxContact());
  EXPECT_EQ(context.ApiContactResult().properties[3].valueInfo, &context.IListApiContact());
  EXPECT_EQ(context.DisplayFaxSetting().properties[3].valueInfo, &context.IListString());
}

TEST(JsonSourceGenerationContext, GetTypeInfoFindsExactlyTheRegisteredTypes) {
  const Context& context = Context::Default();
  using namespace Models;
  using namespace ApiModels;
  // Each record is listed with its list type, so an entry wired to the wrong description shows up
  // as a differing address.
  const std::pair<std::type_index, const JsonTypeInfoBase*> registered[] = {
      {typeid(Result), &context.Result()},
      {typeid(List<Result>), &context.IListResult()},
      {typeid(ReachableResult), &context.ReachableResult()},
      {typeid(List<ReachableResult>), &context.IListReachableResult()},
      {typeid(FaxSettings), &context.FaxSettings()},
      {typeid(List<FaxSettings>), &context.IListFaxSettings()},
      {typeid(DisplayFaxSetting), &context.DisplayFaxSetting()},
      {typeid(List<DisplayFaxSetting>), &context.IListDisplayFaxSetting()},
      {typeid(FaxJob), &context.FaxJob()},
      {typeid(List<FaxJob>), &context.IListFaxJob()},
      {typeid(FaxFile), &context.FaxFile()},
      {typeid(List<FaxFile>), &context.IListFaxFile()},
      {typeid(FaxContact), &context.FaxContact()},
      {typeid(List<FaxContact>), &context.IListFaxContact()},
      {typeid(ConnectorInfo), &context.ConnectorInfo()},
      {typeid(List<ConnectorInfo>), &context.IListConnectorInfo()},
      {typeid(KeyValue), &context.KeyValue()},
      {typeid(List<KeyValue>), &context.IListKeyValue()},
      {typeid(ContactSettings), &context.ContactSettings()},
      {typeid(List<ContactSettings>), &context.IListContactSettings()},
      {typeid(ContactResult), &context.ContactResult()},
      {typeid(List<ContactResult>), &context.IListContactResult()},
      {typeid(ApiResult), &context.ApiResult()},
      {typeid(List<ApiResult>), &context.IListApiResult()},
      {typeid(ApiContactResult), &context.ApiContactResult()},
      {typeid(List<ApiContactResult>), &context.IListApiContactResult()},
      {typeid(ApiContact), &context.ApiContact()},
      {typeid(List<ApiContact>), &context.IListApiContact()},
  };
  for (const auto& [type, info] : registered) {
    SCOPED_TRACE(type.name());
    EXPECT_EQ(context.GetTypeInfo(type), info);
  }
  // Value types, the list of text and types that merely resemble a registered one.
  const std::type_index others[] = {
      typeid(int32_t),
      typeid(bool),
      typeid(std::string),
      typeid(Platform::Guid),
      typeid(List<std::string>),
      typeid(std::optional<Result>),
      typeid(std::vector<Result>),
      typeid(std::optional<List<Result>>),
  };
  // A lookup that misses gives null, which callers have to expect. List<Result> is found but
  // std::vector<Result> is not, so the match is on the exact type and not on its shape.
  for (const auto& type : others) {
    SCOPED_TRACE(type.name());
    EXPECT_EQ(context.GetTypeInfo(type), nullptr);
  }
}

}  // namespace
}  // namespace TovraneConnector
