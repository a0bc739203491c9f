// The exit clean-up, seen from outside a DLL built over the library's whole
// archive (tests/fixtures/ShutdownProbe.cpp): loaded, used, freed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Holders.h"
#include "tests/core/TestLogSink.h"
#include "tests/fixtures/ShutdownProbe.h"
#include "tests/resources/CompositionTestImages.h"

namespace
{
// What a probe's log sink saw, kept by the test after the probe deleted it.
struct SinkRecord
{
    bool deleted = false;
    std::vector<std::wstring> lines;
    IUnknown* watched = nullptr; // an image whose references are counted at the sink's deletion
    ULONG watchedReferences = 0;
};

class RecordingSink : public TestLogSink
{
public:
    explicit RecordingSink(SinkRecord* record) : m_record(record) {}
    ~RecordingSink() override
    {
        m_record->deleted = true;
        m_record->lines = Lines();
        if (m_record->watched)
            m_record->watchedReferences = RefCount(m_record->watched);
    }

private:
    SinkRecord* m_record;
};

// The folder of the test program, with its trailing backslash.
std::wstring TestProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    folder.resize(folder.find_last_of(L'\\') + 1);
    return folder;
}

// The probe DLL beside the test program, with its exports.
class Probe
{
public:
    Probe() : m_module(LoadLibraryW((TestProgramFolder() + L"shutdown\\ShutdownProbe.dll").c_str()))
    {
        EXPECT_TRUE(m_module);
    }
    ~Probe() { Free(); }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

    template <class Function> Function* Get(const char* name)
    {
        // Through void*: the exports' own types are not FARPROC's.
        auto* function = reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(m_module, name)));
        EXPECT_TRUE(function) << name;
        return function;
    }
    void Free()
    {
        if (m_module)
            FreeLibrary(std::exchange(m_module, nullptr));
    }
    bool Loaded() const { return m_module != nullptr; }

    // Installs a recording sink and decodes an image in the probe.
    void DecodeImage()
    {
        Get<void(LogSink*)>("ProbeInstallLogSink")(new RecordingSink(&m_sink));
        ASSERT_EQ(Get<HRESULT(IWICBitmapSource**, IWICImagingFactory**, HMODULE*)>("ProbeDecodeImage")(
                      &m_image, &m_factory, &m_resourceLibrary),
                  S_OK);
        ASSERT_TRUE(m_image);
        ASSERT_TRUE(m_resourceLibrary);
        m_sink.watched = m_image;
        m_imageReferences = RefCount(m_image);
        m_factoryReferences = RefCount(m_factory);
    }

    SinkRecord m_sink;
    ComPtr<IWICBitmapSource> m_image;
    ComPtr<IWICImagingFactory> m_factory;
    HMODULE m_resourceLibrary = nullptr;
    ULONG m_imageReferences = 0;
    ULONG m_factoryReferences = 0;

private:
    HMODULE m_module = nullptr;
};

// Whether a module loaded as a data file is still mapped.
bool Mapped(HMODULE dataFile)
{
    MEMORY_BASIC_INFORMATION memory = {};
    const auto base = reinterpret_cast<void*>(reinterpret_cast<UINT_PTR>(dataFile) & ~UINT_PTR{3});
    return VirtualQuery(base, &memory, sizeof memory) && memory.State != MEM_FREE &&
           memory.AllocationBase == base;
}

size_t CountContaining(const std::vector<std::wstring>& lines, const std::wstring& text)
{
    size_t count = 0;
    for (const std::wstring& line : lines)
        count += line.find(text) != std::wstring::npos;
    return count;
}

TEST(ShutdownTools, AnUnusedLibraryUnloadsCleanly)
{
    Probe probe;
    ASSERT_TRUE(probe.Loaded());
    EXPECT_FALSE(probe.Get<bool()>("ProbeShuttingDown")());
    probe.Free();
    // The product DLL itself, which exports only actions, loads and unloads too.
    const HMODULE product = LoadLibraryW((TestProgramFolder() + L"..\\GlintPaneCA.dll").c_str());
    ASSERT_TRUE(product);
    EXPECT_TRUE(GetProcAddress(product, "GetAdminRights"));
    EXPECT_TRUE(FreeLibrary(product));
    EXPECT_FALSE(GetModuleHandleW(L"GlintPaneCA.dll"));
}

TEST(ShutdownTools, UnloadingReleasesEveryImageAndTheFactoryOnce)
{
    Probe probe;
    ASSERT_TRUE(probe.Loaded());
    probe.DecodeImage();
    EXPECT_EQ(probe.Get<size_t()>("ProbeCacheSize")(), 1u);
    const std::wstring path = probe.Get<const wchar_t*()>("ProbeResourceLibraryPath")();
    EXPECT_TRUE(path.ends_with(L"\\shutdown\\GlintPaneResource.dll")) << path;
    EXPECT_TRUE(Mapped(probe.m_resourceLibrary));

    probe.Free();
    // The log sink went first, while the cache still held the image: the
    // globals built after the clean-up's registration are destroyed before it runs.
    EXPECT_TRUE(probe.m_sink.deleted);
    EXPECT_EQ(probe.m_sink.watchedReferences, probe.m_imageReferences);
    EXPECT_EQ(CountContaining(probe.m_sink.lines, L"loaded resource DLL " + path), 1u);
    // Then the cache's reference and the holder's were each released once.
    EXPECT_EQ(RefCount(probe.m_image), probe.m_imageReferences - 1);
    EXPECT_EQ(RefCount(probe.m_factory), probe.m_factoryReferences - 1);
    EXPECT_FALSE(Mapped(probe.m_resourceLibrary));
}

TEST(ShutdownTools, UnloadPassesTheLoadOrderBackwards)
{
    Probe probe;
    ASSERT_TRUE(probe.Loaded());
    probe.DecodeImage();
    UnloadStep steps[40] = {};
    size_t count = 0;
    probe.Get<void(UnloadStep*, size_t, size_t*)>("ProbeRecordUnload")(steps, std::size(steps), &count);
    probe.Free();

    // The later globals, last built first, all before the exit clean-up runs;
    // then the screen DPI and the imaging globals, the imaging lock last.
    const char* const expected[] = {
        "PROGRESS_DIALOG", "PROGRESS_TASK_HOLDERS", "PROGRESS_ITEM_NAME", "CANCEL_INSTRUCTION", "CANCEL_CONTENT",
        "BUTTON_SOUND", "MAX_BITMAP_SIZE_ONCE", "LIBRARY_CONTEXT", "STRING_CACHE_LOCK", "STRING_CACHE",
        "LANGUAGE_TABLE", "SETTINGS_KEY_PATH", "PRODUCT_NAME", "OPEN_DIALOGS", "LOG_SINK", "LOG_LOCK",
        "EXIT_CLEANUP", "SCREEN_DPI", "THEME_CATALOGUE", "IMAGE_CACHE", "IMAGING_FACTORY", "IMAGING_LOCK"};
    ASSERT_EQ(count, std::size(expected));
    bool cleanedUp = false;
    for (size_t i = 0; i < count; ++i)
    {
        EXPECT_STREQ(steps[i].place, expected[i]) << i;
        // The exit clean-up runs between its own place and the one built before it.
        cleanedUp = cleanedUp || std::string(expected[i]) == "SCREEN_DPI";
        EXPECT_EQ(steps[i].shuttingDown, cleanedUp) << expected[i];
        EXPECT_EQ(steps[i].cachedImages, cleanedUp ? 0u : 1u) << expected[i];
    }
}

TEST(ShutdownTools, ProgressWorkerKeepsTheLibraryLoadedUntilItEnds)
{
    Probe probe;
    ASSERT_TRUE(probe.Loaded());
    const UniqueHandle release(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const UniqueHandle worker(probe.Get<HANDLE(HANDLE)>("ProbeStartProgressTask")(release.Get()));
    ASSERT_TRUE(worker);
    probe.Free();

    // The task still runs in the probe's code, which its worker's reference keeps.
    ASSERT_NE(GetModuleHandleW(L"ShutdownProbe.dll"), nullptr);
    SetEvent(release.Get());
    ASSERT_EQ(WaitForSingleObject(worker.Get(), 10000), WAIT_OBJECT_0);
    DWORD exitCode = 1;
    EXPECT_TRUE(GetExitCodeThread(worker.Get(), &exitCode));
    EXPECT_EQ(exitCode, 0u);
    // The worker's end released the last reference.
    EXPECT_EQ(GetModuleHandleW(L"ShutdownProbe.dll"), nullptr);
}

TEST(ShutdownTools, RunsOnlyWithTrueAndOnlyOnce)
{
    Probe probe;
    ASSERT_TRUE(probe.Loaded());
    probe.DecodeImage();
    auto* shutdownTools = probe.Get<void(bool)>("ProbeShutdownTools");
    auto* log = probe.Get<void(const wchar_t*)>("ProbeLog");
    auto* shuttingDown = probe.Get<bool()>("ProbeShuttingDown");
    auto* cacheSize = probe.Get<size_t()>("ProbeCacheSize");
    auto* resourceLibraryPath = probe.Get<const wchar_t*()>("ProbeResourceLibraryPath");

    // False changes nothing, not even the shut-down flag.
    shutdownTools(false);
    EXPECT_FALSE(shuttingDown());
    EXPECT_EQ(cacheSize(), 1u);
    EXPECT_EQ(RefCount(probe.m_image), probe.m_imageReferences);
    EXPECT_EQ(RefCount(probe.m_factory), probe.m_factoryReferences);
    EXPECT_TRUE(Mapped(probe.m_resourceLibrary));
    log(L"before the shut-down");

    shutdownTools(true);
    EXPECT_TRUE(shuttingDown());
    EXPECT_EQ(cacheSize(), 0u);
    EXPECT_EQ(RefCount(probe.m_image), probe.m_imageReferences - 1);
    EXPECT_EQ(RefCount(probe.m_factory), probe.m_factoryReferences - 1);
    EXPECT_FALSE(Mapped(probe.m_resourceLibrary));
    EXPECT_EQ(resourceLibraryPath(), nullptr);
    log(L"after the shut-down");

    // A second call, and the exit list's own at unload, find everything released.
    shutdownTools(true);
    probe.Free();
    EXPECT_EQ(RefCount(probe.m_image), probe.m_imageReferences - 1);
    EXPECT_EQ(RefCount(probe.m_factory), probe.m_factoryReferences - 1);
    EXPECT_TRUE(probe.m_sink.deleted);
    EXPECT_EQ(CountContaining(probe.m_sink.lines, L"before the shut-down"), 1u);
    EXPECT_EQ(CountContaining(probe.m_sink.lines, L"after the shut-down"), 0u);
}
} // namespace
