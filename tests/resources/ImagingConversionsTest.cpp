/*
 * Checks the helpers that choose a scaling mode and a pixel format from load flags, convert WIC
 * sources between formats and copy them into memory. Results come in three kinds, and the tests
 * tell them apart: the source itself with one more reference, a lazy converter on top of it, or a
 * memory bitmap that stands alone. Identity is checked by pointer, the kind by asking for an
 * interface, and independence by releasing the source before the pixels are read. Where WIC
 * implementations differ, a test probes first and skips if its case cannot arise.
 */
#include <gtest/gtest.h>

#include "resources/ImagingFactory.h"
#include "resources/LoadFlags.h"
#include "resources/PixelConversions.h"
#include "tests/resources/ImagingTestImages.h"

using namespace WICD2D;
using namespace ImagingTest;

namespace
{
// A 2 x 2 straight-alpha image: two half-transparent pixels and two opaque ones.
const std::vector<BYTE> c_straightPixels = {
    200, 100, 50, 128, /**/ 255, 255, 255, 0x80, 10, 20, 30, 255, /**/ 1, 2, 3, 255,
};

// A source whose every reading fails: a scaler that was never initialised.
ComPtr<IWICBitmapSource> UnreadableSource()
{
    ComPtr<IWICBitmapScaler> scaler;
    EXPECT_EQ(GetWICImagingFactory()->CreateBitmapScaler(scaler.Put()), S_OK);
    ComPtr<IWICBitmapSource> source;
    // The result keeps the object alive once the local scaler pointer is gone, and leaves exactly
    // one reference, which the failure test counts on.
    EXPECT_EQ(scaler.As(source), S_OK);
    return source;
}

bool IsFormatConverter(IWICBitmapSource* source)
{
    // Only a converter answers to this interface, so success means that the pixels have not been
    // converted yet but will be on each read.
    ComPtr<IWICFormatConverter> converter;
    return SUCCEEDED(source->QueryInterface(IID_PPV_ARGS(converter.Put())));
}

bool IsMemoryBitmap(IWICBitmapSource* source)
{
    // Success means that the pixels lie in memory, not behind a decoder or scaler.
    ComPtr<IWICBitmap> bitmap;
    return SUCCEEDED(source->QueryInterface(IID_PPV_ARGS(bitmap.Put())));
}
} // namespace

TEST(ImagingInterpolation, ModeByFlagsDirectionAndWindowsVersion)
{
    const auto reducedMode =
        WindowsAtLeast(6, 3) ? WICBitmapInterpolationModeHighQualityCubic : WICBitmapInterpolationModeFant;
    // The nearest-neighbour flag wins over direction and over other flags. Without it only the
    // direction counts, and the remaining flags change nothing.
    const struct
    {
        DWORD flags;
        bool reducing;
        WICBitmapInterpolationMode mode;
    } cases[] = {
        {LR_NEARESTNEIGHBOR, true, WICBitmapInterpolationModeNearestNeighbor},
        {LR_NEARESTNEIGHBOR, false, WICBitmapInterpolationModeNearestNeighbor},
        {LR_NEARESTNEIGHBOR | LR_BITMAP_FLAGS, true, WICBitmapInterpolationModeNearestNeighbor},
        {0, false, WICBitmapInterpolationModeLinear},
        {0, true, reducedMode},
        {LR_BITMAP_FLAGS, true, reducedMode},
        {LR_BITMAP_FLAGS | LR_IGNORETHEME, false, WICBitmapInterpolationModeLinear},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WICBitmapInterpolationModeFromFlags(c.flags, c.reducing), c.mode)
            << "flags 0x" << std::hex << c.flags << " reducing " << c.reducing;
}

TEST(ImagingLoadFlags, LibraryBitsLieAboveTheWin32Bits)
{
    // 0x2000 of this value is LR_CREATEDIBSECTION, the rest is 0x100000. The last two checks of
    // this test show what the upper bit adds: with it the format is premultiplied, with
    // LR_CREATEDIBSECTION alone it is straight.
    EXPECT_EQ(LR_BITMAP_FLAGS, 0x102000u);
    EXPECT_EQ(LR_BITMAP_FLAGS & LR_NEARESTNEIGHBOR, 0u);
    // The three Win32 bits add up to 0xE000 and LR_SHARED, 0x8000, is the highest of them. A
    // larger single bit therefore cannot collide with one of them.
    for (DWORD bit : {LR_PREMULTIPLIEDALPHA, LR_NEARESTNEIGHBOR, LR_IGNORETHEME})
        EXPECT_GT(bit, static_cast<DWORD>(LR_SHARED | LR_COPYFROMRESOURCE | LR_CREATEDIBSECTION));
    EXPECT_TRUE(IsEqualGUID(PixelFormatFromFlags(LR_BITMAP_FLAGS), GUID_WICPixelFormat32bppPBGRA));
    EXPECT_TRUE(IsEqualGUID(PixelFormatFromFlags(LR_CREATEDIBSECTION), GUID_WICPixelFormat32bppBGRA));
}

TEST(ImagingPixelFormats, ExactlyTheSevenPremultipliedFormats)
{
    const GUID unnamed = {0x356DE33C, 0x54D2, 0x4A23, {0xBB, 0x04, 0x9B, 0x7B, 0xF9, 0xB1, 0xD4, 0x2D}};
    for (const GUID& format : {GUID_WICPixelFormat32bppPBGRA, GUID_WICPixelFormat32bppPRGBA,
                               GUID_WICPixelFormat64bppPBGRA, unnamed, GUID_WICPixelFormat64bppPRGBA,
                               GUID_WICPixelFormat128bppPRGBAFloat, GUID_WICPixelFormat64bppPRGBAHalf})
        EXPECT_TRUE(IsPremultipliedFormat(format));
    // One flipped bit at the very end: a comparison that stops before the last byte of the GUID
    // would accept it.
    GUID almostPBGRA = GUID_WICPixelFormat32bppPBGRA;
    almostPBGRA.Data4[7] ^= 1; // differs in the last byte only: 32bppBGRA's neighbour
    for (const GUID& format : {GUID_WICPixelFormat32bppBGRA, GUID_WICPixelFormatDontCare,
                               GUID_WICPixelFormat32bppRGBA, GUID_WICPixelFormat64bppRGBA, almostPBGRA})
        EXPECT_FALSE(IsPremultipliedFormat(format));
}

TEST(ImagingConvertToWICFormat, SameFormatHandsOutTheSourceWithOneReference)
{
    ComPtr<IWICBitmap> bitmap = MakeBitmap(2, 2, GUID_WICPixelFormat32bppBGRA, c_straightPixels, 8);
    const ULONG references = RefCount(bitmap.Get());
    // A plain pointer, so that no holder touches the reference count while it is being checked.
    IWICBitmapSource* result = nullptr;
    EXPECT_EQ(ConvertToWICFormat(bitmap.Get(), GUID_WICPixelFormat32bppBGRA, &result), S_OK);
    // The two pointers have different interface types, so both are compared as IUnknown.
    EXPECT_EQ(static_cast<IUnknown*>(result), static_cast<IUnknown*>(bitmap.Get()));
    EXPECT_EQ(RefCount(bitmap.Get()), references + 1);
    // The caller owes this release even though it got its own source back.
    result->Release();
    EXPECT_EQ(RefCount(bitmap.Get()), references);
}

TEST(ImagingConvertToWICFormat, OtherFormatGivesALazyConverter)
{
    // Two pixels take 6 bytes and the row is padded to 8. The padding must not turn up in the
    // converted row, which gains an alpha of 255 for each pixel instead.
    const std::vector<BYTE> bgr = {1, 2, 3, 4, 5, 6, 0, 0}; // 2 x 1, stride 8
    ComPtr<IWICBitmap> bitmap = MakeBitmap(2, 1, GUID_WICPixelFormat24bppBGR, bgr, 8);
    ComPtr<IWICBitmapSource> result;
    EXPECT_EQ(ConvertToWICFormat(bitmap.Get(), GUID_WICPixelFormat32bppBGRA, result.Put()), S_OK);
    ASSERT_TRUE(result);
    EXPECT_TRUE(IsFormatConverter(result.Get()));
    EXPECT_TRUE(IsEqualGUID(PixelFormatOf(result.Get()), GUID_WICPixelFormat32bppBGRA));
    EXPECT_EQ(ReadPixels(result.Get(), 4), (std::vector<BYTE>{1, 2, 3, 255, 4, 5, 6, 255}));
}

TEST(ImagingConvertToWICFormat, UnreachableFormatSucceedsWithoutResult)
{
    ComPtr<IWICBitmap> bitmap = MakeBitmap(2, 2, GUID_WICPixelFormat32bppBGRA, c_straightPixels, 8);
    // A format that WIC knows but cannot convert 32bppBGRA into, as this WIC answers.
    const GUID* unreachable = nullptr;
    // Which conversions exist depends on the WIC in use, so the test asks for the first impossible
    // one instead of naming it.
    for (const GUID* candidate : {&GUID_WICPixelFormat32bppCMYK, &GUID_WICPixelFormat64bppRGBA,
                                  &GUID_WICPixelFormat48bppRGB, &GUID_WICPixelFormat16bppGray})
    {
        ComPtr<IWICFormatConverter> probe;
        ASSERT_EQ(GetWICImagingFactory()->CreateFormatConverter(probe.Put()), S_OK);
        BOOL canConvert = TRUE;
        // Both conditions are needed: a probe that fails says nothing about the format and leaves
        // canConvert TRUE.
        if (probe->CanConvert(GUID_WICPixelFormat32bppBGRA, *candidate, &canConvert) == S_OK && !canConvert)
        {
            unreachable = candidate;
            break;
        }
    }
    if (!unreachable)
        GTEST_SKIP() << "this WIC converts 32bppBGRA into every candidate format";

    IWICBitmapSource* result = nullptr;
    // Success does not promise a result here. Callers have to test the pointer as well as the code
    // before they use it.
    EXPECT_EQ(ConvertToWICFormat(bitmap.Get(), *unreachable, &result), S_OK);
    EXPECT_EQ(result, nullptr);
}

TEST(ImagingConvertToPBGRA, PremultipliedSourceIsHandedOutOrCopiedByRequest)
{
    const std::vector<BYTE> pixels = {100, 50, 25, 128, /**/ 1, 2, 3, 255};
    ComPtr<IWICBitmap> bitmap = MakeBitmap(2, 1, GUID_WICPixelFormat32bppPBGRA, pixels, 8);

    ComPtr<IWICBitmapSource> same;
    // With false a source that is already premultiplied is handed out itself. With true it is
    // copied into memory although its format needs no change.
    EXPECT_EQ(ConvertToPBGRA(bitmap.Get(), false, same.Put()), S_OK);
    EXPECT_EQ(static_cast<IUnknown*>(same.Get()), static_cast<IUnknown*>(bitmap.Get()));

    ComPtr<IWICBitmapSource> copy;
    EXPECT_EQ(ConvertToPBGRA(bitmap.Get(), true, copy.Put()), S_OK);
    ASSERT_TRUE(copy);
    EXPECT_NE(static_cast<IUnknown*>(copy.Get()), static_cast<IUnknown*>(bitmap.Get()));
    EXPECT_TRUE(IsMemoryBitmap(copy.Get()));
    EXPECT_TRUE(IsEqualGUID(PixelFormatOf(copy.Get()), GUID_WICPixelFormat32bppPBGRA));
    EXPECT_EQ(ReadPixels(copy.Get(), 4), pixels);
}

TEST(ImagingConvertToPBGRA, PremultiplyingCopyMultipliesHalfTransparentPixelsAndKeepsOpaqueOnes)
{
    // Read through a TIFF frame: the copy reads a lazy chain once.
    ComPtr<IWICBitmap> bitmap = MakeBitmap(2, 2, GUID_WICPixelFormat32bppBGRA, c_straightPixels, 8);
    // Gives a source that is decoded on demand, not one that already lies in memory.
    ComPtr<IWICBitmapFrameDecode> frame = TiffRoundTrip(bitmap.Get());
    ASSERT_TRUE(frame);
    ASSERT_TRUE(IsEqualGUID(PixelFormatOf(frame.Get()), GUID_WICPixelFormat32bppBGRA));

    ComPtr<IWICBitmapSource> result;
    EXPECT_EQ(ConvertToPBGRA(frame.Get(), true, result.Put()), S_OK);
    ASSERT_TRUE(result);
    EXPECT_TRUE(IsMemoryBitmap(result.Get()));
    EXPECT_TRUE(IsEqualGUID(PixelFormatOf(result.Get()), GUID_WICPixelFormat32bppPBGRA));
    // Released before the pixels are read, so they can only come from the copy.
    frame.Reset();
    const std::vector<BYTE> got = ReadPixels(result.Get(), 4);
    ASSERT_EQ(got.size(), 16u);
    // Colour x alpha / 255, as the WIC converter rounds it.
    for (int channel = 0; channel < 3; ++channel)
    {
        // The first pixel's blue becomes 200 * 128 / 255 = 100.4, and the white pixel's channels
        // become 128. One step of tolerance covers the rounding.
        EXPECT_NEAR(got[channel], c_straightPixels[channel] * 128 / 255.0, 1.0) << channel;
        EXPECT_NEAR(got[4 + channel], 255 * 128 / 255.0, 1.0) << channel;
    }
    EXPECT_EQ(got[3], 128);
    EXPECT_EQ(got[7], 128);
    // At alpha 255 the factor is 1, so opaque pixels must survive without any rounding error.
    EXPECT_EQ(std::vector<BYTE>(got.begin() + 8, got.end()),
              std::vector<BYTE>(c_straightPixels.begin() + 8, c_straightPixels.end()));
}

TEST(ImagingConvertToPBGRA, WithoutPremultiplyingCopiesNoPixels)
{
    // A straight format other than 32bppBGRA: a converter to 32bppBGRA.
    const std::vector<BYTE> bgr = {1, 2, 3, 4, 5, 6, 0, 0};
    ComPtr<IWICBitmap> bgrBitmap = MakeBitmap(2, 1, GUID_WICPixelFormat24bppBGR, bgr, 8);
    ComPtr<IWICBitmapSource> converted;
    // Despite the function's name, a straight source stays straight when no premultiplying is
    // asked for: the result is 32bppBGRA.
    EXPECT_EQ(ConvertToPBGRA(bgrBitmap.Get(), false, converted.Put()), S_OK);
    ASSERT_TRUE(converted);
    EXPECT_TRUE(IsFormatConverter(converted.Get()));
    EXPECT_TRUE(IsEqualGUID(PixelFormatOf(converted.Get()), GUID_WICPixelFormat32bppBGRA));

    // A 32bppBGRA source is already in its format: handed out itself.
    ComPtr<IWICBitmap> bgraBitmap = MakeBitmap(2, 2, GUID_WICPixelFormat32bppBGRA, c_straightPixels, 8);
    ComPtr<IWICBitmapSource> same;
    EXPECT_EQ(ConvertToPBGRA(bgraBitmap.Get(), false, same.Put()), S_OK);
    EXPECT_EQ(static_cast<IUnknown*>(same.Get()), static_cast<IUnknown*>(bgraBitmap.Get()));
}

TEST(ImagingConvertToPBGRA, OtherPremultipliedFormatGetsAConverterToPBGRA)
{
    // The bytes are in the order red, green, blue, alpha. The conversion only swaps red and blue,
    // so the pixel must read 100, 50, 25, 128 at the end.
    const std::vector<BYTE> rgba = {25, 50, 100, 128};
    ComPtr<IWICBitmap> prgbaBitmap = MakeBitmap(1, 1, GUID_WICPixelFormat32bppPRGBA, rgba, 4);
    ComPtr<IWICBitmapSource> premultiplied;
    EXPECT_EQ(ConvertToPBGRA(prgbaBitmap.Get(), false, premultiplied.Put()), S_OK);
    ASSERT_TRUE(premultiplied);
    EXPECT_TRUE(IsFormatConverter(premultiplied.Get()));
    EXPECT_TRUE(IsEqualGUID(PixelFormatOf(premultiplied.Get()), GUID_WICPixelFormat32bppPBGRA));
    std::vector<BYTE> pixels(4);
    // A converter does its work when it is read. A conversion it cannot carry out shows up only
    // here, after creation and the format check have succeeded.
    if (premultiplied->CopyPixels(nullptr, 4, 4, pixels.data()) == WINCODEC_ERR_UNSUPPORTEDOPERATION)
        GTEST_SKIP() << "this WIC's converter cannot read 32bppPRGBA as 32bppPBGRA";
    EXPECT_EQ(pixels, (std::vector<BYTE>{100, 50, 25, 128}));
}

TEST(ImagingConversions, FailuresLeaveTheResultAsItWas)
{
    ComPtr<IWICBitmapSource> unreadable = UnreadableSource();
    ComPtr<IWICBitmap> held = MakeBitmap(2, 2, GUID_WICPixelFormat32bppBGRA, c_straightPixels, 8);
    const ULONG references = RefCount(held.Get());
    // A live object as the marker: a function that wrongly released the old value would show in
    // its reference count. The pointer itself owns nothing.
    IWICBitmapSource* const before = held.Get();

    // The same variable goes through all four calls, so each one starts from the value the one
    // before had to leave alone.
    IWICBitmapSource* result = before;
    EXPECT_TRUE(FAILED(ConvertToWICFormat(unreadable.Get(), GUID_WICPixelFormat32bppBGRA, &result)));
    EXPECT_EQ(result, before);
    EXPECT_TRUE(FAILED(ConvertToPBGRA(unreadable.Get(), true, &result)));
    EXPECT_EQ(result, before);
    EXPECT_TRUE(FAILED(ConvertToPBGRA(unreadable.Get(), false, &result)));
    EXPECT_EQ(result, before);
    EXPECT_TRUE(FAILED(CollapseBitmap(unreadable.Get(), &result)));
    EXPECT_EQ(result, before);
    EXPECT_EQ(RefCount(held.Get()), references);
    // The failed calls must give back whatever they took on the source, so just the test's own
    // reference is left.
    EXPECT_EQ(RefCount(unreadable.Get()), 1u);
}

TEST(ImagingCollapseBitmap, IndexedImageKeepsItsFormatPaletteAndPixels)
{
    // Four different opaque colours, so a lost or reordered entry shows.
    const WICColor colours[] = {0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    ComPtr<IWICPalette> palette;
    ASSERT_EQ(GetWICImagingFactory()->CreatePalette(palette.Put()), S_OK);
    ASSERT_EQ(palette->InitializeCustom(const_cast<WICColor*>(colours), 4), S_OK);
    // Twelve indices for 4 x 3 pixels, with no padding because each row is exactly as long as the
    // stride of 4.
    const std::vector<BYTE> indices = {0, 1, 2, 3, /**/ 3, 2, 1, 0, /**/ 1, 1, 2, 2};
    ComPtr<IWICBitmap> bitmap = MakeBitmap(4, 3, GUID_WICPixelFormat8bppIndexed, indices, 4);
    // The palette has to be on the bitmap before the scaler is set up over it, since the scaler
    // passes on its input's palette.
    ASSERT_EQ(bitmap->SetPalette(palette.Get()), S_OK);
    // Through a scaler that changes nothing: a lazy source with the palette of its input.
    ComPtr<IWICBitmapScaler> scaler;
    ASSERT_EQ(GetWICImagingFactory()->CreateBitmapScaler(scaler.Put()), S_OK);
    ASSERT_EQ(scaler->Initialize(bitmap.Get(), 4, 3, WICBitmapInterpolationModeNearestNeighbor), S_OK);

    ComPtr<IWICBitmapSource> collapsed;
    EXPECT_EQ(CollapseBitmap(scaler.Get(), collapsed.Put()), S_OK);
    ASSERT_TRUE(collapsed);
    EXPECT_TRUE(IsMemoryBitmap(collapsed.Get()));
    EXPECT_NE(static_cast<IUnknown*>(collapsed.Get()), static_cast<IUnknown*>(bitmap.Get()));
    EXPECT_TRUE(IsEqualGUID(PixelFormatOf(collapsed.Get()), GUID_WICPixelFormat8bppIndexed));
    // Scaler and bitmap both go before palette and pixels are read, so a copy that still leaned on
    // either would be found out.
    scaler.Reset();
    bitmap.Reset();

    ComPtr<IWICPalette> kept;
    ASSERT_EQ(GetWICImagingFactory()->CreatePalette(kept.Put()), S_OK);
    ASSERT_EQ(collapsed->CopyPalette(kept.Get()), S_OK);
    // Room for 8 colours where 4 are expected: count then gives the true size of the palette and
    // would reveal extra entries.
    WICColor keptColours[8] = {};
    UINT count = 0;
    ASSERT_EQ(kept->GetColors(8, keptColours, &count), S_OK);
    ASSERT_EQ(count, 4u);
    EXPECT_TRUE(std::equal(colours, colours + 4, keptColours));
    EXPECT_EQ(ReadPixels(collapsed.Get(), 1), indices);
}

TEST(ImagingCollapseBitmap, CopyOfATiffFrameNoLongerNeedsTheFrame)
{
    ComPtr<IWICBitmap> bitmap = MakeBitmap(2, 2, GUID_WICPixelFormat32bppBGRA, c_straightPixels, 8);
    ComPtr<IWICBitmapFrameDecode> frame = TiffRoundTrip(bitmap.Get());
    ASSERT_TRUE(frame);
    ComPtr<IWICBitmapSource> collapsed;
    EXPECT_EQ(CollapseBitmap(frame.Get(), collapsed.Put()), S_OK);
    ASSERT_TRUE(collapsed);
    // Counted while the copy still exists, so a reference hidden inside it would make this 2.
    EXPECT_EQ(RefCount(frame.Get()), 1u) << "the copy keeps no reference on its source";
    frame.Reset();
    EXPECT_TRUE(IsEqualGUID(PixelFormatOf(collapsed.Get()), GUID_WICPixelFormat32bppBGRA));
    // A straight source keeps no palette.
    ComPtr<IWICPalette> palette;
    ASSERT_EQ(GetWICImagingFactory()->CreatePalette(palette.Put()), S_OK);
    EXPECT_TRUE(FAILED(collapsed->CopyPalette(palette.Get())));
    // Straight pixels come back exactly, the half-transparent ones too: the copy changes no format
    // and so multiplies nothing.
    EXPECT_EQ(ReadPixels(collapsed.Get(), 4), c_straightPixels);
}
