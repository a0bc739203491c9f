#include <cstdio>
#include <thread>

#include <gtest/gtest.h>

#include "core/GlintException.h"
#include "core/Holders.h"
#include "core/Strings.h"
#include "resources/ImagingFactory.h"
#include "tests/core/TestLogSink.h"
#include "tests/resources/ImagingTestImages.h"

using namespace WICD2D;
using ImagingTest::RefCount;
using ImagingTest::SystemHasText;

namespace
{
testing::Environment* const g_comEnvironment =
    testing::AddGlobalTestEnvironment(new ImagingTest::ComEnvironment);

// Empties the holder as the exit clean-up does, so that the next request creates.
void ForgetFactory()
{
    std::lock_guard guard(g_toolsLock);
    s_wicImagingFactory.Reset();
}

struct RequestOutcome
{
    bool threw = false;
    std::string message;
};

// A request for the factory from a new thread that never joined a COM apartment.
RequestOutcome RequestOutsideApartment()
{
    RequestOutcome outcome;
    std::thread(
        [&]
        {
            try
            {
                GetWICImagingFactory();
            }
            catch (const GlintException& e)
            {
                outcome.threw = true;
                outcome.message = e.what();
            }
        })
        .join();
    return outcome;
}

// The code that creating the factory gives on a thread without COM.
HRESULT CreationCodeOutsideApartment()
{
    HRESULT code = S_OK;
    std::thread(
        [&]
        {
            ComPtr<IWICImagingFactory> factory;
            code = factory.CoCreateInstance(GetCLSIDImagingFactory());
        })
        .join();
    return code;
}

DWORD WINAPI TakeAndLeaveLock(void*)
{
    std::lock_guard guard(g_toolsLock);
    return 0;
}

// Whether another thread can take and leave the imaging lock within a few seconds.
bool LockIsFree()
{
    UniqueHandle thread(CreateThread(nullptr, 0, TakeAndLeaveLock, nullptr, 0, nullptr));
    return thread && WaitForSingleObject(thread.Get(), 5000) == WAIT_OBJECT_0;
}
} // namespace

TEST(ImagingFactory, EveryRequestReturnsTheOneFactoryWithoutAddingAReference)
{
    IWICImagingFactory* first = GetWICImagingFactory();
    ASSERT_NE(first, nullptr);
    const ULONG references = RefCount(first);
    EXPECT_EQ(GetWICImagingFactory(), first);
    EXPECT_EQ(GetWICImagingFactory(), first);
    EXPECT_EQ(RefCount(first), references);
    EXPECT_EQ(s_wicImagingFactory.Get(), first);
}

TEST(ImagingFactory, HolderOwnsTheOnlyReference)
{
    IWICImagingFactory* factory = GetWICImagingFactory();
    factory->AddRef();
    ForgetFactory();
    EXPECT_EQ(factory->Release(), 0u) << "emptying the holder released the factory's last reference";
    EXPECT_NE(GetWICImagingFactory(), nullptr) << "and the next request creates another";
}

TEST(ImagingFactory, ClassFollowsTheWindowsVersion)
{
    const bool windows8 = ImagingTest::WindowsAtLeast(6, 2);
    EXPECT_TRUE(IsEqualCLSID(GetCLSIDImagingFactory(),
                             windows8 ? CLSID_WICImagingFactory2 : CLSID_WICImagingFactory1));
    // The class of this Windows can be created, and gives the factory interface.
    ComPtr<IWICImagingFactory> factory;
    EXPECT_EQ(factory.CoCreateInstance(GetCLSIDImagingFactory()), S_OK);
}

TEST(ImagingFactory, ThreadOutsideAComApartmentGetsTheExceptionAndTheNextRequestTriesAgain)
{
    ForgetFactory();
    InstalledLogSink sink;

    const RequestOutcome first = RequestOutsideApartment();
    EXPECT_TRUE(first.threw);
    EXPECT_EQ(first.message,
              "Could not create a WIC factory. Make sure you have WIC installed and updated if you are "
              "running Windows Vista or 7.");
    EXPECT_TRUE(LockIsFree());
    EXPECT_FALSE(s_wicImagingFactory);

    // The failure is reported with the creation step's own text, when the
    // system has a text for the code (a report always carries one).
    const HRESULT code = CreationCodeOutsideApartment();
    EXPECT_TRUE(FAILED(code));
    const auto lines = sink->Lines();
    if (SystemHasText(code))
    {
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(
            lines[0].find(L"hr = s_wicImagingFactory.CoCreateInstance(GetCLSIDImagingFactory(), nullptr, "
                          L"CLSCTX_INPROC_SERVER) => "),
            std::wstring::npos)
            << lines[0];
        EXPECT_NE(lines[0].find(FormatString(L"0x%x\n", code)), std::wstring::npos) << lines[0];
    }
    else
    {
        EXPECT_TRUE(lines.empty());
        std::printf("The system has no text for 0x%lx: the report is left out.\n", code);
    }

    // Nothing of the failure is kept: a second request fails afresh, and one
    // from a thread in an apartment creates the factory.
    EXPECT_TRUE(RequestOutsideApartment().threw);
    EXPECT_EQ(sink->Lines().size(), 2 * lines.size());
    IWICImagingFactory* factory = GetWICImagingFactory();
    EXPECT_NE(factory, nullptr);
    EXPECT_EQ(s_wicImagingFactory.Get(), factory);
    EXPECT_TRUE(LockIsFree());
}
