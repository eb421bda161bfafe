#include "platform/core/PageBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

namespace TovraneConnector::Platform {
namespace {

TEST(PageBuffer, EmptyHoldsNothing) {
  const PageBuffer none;
  const PageBuffer zero(0);
  for (const PageBuffer* buffer : {&none, &zero}) {
    EXPECT_EQ(buffer->data(), nullptr);
    EXPECT_EQ(buffer->size(), 0u);
    EXPECT_TRUE(buffer->view().empty());
  }
}

TEST(PageBuffer, EveryByteOfTheSizeIsWritable) {
  // Around the page and huge-page sizes, where the mapping is trimmed to the size.
  constexpr size_t kMiB = size_t{1} << 20;
  for (const size_t size : {size_t{1}, size_t{4095}, size_t{4097}, 2 * kMiB - 1, 2 * kMiB,
                            2 * kMiB + 1, 5 * kMiB + 3}) {
    SCOPED_TRACE(size);
    PageBuffer buffer(size);
    ASSERT_NE(buffer.data(), nullptr);
    ASSERT_EQ(buffer.size(), size);
    std::memset(buffer.data(), 0xA5, size);
    EXPECT_EQ(buffer.view(), std::string(size, '\xA5'));
  }
}

TEST(PageBuffer, MovingHandsOverTheBytes) {
  PageBuffer first(3 << 20);
  first.data()[0] = 'a';
  const char* storage = first.data();

  PageBuffer second(std::move(first));
  EXPECT_EQ(first.data(), nullptr);
  EXPECT_EQ(first.size(), 0u);
  EXPECT_EQ(second.data(), storage);
  EXPECT_EQ(second.size(), size_t{3} << 20);

  // The bytes the target held go back; the moved-from buffer is empty and usable again.
  PageBuffer third(10);
  third = std::move(second);
  EXPECT_EQ(third.data(), storage);
  EXPECT_EQ(third.data()[0], 'a');
  EXPECT_EQ(second.data(), nullptr);
  second = PageBuffer(1);
  second.data()[0] = 'b';
  EXPECT_EQ(second.view(), "b");
}

}  // namespace
}  // namespace TovraneConnector::Platform
