#include "tests/resources/ResourceTestSupport.h"

#include "core/Holders.h"
#include "core/Module.h"
#include "core/ProductSettings.h"
#include "core/Strings.h"
#include "core/CriticalSection.h"
#include "resources/ImagingFactory.h"
#include "resources/Languages.h"
#include "resources/LocalizedStrings.h"
#include "resources/ResourceLibrary.h"
#include "resources/ThemeCatalogue.h"
#include "resources/TifImages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <objbase.h>

namespace
{
std::wstring s_sandboxPath;
UniqueHKEY s_sandbox;
TestLogSink* s_programSink = nullptr;

// The class key's parent "CLSID\{...}", removed whole.
std::wstring ClassKeyParent()
{
    std::wstring key = kShellExtensionClassKey;
    return key.substr(0, key.rfind(L'\\'));
}
} // namespace

std::wstring FixturePath(const std::wstring& relative)
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.rfind(L'\\') + 1) + L"fixtures\\" + relative;
}

void RegisterShellExtension(const std::wstring& extensionPath)
{
    UniqueHKEY key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, kShellExtensionClassKey, 0, nullptr, 0,
                              KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr, key.Put(), nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key.Get(), L"", 0, REG_SZ, reinterpret_cast<const BYTE*>(extensionPath.c_str()),
                             static_cast<DWORD>((extensionPath.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
}

void UnregisterShellExtension()
{
    UniqueHKEY key;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, ClassKeyParent().c_str(), 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY,
                      key.Put()) != ERROR_SUCCESS)
        return;
    RegDeleteTreeW(key.Get(), nullptr);
    key.Reset();
    RegDeleteKeyExW(HKEY_CLASSES_ROOT, ClassKeyParent().c_str(), KEY_WOW64_64KEY, 0);
}

void SandboxCurrentUser()
{
    s_sandboxPath = FormatString(L"Software\\GlintPaneTests\\resources-%lu", GetCurrentProcessId());
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, s_sandboxPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, s_sandbox.Put(), nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, s_sandbox.Get()), ERROR_SUCCESS);
}

void EndCurrentUserSandbox()
{
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    s_sandbox.Reset();
    RegDeleteTreeW(HKEY_CURRENT_USER, s_sandboxPath.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\GlintPaneTests"); // only when no other run left keys
}

void InstallProgramLogSink()
{
    auto sink = std::make_unique<TestLogSink>();
    s_programSink = sink.get();
    std::lock_guard<std::recursive_mutex> lock(g_logLock);
    g_logSink = std::move(sink);
}

size_t LogMark()
{
    return s_programSink->Lines().size();
}

std::vector<std::wstring> LogLinesSince(size_t mark)
{
    std::vector<std::wstring> lines = s_programSink->Lines();
    return std::vector<std::wstring>(lines.begin() + static_cast<std::ptrdiff_t>(mark), lines.end());
}

size_t CountLinesContaining(const std::vector<std::wstring>& lines, const std::wstring& text)
{
    size_t count = 0;
    for (const std::wstring& line : lines)
        if (line.find(text) != std::wstring::npos)
            ++count;
    return count;
}

void ForgetResourceLibrary()
{
    const std::lock_guard<std::recursive_mutex> lock(g_stringCacheLock);
    {
        std::lock_guard guard(WICD2D::g_toolsLock);
        g_tifCache.clear();
    }
    g_themeCatalogue.reset();
    if (g_resourceLibrary)
        FreeLibrary(std::exchange(g_resourceLibrary, nullptr));
    if (g_resourceLibraryPath)
        HeapFree(GetProcessHeap(), 0, std::exchange(g_resourceLibraryPath, nullptr));
}

void RunTogether(int threads, const std::function<void(int)>& body)
{
    // The threads start their bodies together at one event, set once every
    // thread has its apartment (std::barrier of this runtime can lose a wake-up).
    UniqueHandle start(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(start);
    std::atomic<int> ready = 0;
    std::vector<std::thread> running;
    for (int index = 0; index < threads; ++index)
        running.emplace_back(
            [&, index]
            {
                CoInitializeEx(nullptr, COINIT_MULTITHREADED);
                ++ready;
                WaitForSingleObject(start.Get(), INFINITE);
                body(index);
                CoUninitialize();
            });
    while (ready < threads)
        Sleep(1);
    SetEvent(start.Get());
    for (std::thread& thread : running)
        thread.join();
}

void BeginResourceTestProcess()
{
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    g_hModule = GetModuleHandleW(nullptr);
    InstallProgramLogSink();
    SandboxCurrentUser();
    InitProductSettings();
    RegisterShellExtension(FixturePath(L"x64\\GlintPaneShell.dll"));
    SetLanguage(5);
}

void EndResourceTestProcess()
{
    UnregisterShellExtension();
    EndCurrentUserSandbox();
}
