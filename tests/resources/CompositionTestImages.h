#pragma once
// Small real images for the composition tests: WIC memory bitmaps filled with
// known pixels, a WIC bitmap render target to draw Direct2D bitmaps on, and
// the reading of a canvas back into bytes.
#include <windows.h>
#include <d2d1.h>
#include <shlwapi.h>
#include <wincodec.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/ComPtr.h"
#include "resources/Direct2D.h"
#include "resources/ImagingFactory.h"
#include "tests/resources/ImagingTestImages.h"

// The calling thread stays in a COM apartment for the whole test program.
inline testing::Environment* const s_comApartment =
    testing::AddGlobalTestEnvironment(new ImagingTest::ComEnvironment);
using ImagingTest::RefCount;

// One pixel as its four bytes in memory order (blue, green, red, alpha).
struct Bgra
{
    BYTE b, g, r, a;
    bool operator==(const Bgra&) const = default;
};

inline void PrintTo(const Bgra& p, std::ostream* os)
{
    *os << "(b" << int(p.b) << " g" << int(p.g) << " r" << int(p.r) << " a" << int(p.a) << ")";
}

inline constexpr Bgra kTransparent = {0, 0, 0, 0};

// Sets every pixel of rect in the bitmap to fill (its first bytesPerPixel bytes).
inline void Paint(IWICBitmap* bitmap, const WICRect& rect, Bgra fill, UINT bytesPerPixel = 4)
{
    ComPtr<IWICBitmapLock> lock;
    EXPECT_EQ(bitmap->Lock(&rect, WICBitmapLockWrite, &lock), S_OK);
    if (!lock)
        return;
    UINT stride = 0, size = 0;
    BYTE* data = nullptr;
    lock->GetStride(&stride);
    lock->GetDataPointer(&size, &data);
    for (INT y = 0; y < rect.Height; ++y)
        for (INT x = 0; x < rect.Width; ++x)
            memcpy(data + y * stride + x * bytesPerPixel, &fill, bytesPerPixel);
}

// A memory bitmap of width x height in format, every pixel set to fill (the
// first bytes of fill for formats of fewer than 32 bits).
inline ComPtr<IWICBitmap> SolidBitmap(UINT width, UINT height, Bgra fill,
                                      const GUID& format = GUID_WICPixelFormat32bppPBGRA)
{
    ComPtr<IWICBitmap> bitmap;
    EXPECT_EQ(
        WICD2D::GetWICImagingFactory()->CreateBitmap(width, height, format, WICBitmapCacheOnLoad, &bitmap),
        S_OK);
    if (bitmap)
        Paint(bitmap, {0, 0, static_cast<INT>(width), static_cast<INT>(height)}, fill,
              IsEqualGUID(format, GUID_WICPixelFormat24bppBGR) ? 3 : 4);
    return bitmap;
}

// A 32bppPBGRA memory bitmap whose left half is left and right half is right.
inline ComPtr<IWICBitmap> SplitBitmap(UINT width, UINT height, Bgra left, Bgra right)
{
    ComPtr<IWICBitmap> bitmap = SolidBitmap(width, height, left);
    const INT half = static_cast<INT>(width / 2);
    if (bitmap)
        Paint(bitmap, {half, 0, static_cast<INT>(width) - half, static_cast<INT>(height)}, right);
    return bitmap;
}

// The pixels of a 32-bit source, row by row.
class Pixels
{
public:
    // Without a source (a failed step, already reported) it is empty, so the
    // test goes on to its next case instead of ending the program.
    explicit Pixels(IWICBitmapSource* source)
    {
        if (!source)
        {
            ADD_FAILURE() << "no image to read";
            return;
        }
        EXPECT_EQ(source->GetSize(&m_width, &m_height), S_OK);
        m_pixels.resize(size_t{m_width} * m_height);
        EXPECT_EQ(source->CopyPixels(nullptr, m_width * 4, m_width * m_height * 4,
                                     reinterpret_cast<BYTE*>(m_pixels.data())),
                  S_OK);
    }
    UINT Width() const { return m_width; }
    UINT Height() const { return m_height; }
    // A transparent pixel outside the image, whose wrong size is reported.
    Bgra At(UINT x, UINT y) const
    {
        return x < m_width && y < m_height ? m_pixels[size_t{y} * m_width + x] : kTransparent;
    }

private:
    UINT m_width = 0, m_height = 0;
    std::vector<Bgra> m_pixels;
};

// A Direct2D factory and a WIC bitmap render target with the library's
// properties, on which Direct2D bitmaps are made and drawn.
class Direct2DCanvas
{
public:
    Direct2DCanvas(UINT width, UINT height)
    {
        EXPECT_EQ(D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, &m_factory), S_OK);
        m_canvas = SolidBitmap(width, height, kTransparent);
        EXPECT_EQ(
            m_factory->CreateWicBitmapRenderTarget(
                m_canvas,
                D2D1::RenderTargetProperties(
                    WICD2D::D2D_RENDER_TARGET_TYPE,
                    D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED), 96, 96),
                &m_target),
            S_OK);
    }
    ID2D1Factory* Factory() const { return m_factory; }
    ID2D1RenderTarget* Target() const { return m_target; }

    // Draws bitmap 1:1 at the top left over transparent black and reads the canvas.
    Pixels Show(ID2D1Bitmap* bitmap)
    {
        const D2D1_SIZE_U size = bitmap->GetPixelSize();
        m_target->BeginDraw();
        m_target->Clear(D2D1::ColorF(0, 0, 0, 0));
        m_target->DrawBitmap(bitmap, D2D1::RectF(0, 0, float(size.width), float(size.height)), 1.0f,
                             D2D1_BITMAP_INTERPOLATION_MODE_NEAREST_NEIGHBOR);
        EXPECT_EQ(m_target->EndDraw(), S_OK);
        return Pixels(m_canvas);
    }

private:
    ComPtr<ID2D1Factory> m_factory;
    ComPtr<IWICBitmap> m_canvas;
    ComPtr<ID2D1RenderTarget> m_target;
};

// The first frame of a damaged TIFF that claims 65535 x 65535 grey pixels and
// holds 16 bytes of them: WIC reports the claimed size and decodes lazily.
inline ComPtr<IWICBitmapSource> DamagedHugeTif()
{
    std::vector<BYTE> file = {'I', 'I', 42, 0, 8, 0, 0, 0, 8, 0};
    auto entry = [&](WORD tag, WORD type, DWORD value)
    {
        const BYTE bytes[12] = {BYTE(tag), BYTE(tag >> 8), BYTE(type), 0, 1, 0, 0, 0,
                                BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
        file.insert(file.end(), bytes, bytes + 12);
    };
    constexpr WORD kShort = 3, kLong = 4;
    constexpr DWORD kDataOffset = 8 + 2 + 8 * 12 + 4;
    entry(256, kShort, 65535); // width
    entry(257, kShort, 65535); // height
    entry(258, kShort, 8);     // bits per sample
    entry(259, kShort, 1);     // no compression
    entry(262, kShort, 1);     // black is zero
    entry(273, kLong, kDataOffset);
    entry(278, kShort, 65535); // rows per strip
    entry(279, kLong, 16);
    file.insert(file.end(), {0, 0, 0, 0});
    file.insert(file.end(), 16, 0x80);
    ComPtr<IStream> stream =
        ComPtr<IStream>::Attach(SHCreateMemStream(file.data(), static_cast<UINT>(file.size())));
    ComPtr<IWICBitmapDecoder> decoder;
    EXPECT_EQ(WICD2D::GetWICImagingFactory()->CreateDecoderFromStream(stream, nullptr,
                                                                     WICDecodeMetadataCacheOnDemand, &decoder),
              S_OK);
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICBitmapSource> source;
    if (decoder && SUCCEEDED(decoder->GetFrame(0, &frame)))
        frame.As(source);
    return source;
}

// Reserves the process's free address space in blocks of the given size for
// its life, as a long-running 32-bit host leaves it: no allocation of that
// size or more can succeed meanwhile; smaller ones still can.
class AddressSpaceHeld
{
public:
    explicit AddressSpaceHeld(SIZE_T block = SIZE_T{128} << 20)
    {
        while (void* reserved = VirtualAlloc(nullptr, block, MEM_RESERVE, PAGE_NOACCESS))
            m_blocks.push_back(reserved);
    }
    ~AddressSpaceHeld()
    {
        for (void* block : m_blocks)
            VirtualFree(block, 0, MEM_RELEASE);
    }
    AddressSpaceHeld(const AddressSpaceHeld&) = delete;
    AddressSpaceHeld& operator=(const AddressSpaceHeld&) = delete;

private:
    std::vector<void*> m_blocks;
};

