// Benchmark of the process actions: loads GlintPaneCA.dll, runs its three
// actions on a real installer session and unloads it, many times, against a
// baseline DLL that makes only the same system calls; measures the CPU time
// that WaitWithMessageLoop spends waiting ten seconds for a process; prints
// the DLL's size and the DLLs it imports.
//     actions_bench.exe [rounds]
// Every load of GlintPaneCA.dll takes a TLS index that its unload does not give
// back, so one process manages about 500 rounds at most.
#include "core/Holders.h"
#include "core/MessageLoopWait.h"

#include <windows.h>
#include <msi.h>
#include <msiquery.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using Action = UINT(__stdcall*)(MSIHANDLE);

// The thread's CPU clock advances in 10 ms steps: over ten seconds one step
// is a tenth of a percent of the wait.
constexpr DWORD c_waitMilliseconds = 10000;

std::wstring BenchFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

double Seconds(const LARGE_INTEGER& start, const LARGE_INTEGER& end)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void RunActions(HMODULE library, MSIHANDLE session)
{
    for (const char* name : {"GetAdminRights", "CloseApps", "LaunchTrayApp"})
    {
        auto action = reinterpret_cast<Action>(reinterpret_cast<void*>(GetProcAddress(library, name)));
        action(session);
    }
}

struct RoundTimes
{
    double whole = -1;   // load, three actions, unload
    double actions = -1; // the three actions alone, the DLL staying loaded
};

// Seconds per round, over `rounds` rounds.
RoundTimes TimeRounds(const std::wstring& dll, MSIHANDLE session, int rounds)
{
    RoundTimes times;
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    for (int i = 0; i < rounds; ++i)
    {
        UniqueHModule library(LoadLibraryW(dll.c_str()));
        if (!library)
        {
            std::printf("cannot load %ls (error %lu)\n", dll.c_str(), GetLastError());
            return times;
        }
        RunActions(library.Get(), session);
    }
    QueryPerformanceCounter(&end);
    times.whole = Seconds(start, end) / rounds;

    UniqueHModule library(LoadLibraryW(dll.c_str()));
    QueryPerformanceCounter(&start);
    for (int i = 0; i < rounds; ++i)
        RunActions(library.Get(), session);
    QueryPerformanceCounter(&end);
    times.actions = Seconds(start, end) / rounds;
    return times;
}

uint64_t ThreadCpu100ns()
{
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    auto value = [](const FILETIME& time)
    { return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime; };
    return value(kernel) + value(user);
}

// CPU time of this thread while WaitWithMessageLoop waits for a child that sleeps c_waitMilliseconds.
void MeasureWaitCpu()
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(self) + L"\" --sleep";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started = {};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started))
    {
        std::printf("wait: cannot start the sleeping child (error %lu)\n", GetLastError());
        return;
    }
    CloseHandle(started.hThread);
    UniqueHandle child(started.hProcess);
    // A timer keeps messages arriving, as a window of the installer would.
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, nullptr);
    const uint64_t cpuBefore = ThreadCpu100ns();
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    const DWORD result = WaitWithMessageLoop(child.Get());
    QueryPerformanceCounter(&end);
    const uint64_t cpu = ThreadCpu100ns() - cpuBefore;
    KillTimer(nullptr, timer);
    std::printf("wait: %.2f s waited (result %lu), %.1f ms CPU (%.2f%%) with a 10 ms timer running\n",
                Seconds(start, end), result, cpu / 10000.0, 100.0 * (cpu / 1e7) / Seconds(start, end));
}

// The DLL names in the import directory of a PE file.
std::vector<std::string> ImportedDlls(const std::vector<char>& image)
{
    std::vector<std::string> names;
    if (image.size() < sizeof(IMAGE_DOS_HEADER))
        return names;
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image.data());
    if (dos->e_lfanew <= 0 || image.size() < dos->e_lfanew + sizeof(IMAGE_NT_HEADERS32))
        return names;
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(image.data() + dos->e_lfanew);
    const auto* sections = IMAGE_FIRST_SECTION(nt);
    auto offsetOf = [&](DWORD rva) -> size_t
    {
        for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i)
        {
            const IMAGE_SECTION_HEADER& s = sections[i];
            if (rva >= s.VirtualAddress && rva < s.VirtualAddress + s.SizeOfRawData)
                return rva - s.VirtualAddress + s.PointerToRawData;
        }
        return 0;
    };
    const DWORD importRva = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
    for (size_t at = offsetOf(importRva); at && at + sizeof(IMAGE_IMPORT_DESCRIPTOR) <= image.size();
         at += sizeof(IMAGE_IMPORT_DESCRIPTOR))
    {
        const auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(image.data() + at);
        if (entry->Name == 0)
            break;
        const size_t name = offsetOf(entry->Name);
        if (name && name < image.size())
            names.emplace_back(image.data() + name, strnlen(image.data() + name, image.size() - name));
    }
    return names;
}

std::vector<char> ReadImage(const std::wstring& dll)
{
    std::ifstream file(std::filesystem::path(dll), std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void PrintSizeAndImports(const std::wstring& dll)
{
    const std::vector<char> image = ReadImage(dll);
    std::printf("GlintPaneCA.dll: %zu bytes (%.0f KB); imports:", image.size(), image.size() / 1024.0);
    for (const std::string& name : ImportedDlls(image))
        std::printf(" %s", name.c_str());
    std::printf("\n");
}
} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--sleep") == 0)
    {
        Sleep(c_waitMilliseconds);
        return 0;
    }
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
    const std::wstring folder = BenchFolder();
    const std::wstring product = folder + L"..\\GlintPaneCA.dll";
    const std::wstring baseline = folder + L"BaselineActions.dll";

    MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
    MSIHANDLE session = 0;
    const std::wstring msi = folder + L"..\\tests\\installer\\GlintPaneDemo.msi";
    if (MsiOpenPackageW(msi.c_str(), &session) != ERROR_SUCCESS)
    {
        std::printf("cannot open %ls\n", msi.c_str());
        return 1;
    }
    // A path to start, but no shell window: LaunchTrayApp goes as far as the shell's token.
    MsiSetPropertyW(session, L"CustomActionData", L"C:\\GlintPane\\GlintPane.exe");

    TimeRounds(product, session, 5); // warm the file cache
    const RoundTimes productTimes = TimeRounds(product, session, rounds);
    const RoundTimes baselineTimes = TimeRounds(baseline, session, rounds);
    // The DLLs that the product imports and the process does not hold yet are
    // loaded and unloaded with it in every round; kept loaded, they leave the
    // product's own load.
    std::vector<UniqueHModule> imports;
    for (const std::string& name : ImportedDlls(ReadImage(product)))
        imports.emplace_back(LoadLibraryA(name.c_str()));
    const RoundTimes productResident = TimeRounds(product, session, rounds);
    const RoundTimes baselineResident = TimeRounds(baseline, session, rounds);
    MsiCloseHandle(session);
    if (productTimes.whole < 0 || baselineTimes.whole < 0)
        return 1;
    std::printf("actions: %d rounds of load, GetAdminRights, CloseApps, LaunchTrayApp, unload\n", rounds);
    std::printf("                       whole round   actions only (DLL kept loaded)\n");
    std::printf("  GlintPaneCA.dll     %9.3f ms   %9.3f ms\n", 1000 * productTimes.whole,
                1000 * productTimes.actions);
    std::printf("  BaselineActions.dll %9.3f ms   %9.3f ms\n", 1000 * baselineTimes.whole,
                1000 * baselineTimes.actions);
    std::printf("  ratio               %9.2f      %9.2f\n", productTimes.whole / baselineTimes.whole,
                productTimes.actions / baselineTimes.actions);
    // The target: a whole round costs at most half as much again as the baseline's.
    const double wholeRatio = productTimes.whole / baselineTimes.whole;
    std::printf("  whole round %s 1.5 x the baseline's\n", wholeRatio <= 1.5 ? "within" : "NOT within");
    std::printf("  whole round with the product's imported DLLs kept loaded: %.3f ms against %.3f ms, "
                "ratio %.2f\n",
                1000 * productResident.whole, 1000 * baselineResident.whole,
                productResident.whole / baselineResident.whole);

    MeasureWaitCpu();
    PrintSizeAndImports(product);
    return 0;
}
