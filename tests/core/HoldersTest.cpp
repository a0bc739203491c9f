#include "core/Holders.h"

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
bool IsOpenHandle(HANDLE handle)
{
    DWORD flags = 0;
    return GetHandleInformation(handle, &flags) != FALSE;
}

std::wstring SystemFolderPattern()
{
    wchar_t folder[MAX_PATH] = {};
    GetSystemDirectoryW(folder, MAX_PATH);
    return std::wstring(folder) + L"\\*";
}
} // namespace

// Toolhelp snapshots and FindFirstFileW fail with INVALID_HANDLE_VALUE, not
// null: their holders take that value for "nothing held".
TEST(Holders, FailedToolhelpSnapshotAndFindAreEmpty)
{
    const UniqueToolhelpSnapshot snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, 0xFFFFFFF0u));
    EXPECT_FALSE(snapshot);
    WIN32_FIND_DATAW found = {};
    const UniqueFindHandle find(FindFirstFileW(L"C:\\no such folder\\*", &found));
    EXPECT_FALSE(find);
    EXPECT_EQ(UniqueFindHandle().Get(), INVALID_HANDLE_VALUE);
}

TEST(Holders, SnapshotIsClosedOnResetAndKeptWhenDetached)
{
    UniqueToolhelpSnapshot snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    ASSERT_TRUE(snapshot);
    const HANDLE held = snapshot.Get();
    snapshot.Reset();
    EXPECT_FALSE(snapshot);
    EXPECT_FALSE(IsOpenHandle(held));

    UniqueToolhelpSnapshot handedOut(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    ASSERT_TRUE(handedOut);
    const HANDLE detached = handedOut.Detach();
    EXPECT_FALSE(handedOut);
    EXPECT_TRUE(IsOpenHandle(detached));
    CloseHandle(detached);
}

TEST(Holders, FindHandleIsClosedOnceWhenTheHolderGoes)
{
    WIN32_FIND_DATAW found = {};
    HANDLE held;
    {
        const UniqueFindHandle find(FindFirstFileW(SystemFolderPattern().c_str(), &found));
        ASSERT_TRUE(find);
        held = find.Get();
        EXPECT_TRUE(FindNextFileW(held, &found));
    }
    EXPECT_FALSE(FindNextFileW(held, &found));
}
