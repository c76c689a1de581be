// Captures of a condition written inline in a co_await expression are
// copied once and released once (GCC 12 gets this wrong; the build uses
// Clang for it).

#include <gtest/gtest.h>

#include <memory>

#include "engine/sequence.h"

namespace vt {
namespace {

Sequence WaitOnShared(std::shared_ptr<int> shared, long* countWhileWaiting, long* countAfter) {
    co_await WaitUntil([shared, countWhileWaiting] {
        *countWhileWaiting = shared.use_count();
        return true;
    });
    *countAfter = shared.use_count();
}

TEST(SequenceCaptures, AnInlineConditionHoldsExactlyOneCopyOfItsCaptures) {
    auto shared = std::make_shared<int>(5);
    long whileWaiting = 0, after = 0;
    {
        Sequence s = WaitOnShared(shared, &whileWaiting, &after);
        auto h = s.Release();
        h.resume();                         // runs to the wait
        ASSERT_TRUE(h.promise().wait.condition);
        EXPECT_TRUE(h.promise().wait.condition());
        // ours, the parameter's and the condition's
        EXPECT_EQ(whileWaiting, 3);
        h.resume();
        ASSERT_TRUE(h.done());
        // the parameter and the condition still held by the finished frame
        EXPECT_EQ(after, 3);
        h.destroy();
    }
    EXPECT_EQ(shared.use_count(), 1);
}

}  // namespace
}  // namespace vt
