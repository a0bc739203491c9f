#include "core/OpenDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace
{
constexpr int kDialogs = 32;
constexpr uintptr_t kFirstAddress = 0x100000, kStride = 0x40;

// The set never follows its pointers: plain addresses stand for dialogs, and
// each dialog's window is its own address, so a read can tell a real entry.
CDialog* DialogAt(int index) { return reinterpret_cast<CDialog*>(kFirstAddress + index * kStride); }
HWND WindowOf(int index) { return reinterpret_cast<HWND>(DialogAt(index)); }

bool IsEntry(HWND window)
{
    const auto value = reinterpret_cast<uintptr_t>(window);
    return value >= kFirstAddress && value < kFirstAddress + kDialogs * kStride &&
           (value - kFirstAddress) % kStride == 0;
}

// At most every dialog, each a real one, in the set's order without repeats.
bool IsWholeSet(const std::vector<HWND>& windows)
{
    return windows.size() <= kDialogs && std::all_of(windows.begin(), windows.end(), IsEntry) &&
           std::adjacent_find(windows.begin(), windows.end(), std::greater_equal<HWND>()) == windows.end();
}
} // namespace

TEST(OpenDialogSet, ReadsWhileAnotherThreadChangesTheSetSeeAWholeSet)
{
    OpenDialogSet set;
    std::atomic<bool> done{false};
    std::atomic<long> reads{0}, tornReads{0};
    std::thread reader([&] {
        while (!done)
        {
            if (!IsWholeSet(set.Windows()))
                ++tornReads;
            ++reads;
        }
    });

    // Opened in one order and closed in another, so that the tree is
    // rebalanced and its nodes freed and made again all the time.
    constexpr int kRounds = 3000;
    for (int round = 0; round < kRounds; ++round)
    {
        for (int i = 0; i < kDialogs; ++i)
            set.Add(DialogAt((i * 7 + round) % kDialogs), WindowOf((i * 7 + round) % kDialogs));
        for (int i = 0; i < kDialogs; ++i)
            set.Remove(DialogAt((i * 11 + round) % kDialogs));
    }
    done = true;
    reader.join();
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(tornReads.load(), 0);
    EXPECT_TRUE(set.Windows().empty());
}
