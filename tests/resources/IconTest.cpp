/*
 * Checks the conversions between WIC bitmaps and icons in both directions, and from icons to GDI
 * bitmaps. Sources are small images with known pixels; the icons made from them are taken apart
 * again by ReadIcon, which returns colour and mask planes as plain bytes. The tests cover size,
 * scaling mode, mask bits, alpha, and what becomes of references and handles. Icons that are to be
 * read go into holders at once, because a failed ASSERT leaves the test early. Unreadable icons
 * are handles destroyed on purpose before the call.
 */
#include <gtest/gtest.h>

#include "core/Holders.h"
#include "resources/GdiBitmaps.h"
#include "resources/GdiObjectHolder.h"
#include "resources/Icons.h"
#include "resources/ImagingFactory.h"
#include "resources/LoadFlags.h"
#include "tests/resources/ImagingTestImages.h"

using namespace WICD2D;
using namespace ImagingTest;

namespace
{
// A plane that the icon lacks, such as the colour of a monochrome icon, keeps the size 0 x 0 and
// an empty vector.
struct IconPlanes
{
    SIZE colourSize = {};
    SIZE maskSize = {};
    std::vector<BYTE> colour; // 32-bit top-down rows
    std::vector<BYTE> mask;   // as GetBitmapBits gives it: rows in whole 16-bit words
};

// The two planes of an icon, read back through GetIconInfo.
IconPlanes ReadIcon(HICON icon)
{
    IconPlanes planes;
    ICONINFO info = {};
    // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a function
    // that returns one. If the call fails, info stays zeroed and the planes come back empty.
    EXPECT_TRUE(GetIconInfo(icon, &info));
    // GetIconInfo makes new bitmaps that the caller must delete, so both go straight into holders.
    GdiObjectHolder colour(info.hbmColor), mask(info.hbmMask);
    EXPECT_TRUE(info.fIcon);
    BITMAP bm = {};
    if (colour && GetObjectW(colour.Get(), sizeof bm, &bm))
    {
        planes.colourSize = {bm.bmWidth, bm.bmHeight};
        BITMAPINFO request = {};
        // The negative height asks for rows from the top down. With a positive one GetDIBits would
        // deliver the bottom row first and every comparison by offset would look at the wrong row.
        request.bmiHeader = {
            sizeof(BITMAPINFOHEADER), bm.bmWidth, -bm.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        planes.colour.resize(static_cast<size_t>(bm.bmWidth) * bm.bmHeight * 4);
        WindowDC screen(nullptr);
        EXPECT_EQ(GetDIBits(screen.Get(), colour.Get(), 0, bm.bmHeight, planes.colour.data(), &request,
                            DIB_RGB_COLORS),
                  bm.bmHeight);
    }
    if (mask && GetObjectW(mask.Get(), sizeof bm, &bm))
    {
        planes.maskSize = {bm.bmWidth, bm.bmHeight};
        // bmWidthBytes already includes the padding to whole words: a mask 24 pixels wide needs 3
        // bytes a row and takes 4.
        planes.mask.resize(static_cast<size_t>(bm.bmWidthBytes) * bm.bmHeight);
        EXPECT_EQ(GetBitmapBits(mask.Get(), static_cast<LONG>(planes.mask.size()), planes.mask.data()),
                  static_cast<LONG>(planes.mask.size()));
    }
    return planes;
}

SIZE IconSize(HICON icon)
{
    return ReadIcon(icon).colourSize;
}

// SIZE has no comparison of its own. Argument-dependent lookup from inside gtest's templates does
// not reach this unnamed namespace, so the tests write EXPECT_TRUE(a == b) instead of EXPECT_EQ.
bool operator==(SIZE a, SIZE b)
{
    return a.cx == b.cx && a.cy == b.cy;
}
} // namespace

TEST(IconFromWICBitmap, NullSourceGivesNoIcon)
{
    EXPECT_EQ(CreateIconFromWICBitmap(nullptr, 16, 16), nullptr);
}

TEST(IconFromWICBitmap, SizesFollowTheRequestOrTheSource)
{
    ComPtr<IWICBitmap> square = MakeSolidBitmap(48, 48, GUID_WICPixelFormat32bppBGRA, 0, 0, 255, 255);
    ComPtr<IWICBitmap> small = MakeSolidBitmap(16, 16, GUID_WICPixelFormat32bppBGRA, 0, 0, 255, 255);
    // Taken before the first conversion, as the baseline for the check after all the cases.
    const ULONG references = RefCount(square.Get());
    const struct
    {
        // A plain pointer: the table adds no reference, and square and small keep the images
        // alive.
        IWICBitmap* source;
        int sizeX, sizeY;
        SIZE expected;
    } cases[] = {
        {square.Get(), 0, 0, {48, 48}},   // the source's own size, no scaler
        {square.Get(), 32, 32, {32, 32}}, // reduced
        {square.Get(), 64, 64, {64, 64}}, // enlarged
        {square.Get(), 0, 24, {48, 24}},  // one side of the source's own
        {small.Get(), 32, 8, {32, 8}},    // enlarged one way, reduced the other
    };
    for (const auto& c : cases)
    {
        UniqueHIcon icon(CreateIconFromWICBitmap(c.source, c.sizeX, c.sizeY));
        ASSERT_TRUE(icon) << c.sizeX << " x " << c.sizeY;
        EXPECT_TRUE(IconSize(icon.Get()) == c.expected) << c.sizeX << " x " << c.sizeY;
    }
    EXPECT_EQ(RefCount(square.Get()), references) << "every WIC reference taken is released";
}

TEST(IconFromWICBitmap, ScalesWithTheModeOfItsDirection)
{
    // Columns alternate black and white, so every interpolation mode gives its own pixels.
    std::vector<BYTE> pixels;
    // The width of 48 is even, so i % 2 is the same in every row and gives columns, not a
    // chequerboard. All four bytes get the value, which makes the black columns fully transparent
    // as well.
    for (int i = 0; i < 48 * 48; ++i)
        pixels.insert(pixels.end(), 4, static_cast<BYTE>(i % 2 ? 255 : 0));
    ComPtr<IWICBitmap> source = MakeBitmap(48, 48, GUID_WICPixelFormat32bppBGRA, pixels, 48 * 4);
    // The reference image: the same source scaled by WIC directly, in a mode named by the test.
    const auto scaled = [&](UINT side, WICBitmapInterpolationMode mode)
    {
        ComPtr<IWICBitmapScaler> scaler;
        EXPECT_EQ(GetWICImagingFactory()->CreateBitmapScaler(scaler.Put()), S_OK);
        EXPECT_EQ(scaler->Initialize(source.Get(), side, side, mode), S_OK);
        return ReadPixels(scaler.Get(), 4);
    };
    // If two modes give equal pixels, the comparison below could not tell which one was used.
    if (scaled(64, WICBitmapInterpolationModeLinear) == scaled(64, WICBitmapInterpolationModeNearestNeighbor))
        GTEST_SKIP() << "this WIC's scaler draws every interpolation mode as nearest neighbour";

    // Reducing uses high quality cubic from Windows version 6.3 on and Fant before it, while
    // enlarging is linear on all of them. From 48 pixels, 32 tests the first and 64 the second.
    const auto reducedMode =
        WindowsAtLeast(6, 3) ? WICBitmapInterpolationModeHighQualityCubic : WICBitmapInterpolationModeFant;
    for (const auto& [side, mode] :
         {std::pair{32u, reducedMode}, std::pair{64u, WICBitmapInterpolationModeLinear}})
    {
        UniqueHIcon icon(CreateIconFromWICBitmap(source.Get(), side, side));
        ASSERT_TRUE(icon);
        // Compared byte for byte, alpha included.
        EXPECT_EQ(ReadIcon(icon.Get()).colour, scaled(side, mode)) << side;
    }
}

TEST(IconFromWICBitmap, NegativeSizeGivesNoIcon)
{
    ComPtr<IWICBitmap> source = MakeSolidBitmap(16, 16, GUID_WICPixelFormat32bppBGRA, 0, 0, 255, 255);
    EXPECT_EQ(CreateIconFromWICBitmap(source.Get(), -16, 16), nullptr);
    // One negative side is enough to refuse the request, even with the other one valid.
    EXPECT_EQ(CreateIconFromWICBitmap(source.Get(), 16, -1), nullptr);
}

TEST(IconFromWICBitmap, MaskMarksAlphaBelow128AsTransparentInRowsOfWholeWords)
{
    // The widths differ in row layout: 16 pixels fill 2 bytes, 32 fill 4, and 24 fill 3 and need
    // one byte of padding.
    for (const int width : {16, 24, 32})
    {
        // Column x has alpha 127 or 128 by a pattern that differs per row.
        const int height = 3;
        std::vector<BYTE> pixels;
        // Alpha is 127 where x + y is divisible by 3, just below the limit, and 128 elsewhere,
        // just on it. Row 0 is transparent at x = 0, 3, 6, so its first mask byte is 0x92; row 1
        // at x = 2, 5, so 0x24.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels.insert(pixels.end(), {10, 20, 30, static_cast<BYTE>((x + y) % 3 ? 128 : 127)});
        ComPtr<IWICBitmap> source =
            MakeBitmap(width, height, GUID_WICPixelFormat32bppBGRA, pixels, width * 4);
        UniqueHIcon icon(CreateIconFromWICBitmap(source.Get(), 0, 0));
        ASSERT_TRUE(icon) << width;
        const IconPlanes planes = ReadIcon(icon.Get());
        EXPECT_TRUE(planes.maskSize == (SIZE{width, height})) << width;

        const size_t rowBytes = width == 16 ? 2 : 4;
        ASSERT_EQ(planes.mask.size(), rowBytes * height) << width;
        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                // The leftmost pixel is the highest bit of its byte, and a set bit means
                // transparent.
                const bool transparent = planes.mask[y * rowBytes + x / 8] & (0x80 >> (x % 8));
                EXPECT_EQ(transparent, (x + y) % 3 == 0) << "width " << width << " at " << x << ", " << y;
            }
            // Runs for width 24 only, where byte 3 of each row holds no pixels and must be 0.
            for (size_t padding = (width + 7) / 8; padding < rowBytes; ++padding)
                EXPECT_EQ(planes.mask[y * rowBytes + padding], 0) << "padding of width " << width;
        }
    }
}

TEST(IconFromWICBitmap, ColourPlaneCarriesStraightAlpha)
{
    // A premultiplied source: the icon holds the colours divided out again.
    const std::vector<BYTE> pixels = {100, 50, 25, 128, /**/ 7, 8, 9, 255};
    ComPtr<IWICBitmap> source = MakeBitmap(2, 1, GUID_WICPixelFormat32bppPBGRA, pixels, 8);
    UniqueHIcon icon(CreateIconFromWICBitmap(source.Get(), 0, 0));
    ASSERT_TRUE(icon);
    const IconPlanes planes = ReadIcon(icon.Get());
    ASSERT_EQ(planes.colour.size(), 8u);
    // Dividing the alpha out gives 100 * 255 / 128 = 199.2, then 99.6 and 49.8. The tolerance of
    // 1.5 allows for rounding; the opaque pixel has nothing to divide and must match exactly.
    EXPECT_NEAR(planes.colour[0], 100 * 255 / 128.0, 1.5);
    EXPECT_NEAR(planes.colour[1], 50 * 255 / 128.0, 1.5);
    EXPECT_NEAR(planes.colour[2], 25 * 255 / 128.0, 1.5);
    EXPECT_EQ(planes.colour[3], 128);
    EXPECT_EQ(std::vector<BYTE>(planes.colour.begin() + 4, planes.colour.end()),
              (std::vector<BYTE>{7, 8, 9, 255}));
}

TEST(IconToBitmap, ColourIconGivesATopDown32BitDibOfItsSize)
{
    ComPtr<IWICBitmap> source = MakeSolidBitmap(32, 32, GUID_WICPixelFormat32bppBGRA, 0, 0, 255, 255);
    UniqueHIcon icon(CreateIconFromWICBitmap(source.Get(), 0, 0));
    ASSERT_TRUE(icon);
    GdiObjectHolder bitmap(IconToBitmap(icon.Get()));
    ASSERT_TRUE(bitmap);
    DIBSECTION dib = {};
    // GetObjectW fills a whole DIBSECTION only for a DIB section. For any other bitmap it returns
    // the smaller size of a BITMAP, so this equality proves the kind of bitmap.
    ASSERT_EQ(GetObjectW(bitmap.Get(), sizeof dib, &dib), static_cast<int>(sizeof dib));
    EXPECT_EQ(dib.dsBmih.biWidth, 32);
    // The sign of the height is left open here; IsTopDown decides the direction.
    EXPECT_EQ(std::abs(dib.dsBmih.biHeight), 32);
    EXPECT_TRUE(IsTopDown(bitmap.Get()));
    EXPECT_EQ(dib.dsBmih.biBitCount, 32);
    // GDI may still hold drawing in its batch. The bits are read directly from memory next, so the
    // batch has to be carried out first.
    GdiFlush();
    // Row 16, column 16 of a 32-pixel row: (16 * 32 + 16) * 4 = byte 2112. Its bytes are blue,
    // green, red, so red is the third.
    const BYTE* centre = static_cast<const BYTE*>(dib.dsBm.bmBits) + (16 * 32 + 16) * 4;
    EXPECT_EQ(centre[0], 0);
    EXPECT_EQ(centre[1], 0);
    EXPECT_EQ(centre[2], 255);
    ICONINFO info = {};
    // Reading the icon again shows that the conversion did not destroy it. The holders below
    // delete the two bitmaps this call makes.
    ASSERT_TRUE(GetIconInfo(icon.Get(), &info)) << "the icon stays the caller's";
    const GdiObjectHolder colour(info.hbmColor);
    const GdiObjectHolder mask(info.hbmMask);
}

TEST(IconToBitmap, BlackAndWhiteIconTakesHalfTheMaskHeight)
{
    // One bit per pixel makes 32 * 32 / 8 = 128 bytes a plane. AND bits of 0 with XOR bits of 1
    // draw solid white.
    std::vector<BYTE> andPlane(32 * 32 / 8, 0x00), xorPlane(32 * 32 / 8, 0xFF);
    UniqueHIcon icon(CreateIcon(nullptr, 32, 32, 1, 1, andPlane.data(), xorPlane.data()));
    ASSERT_TRUE(icon);
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(icon.Get(), &info));
    GdiObjectHolder colour(info.hbmColor), mask(info.hbmMask);
    if (colour)
        GTEST_SKIP() << "this system keeps a colour plane for a monochrome icon";
    BITMAP bm = {};
    ASSERT_TRUE(GetObjectW(mask.Get(), sizeof bm, &bm));
    // Without a colour plane the mask stacks the AND plane on the XOR plane, 2 * 32 = 64 rows.
    // Taking that height as it is would give a bitmap twice as tall as the icon.
    ASSERT_EQ(bm.bmHeight, 64);

    GdiObjectHolder bitmap(IconToBitmap(icon.Get()));
    ASSERT_TRUE(bitmap);
    DIBSECTION dib = {};
    ASSERT_EQ(GetObjectW(bitmap.Get(), sizeof dib, &dib), static_cast<int>(sizeof dib));
    EXPECT_EQ(dib.dsBmih.biWidth, 32);
    EXPECT_EQ(std::abs(dib.dsBmih.biHeight), 32);
    EXPECT_TRUE(IsTopDown(bitmap.Get()));
}

TEST(IconToBitmap, UnreadableIconGivesNull)
{
    // The two temporary vectors of 16 * 16 / 8 = 32 bytes live until the end of this statement,
    // long enough for CreateIcon to read them.
    HICON destroyed =
        CreateIcon(nullptr, 16, 16, 1, 1, std::vector<BYTE>(32).data(), std::vector<BYTE>(32).data());
    ASSERT_TRUE(destroyed);
    DestroyIcon(destroyed);
    EXPECT_EQ(IconToBitmap(destroyed), nullptr);
}

TEST(IconToWICBitmap, GivesA32BitPremultipliedMemoryBitmap)
{
    // Only the first two pixels are compared below, one half transparent and one opaque.
    const std::vector<BYTE> pixels = {200,    100, 50, 128, /**/ 7, 8, 9, 255,
                                      /**/ 1, 1,   1,  0,   /**/ 4, 5, 6, 255};
    ComPtr<IWICBitmap> source = MakeBitmap(2, 2, GUID_WICPixelFormat32bppBGRA, pixels, 8);
    UniqueHIcon icon(CreateIconFromWICBitmap(source.Get(), 0, 0));
    ASSERT_TRUE(icon);

    IWICBitmapSource* result = nullptr;
    EXPECT_EQ(CreateWICBitmapFromHICON(icon.Get(), &result), S_OK);
    ASSERT_NE(result, nullptr);
    // Attach takes over the reference that the call handed out without adding one, so the count of
    // 1 checked next is the caller's own.
    ComPtr<IWICBitmapSource> owned = ComPtr<IWICBitmapSource>::Attach(result);
    EXPECT_EQ(RefCount(result), 1u) << "one reference, the caller's";
    EXPECT_TRUE(IsEqualGUID(PixelFormatOf(result), GUID_WICPixelFormat32bppPBGRA));
    ComPtr<IWICBitmap> memory;
    EXPECT_EQ(result->QueryInterface(IID_PPV_ARGS(memory.Put())), S_OK);
    UINT width = 0, height = 0;
    EXPECT_EQ(result->GetSize(&width, &height), S_OK);
    EXPECT_EQ(width, 2u);
    EXPECT_EQ(height, 2u);
    const std::vector<BYTE> got = ReadPixels(result, 4);
    // 200 * 128 / 255 = 100.4.
    EXPECT_NEAR(got[0], 100, 1.5); // premultiplied
    EXPECT_EQ(got[3], 128);
    EXPECT_EQ(std::vector<BYTE>(got.begin() + 4, got.begin() + 8), (std::vector<BYTE>{7, 8, 9, 255}));
}

TEST(IconToWICBitmap, UnreadableIconWritesNull)
{
    HICON destroyed =
        CreateIcon(nullptr, 16, 16, 1, 1, std::vector<BYTE>(32).data(), std::vector<BYTE>(32).data());
    ASSERT_TRUE(destroyed);
    DestroyIcon(destroyed);
    // A value that must be overwritten (never used as an interface).
    IWICBitmapSource* result = reinterpret_cast<IWICBitmapSource*>(static_cast<UINT_PTR>(0x10));
    // The out pointer is cleared on failure too, so a caller never finds its old value there.
    EXPECT_TRUE(FAILED(CreateWICBitmapFromHICON(destroyed, &result)));
    EXPECT_EQ(result, nullptr);
}
