// The decoded-image cache under first requests from several threads at once.
#include "tests/resources/ResourceTestSupport.h"

#include "core/CriticalSection.h"
#include "core/Holders.h"
#include "resources/ImagingFactory.h"
#include "resources/ResourceLibrary.h"
#include "resources/TifImages.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace
{
// Takes the same lock under which the test clears the cache.
size_t CachedImages()
{
    std::lock_guard guard(WICD2D::g_toolsLock);
    return g_tifCache.size();
}
} // namespace

TEST(ImageCache, FirstRequestsOnSeveralThreadsShareOneDecodedImage)
{
    constexpr int kThreads = 8, kRounds = 20;
    const INT32 ids[] = {135, 136};
    LoadResourceLibrary();
    for (int round = 0; round < kRounds; ++round)
    {
        {
            // An empty cache makes each round start with first requests again. The block gives the
            // lock back before the threads start.
            std::lock_guard guard(WICD2D::g_toolsLock);
            g_tifCache.clear();
        }
        // Two slots per thread, one for each id. No thread writes another's slots, so the vector
        // needs no lock.
        std::vector<ComPtr<IWICBitmapSource>> images(kThreads * 2);
        RunTogether(kThreads,
                    [&](int thread)
                    {
                        for (int i = 0; i < 2; ++i)
                        {
                            // Even threads begin with 135 and odd ones with 136, so both images
                            // are requested first at the same time. The slot follows the id, not
                            // the order: thread 3 starts with 136 and writes slot 3 * 2 + 1 = 7.
                            const INT32 id = ids[(thread + i) % 2];
                            EXPECT_EQ(LoadWICBitmapFromTIF(&images[thread * 2 + (id == ids[1])], id, 0, 0,
                                                           GUID_WICPixelFormat32bppPBGRA),
                                      S_OK);
                        }
                    });
        EXPECT_EQ(CachedImages(), 2u) << "round " << round;
        for (int thread = 0; thread < kThreads; ++thread)
            for (int i = 0; i < 2; ++i)
            {
                ASSERT_TRUE(images[thread * 2 + i]) << thread;
                // images[i] belongs to thread 0; the same pointer everywhere means that nobody
                // kept a second decoded copy.
                EXPECT_EQ(images[thread * 2 + i].Get(), images[i].Get())
                    << "id " << ids[i] << " on thread " << thread << " in round " << round;
            }
    }
}
