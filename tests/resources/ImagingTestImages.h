#pragma once
// Images made in the tests with real WIC: memory bitmaps of known pixels and
// TIFF images encoded by WIC, plus the small readings the imaging tests share.
#include <windows.h>
#include <wincodec.h>

#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "core/ComPtr.h"
#include "core/Holders.h"
#include "resources/ImagingFactory.h"

namespace ImagingTest
{
// The test program's main thread lives in a single-threaded apartment, so
// that no multithreaded apartment exists for a thread without COM to fall
// into. The factory is released before COM goes, as the exit clean-up would.
class ComEnvironment : public testing::Environment
{
public:
    void SetUp() override { ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK); }
    void TearDown() override
    {
        {
            std::lock_guard guard(WICD2D::g_toolsLock);
            WICD2D::s_wicImagingFactory.Reset();
        }
        CoUninitialize();
    }
};

// The reference count that AddRef and Release report, left as it was.
inline ULONG RefCount(IUnknown* object)
{
    object->AddRef();
    return object->Release();
}

inline GUID PixelFormatOf(IWICBitmapSource* source)
{
    GUID format = {};
    EXPECT_EQ(source->GetPixelFormat(&format), S_OK);
    return format;
}

// A memory bitmap holding a copy of the given rows (width x height, stride bytes each).
inline ComPtr<IWICBitmap> MakeBitmap(UINT width, UINT height, REFGUID format, const std::vector<BYTE>& pixels,
                                     UINT stride)
{
    ComPtr<IWICBitmap> bitmap;
    EXPECT_EQ(WICD2D::GetWICImagingFactory()->CreateBitmapFromMemory(
                  width, height, format, stride, static_cast<UINT>(pixels.size()),
                  const_cast<BYTE*>(pixels.data()), bitmap.Put()),
              S_OK);
    return bitmap;
}

// A 32-bit BGRA bitmap whose pixels are all the given colour.
inline ComPtr<IWICBitmap> MakeSolidBitmap(UINT width, UINT height, REFGUID format, BYTE b, BYTE g, BYTE r,
                                          BYTE a)
{
    std::vector<BYTE> pixels;
    for (UINT i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), {b, g, r, a});
    return MakeBitmap(width, height, format, pixels, width * 4);
}

// All pixels of a source, rows of width x bytesPerPixel bytes.
inline std::vector<BYTE> ReadPixels(IWICBitmapSource* source, UINT bytesPerPixel)
{
    UINT width = 0, height = 0;
    EXPECT_EQ(source->GetSize(&width, &height), S_OK);
    std::vector<BYTE> pixels(width * height * bytesPerPixel);
    EXPECT_EQ(
        source->CopyPixels(nullptr, width * bytesPerPixel, static_cast<UINT>(pixels.size()), pixels.data()),
        S_OK);
    return pixels;
}

// The image encoded as TIFF into a memory stream by WIC and decoded again:
// the first frame, a lazy source that reads the stream.
inline ComPtr<IWICBitmapFrameDecode> TiffRoundTrip(IWICBitmapSource* image)
{
    IWICImagingFactory* factory = WICD2D::GetWICImagingFactory();
    ComPtr<IStream> stream;
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.Put()), S_OK);
    ComPtr<IWICBitmapEncoder> encoder;
    EXPECT_EQ(factory->CreateEncoder(GUID_ContainerFormatTiff, nullptr, encoder.Put()), S_OK);
    EXPECT_EQ(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache), S_OK);
    ComPtr<IWICBitmapFrameEncode> frame;
    EXPECT_EQ(encoder->CreateNewFrame(frame.Put(), nullptr), S_OK);
    EXPECT_EQ(frame->Initialize(nullptr), S_OK);
    UINT width = 0, height = 0;
    EXPECT_EQ(image->GetSize(&width, &height), S_OK);
    EXPECT_EQ(frame->SetSize(width, height), S_OK);
    WICPixelFormatGUID format = PixelFormatOf(image);
    EXPECT_EQ(frame->SetPixelFormat(&format), S_OK);
    EXPECT_EQ(frame->WriteSource(image, nullptr), S_OK);
    EXPECT_EQ(frame->Commit(), S_OK);
    EXPECT_EQ(encoder->Commit(), S_OK);

    const LARGE_INTEGER start = {};
    EXPECT_EQ(stream->Seek(start, STREAM_SEEK_SET, nullptr), S_OK);
    ComPtr<IWICBitmapDecoder> decoder;
    EXPECT_EQ(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                               decoder.Put()),
              S_OK);
    ComPtr<IWICBitmapFrameDecode> decoded;
    if (decoder)
    {
        EXPECT_EQ(decoder->GetFrame(0, decoded.Put()), S_OK);
    }
    return decoded;
}

// Whether a DIB section's first row in memory is its top row: a pixel set at
// (0, 0) through a device context lands in the first bytes.
inline bool IsTopDown(HBITMAP dib)
{
    DIBSECTION description = {};
    if (GetObjectW(dib, sizeof description, &description) != sizeof description)
        return false;
    const UniqueMemoryDC dc(CreateCompatibleDC(nullptr));
    const SelectObjectGuard select(dc.Get(), dib);
    BYTE* first = static_cast<BYTE*>(description.dsBm.bmBits);
    const BYTE saved[3] = {first[0], first[1], first[2]};
    SetPixelV(dc.Get(), 0, 0, RGB(1, 2, 3));
    GdiFlush();
    const bool topDown = first[0] == 3 && first[1] == 2 && first[2] == 1;
    SetPixelV(dc.Get(), 0, 0, RGB(saved[2], saved[1], saved[0]));
    GdiFlush();
    return topDown;
}

// Whether the system has a message text for the code: only then does a
// failed step leave a report.
inline bool SystemHasText(HRESULT code)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS |
                                            FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_MAX_WIDTH_MASK,
                                        nullptr, static_cast<DWORD>(code), 0x400,
                                        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    const UniqueHLocal owner(text);
    return length != 0;
}

// The Windows version that the system reports, asked of ntdll directly.
inline bool WindowsAtLeast(DWORD major, DWORD minor)
{
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
    const auto rtlGetVersion = reinterpret_cast<RtlGetVersionFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
    OSVERSIONINFOW info = {};
    info.dwOSVersionInfoSize = sizeof info;
    rtlGetVersion(&info);
    return info.dwMajorVersion > major || (info.dwMajorVersion == major && info.dwMinorVersion >= minor);
}
} // namespace ImagingTest
