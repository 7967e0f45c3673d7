// The missiles' acceleration cycles over every missile made in the process: run alone, in a
// process of its own, so that no other test has made a missile before.
#include <gtest/gtest.h>

#include <memory>

#include "quote_test_host.h"

TEST(MissileRate, FirstMissilesOfTheProcessCycle256_170_512) {
  QuoteTestHost host;
  auto q = host.MakeQuote();
  ASSERT_EQ(BF_QuoteSuperMissileBlade::madeCount, 0);
  const int expected[] = {256, 170, 512, 256, 170, 512, 256};
  for (int rate : expected) {
    auto m = std::make_shared<BF_QuoteSuperMissileBlade>(q);
    q->services->SpawnEntity(q, m);
    EXPECT_EQ(m->acceleration, rate);
  }
}
