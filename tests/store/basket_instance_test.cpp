// The process-wide reader stays the one the player made while other readers come and go.

#include <gtest/gtest.h>

#include "store/basket_manager.h"

namespace tavi {
namespace {

TEST(BasketInstance, LaterReadersNeitherReplaceNorClearTheFirst) {
    ASSERT_EQ(CBasketManager::Instance(), nullptr);
    {
        CBasketManager player;
        EXPECT_EQ(CBasketManager::Instance(), &player);
        {
            CBasketManager backup;  // e.g. planning a backup while playback runs
            EXPECT_EQ(CBasketManager::Instance(), &player);
        }
        EXPECT_EQ(CBasketManager::Instance(), &player);
    }
    EXPECT_EQ(CBasketManager::Instance(), nullptr);
    CBasketManager next;
    EXPECT_EQ(CBasketManager::Instance(), &next);
}

}  // namespace
}  // namespace tavi
