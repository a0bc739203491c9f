#include <gtest/gtest.h>

#include "core/Holders.h"
#include "resources/GdiBitmaps.h"
#include "resources/GdiObjectHolder.h"
#include "resources/ImagingFactory.h"
#include "tests/resources/ImagingTestImages.h"

using namespace WICD2D;
using namespace ImagingTest;

namespace
{
// The pixel memory and layout of a DIB section.
DIBSECTION Describe(HBITMAP bitmap)
{
    DIBSECTION dib = {};
    EXPECT_EQ(GetObjectW(bitmap, sizeof dib, &dib), static_cast<int>(sizeof dib));
    GdiFlush();
    return dib;
}

// A DIB section of the given depth, every pixel the colour blue, green, red (and alpha 255 at 32 bits).
HBITMAP MakeFilledDib(int width, int height, WORD bitCount)
{
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, bitCount, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const int bytesPerPixel = bitCount / 8;
    const int stride = (width * bytesPerPixel + 3) & ~3;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            BYTE* pixel = static_cast<BYTE*>(bits) + y * stride + x * bytesPerPixel;
            pixel[0] = 10, pixel[1] = 20, pixel[2] = 200;
            if (bytesPerPixel == 4)
                pixel[3] = 255;
        }
    return dib;
}
} // namespace

TEST(ImagingDib, LibraryDibIsTopDown32BitAndTransparentBlack)
{
    void* bits = nullptr;
    GdiObjectHolder dib(Create32bppDIB(5, 3, &bits));
    ASSERT_TRUE(dib);
    const DIBSECTION description = Describe(dib.Get());
    EXPECT_EQ(description.dsBmih.biWidth, 5);
    EXPECT_EQ(std::abs(description.dsBmih.biHeight), 3);
    EXPECT_TRUE(IsTopDown(dib.Get()));
    EXPECT_EQ(description.dsBmih.biBitCount, 32);
    EXPECT_EQ(description.dsBmih.biCompression, static_cast<DWORD>(BI_RGB));
    EXPECT_EQ(description.dsBm.bmWidthBytes, 20) << "rows of width x 4 bytes";
    EXPECT_EQ(description.dsBm.bmBits, bits);
    const BYTE* pixels = static_cast<const BYTE*>(bits);
    EXPECT_TRUE(std::all_of(pixels, pixels + 5 * 3 * 4, [](BYTE b) { return b == 0; }));
    EXPECT_EQ(Create32bppDIB(0, 3), nullptr);
    EXPECT_EQ(Create32bppDIB(3, -1), nullptr);
    EXPECT_EQ(Create32bppDIB(0x10000, 0x10000), nullptr) << "more bytes than a copy can count";
}

TEST(ImagingMakeSquareBitmap, SquareInputIsReturnedItself)
{
    HBITMAP input = MakeFilledDib(16, 16, 32);
    ASSERT_TRUE(input);
    EXPECT_EQ(MakeSquareBitmap(input), input);
    EXPECT_EQ(GetObjectType(input), static_cast<DWORD>(OBJ_BITMAP));
    DeleteObject(input);
}

TEST(ImagingMakeSquareBitmap, CentresTheImageOnATransparentSquareAndConsumesTheInput)
{
    const struct
    {
        int width, height;
        WORD bitCount;
        int side, left, top;
    } cases[] = {
        {20, 10, 32, 20, 0, 5},
        {21, 10, 32, 21, 0, 5}, // the half of the margin is rounded down
        {10, 21, 32, 21, 5, 0},
        {20, 10, 24, 20, 0, 5}, // no alpha channel: blended without per-pixel alpha
    };
    for (const auto& c : cases)
    {
        HBITMAP input = MakeFilledDib(c.width, c.height, c.bitCount);
        ASSERT_TRUE(input);
        GdiObjectHolder square(MakeSquareBitmap(input));
        ASSERT_TRUE(square) << c.width << " x " << c.height;
        EXPECT_NE(square.Get(), input);
        EXPECT_EQ(GetObjectType(input), 0u) << "the input was deleted";
        const DIBSECTION dib = Describe(square.Get());
        ASSERT_EQ(dib.dsBmih.biWidth, c.side);
        ASSERT_EQ(std::abs(dib.dsBmih.biHeight), c.side);
        EXPECT_TRUE(IsTopDown(square.Get()));
        ASSERT_EQ(dib.dsBmih.biBitCount, 32);
        const BYTE* pixels = static_cast<const BYTE*>(dib.dsBm.bmBits);
        for (int y = 0; y < c.side; ++y)
            for (int x = 0; x < c.side; ++x)
            {
                const BYTE* pixel = pixels + (y * c.side + x) * 4;
                const bool inside = x >= c.left && x < c.left + c.width && y >= c.top && y < c.top + c.height;
                if (!inside)
                {
                    EXPECT_TRUE(pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0 && pixel[3] == 0)
                        << c.width << " x " << c.height << " margin at " << x << ", " << y;
                    continue;
                }
                EXPECT_TRUE(pixel[0] == 10 && pixel[1] == 20 && pixel[2] == 200)
                    << c.width << " x " << c.height << " at " << x << ", " << y;
                if (c.bitCount == 32)
                {
                    EXPECT_EQ(pixel[3], 255);
                }
            }
    }
}

TEST(ImagingMakeSquareBitmap, UnreadableInputGivesNull)
{
    HBITMAP deleted = MakeFilledDib(4, 2, 32);
    DeleteObject(deleted);
    EXPECT_EQ(MakeSquareBitmap(deleted), nullptr);
}

TEST(ImagingHBITMAPFromWICBitmap, DibHoldsThePixelsRowByRow)
{
    std::vector<BYTE> pixels;
    for (BYTE i = 0; i < 3 * 2 * 4; ++i)
        pixels.push_back(static_cast<BYTE>(i * 10));
    for (size_t alpha = 3; alpha < pixels.size(); alpha += 4)
        pixels[alpha] = 255; // premultiplied data with alpha at or above every channel
    ComPtr<IWICBitmap> image = MakeBitmap(3, 2, GUID_WICPixelFormat32bppPBGRA, pixels, 12);
    const ULONG references = RefCount(image.Get());

    GdiObjectHolder bitmap(CreateHBITMAPFromWICBitmap(image.Get(), false));
    ASSERT_TRUE(bitmap);
    const DIBSECTION dib = Describe(bitmap.Get());
    EXPECT_EQ(dib.dsBmih.biWidth, 3);
    EXPECT_EQ(std::abs(dib.dsBmih.biHeight), 2);
    const BYTE* bits = static_cast<const BYTE*>(dib.dsBm.bmBits);
    EXPECT_EQ(std::vector<BYTE>(bits, bits + pixels.size()), pixels);
    EXPECT_EQ(RefCount(image.Get()), references);
}

TEST(ImagingHBITMAPFromWICBitmap, PremultipliesOnRequest)
{
    const std::vector<BYTE> pixels = {200, 100, 50, 128, /**/ 1, 2, 3, 255};
    ComPtr<IWICBitmap> image = MakeBitmap(2, 1, GUID_WICPixelFormat32bppBGRA, pixels, 8);
    GdiObjectHolder bitmap(CreateHBITMAPFromWICBitmap(image.Get(), true));
    ASSERT_TRUE(bitmap);
    const BYTE* bits = static_cast<const BYTE*>(Describe(bitmap.Get()).dsBm.bmBits);
    EXPECT_NEAR(bits[0], 100, 1.0);
    EXPECT_NEAR(bits[1], 50, 1.0);
    EXPECT_NEAR(bits[2], 25, 1.0);
    EXPECT_EQ(bits[3], 128);
    EXPECT_EQ(std::vector<BYTE>(bits + 4, bits + 8), (std::vector<BYTE>{1, 2, 3, 255}));
}

TEST(ImagingHBITMAPFromWICBitmap, NullOrUnreadableSourceGivesNull)
{
    EXPECT_EQ(CreateHBITMAPFromWICBitmap(nullptr, false), nullptr);
    ComPtr<IWICBitmapScaler> unreadable;
    ASSERT_EQ(GetWICImagingFactory()->CreateBitmapScaler(unreadable.Put()), S_OK);
    EXPECT_EQ(CreateHBITMAPFromWICBitmap(unreadable.Get(), true), nullptr);
    EXPECT_EQ(RefCount(unreadable.Get()), 1u);
}

TEST(ImagingGdiObjectHolder, DeletesItsObjectOnceAndNothingWhenDetached)
{
    HBITMAP owned = MakeFilledDib(2, 2, 32);
    {
        GdiObjectHolder holder(owned);
        EXPECT_EQ(holder.Get(), owned);
    }
    EXPECT_EQ(GetObjectType(owned), 0u);

    HBITMAP released = MakeFilledDib(2, 2, 32);
    {
        GdiObjectHolder holder(released);
        holder.Reset();
        EXPECT_FALSE(holder);
        EXPECT_EQ(GetObjectType(released), 0u);
        holder.Reset(); // empty: nothing more to delete
    }

    HBITMAP detached = MakeFilledDib(2, 2, 32);
    {
        GdiObjectHolder holder(detached);
        EXPECT_EQ(holder.Detach(), detached);
        EXPECT_FALSE(holder);
    }
    EXPECT_EQ(GetObjectType(detached), static_cast<DWORD>(OBJ_BITMAP));
    DeleteObject(detached);
}

TEST(ImagingGdiObjectHolder, HandleThatCannotBeDeletedStaysHeld)
{
    HBITMAP stale = MakeFilledDib(2, 2, 32);
    DeleteObject(stale);
    GdiObjectHolder holder(stale);
    holder.Reset();
    EXPECT_EQ(holder.Get(), stale);
    holder.Detach();
}
