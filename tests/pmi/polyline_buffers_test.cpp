// The polyline buffers of the stroking classes.
#include <gtest/gtest.h>

#include "pmi/stroke/tess/polyline_buffers.h"

TEST(Polyline_buffers, ShortBufferReadsBackSignedValuesAndMinusOnePastTheEnd) {
  Generic_Short_Buffer b;
  EXPECT_EQ(b.getCount(), 0);
  EXPECT_EQ(b.getValue(0), -1);
  const short values[] = {0, -3, 32767, -32768, 17};
  for (short v : values) EXPECT_EQ(b.addTo(v), 1);
  ASSERT_EQ(b.getCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(b.getValue(i), values[i]) << i;
  EXPECT_EQ(b.getValue(5), -1);
  EXPECT_EQ(b.getValue(-1), -1);
}

TEST(Polyline_buffers, FullShortBufferRefusesValuesInsteadOfWrappingItsCount) {
  Generic_Short_Buffer b;
  for (int i = 0; i < 65535; ++i) ASSERT_EQ(b.addTo(static_cast<short>(i & 0x7FFF)), 1) << i;
  EXPECT_EQ(b.addTo(5), 0);
  EXPECT_EQ(b.getCount(), 65535);
  EXPECT_EQ(b.getValue(65534), 65534 & 0x7FFF);
}

TEST(Polyline_buffers, FloatBufferChainsBlocksOfAThousand) {
  Generic_Float_Buffer b;
  EXPECT_EQ(b.getValue(0), -1.0f);
  for (int i = 0; i < 2500; ++i) ASSERT_EQ(b.addTo(static_cast<float>(i) * 0.5f), 1);
  EXPECT_EQ(b.getCount(), 2500);
  // Across the block seams: the 1000th, 1001st and 2001st values.
  for (unsigned i : {0u, 999u, 1000u, 1001u, 1999u, 2000u, 2499u}) EXPECT_EQ(b.getValue(i), static_cast<float>(i) * 0.5f) << i;
  EXPECT_EQ(b.getValue(2500), -1.0f);
  // A stored -1.0 reads as the past-the-end value: the count tells them apart.
  b.addTo(-1.0f);
  EXPECT_EQ(b.getValue(2500), -1.0f);
  EXPECT_EQ(b.getCount(), 2501);
}
