/*
 * Checks how WIC images become Direct2D bitmaps, from the size limit through factory and render
 * target to the pixels that arrive. Most pixel tests draw the finished bitmap on a small
 * Direct2DCanvas and read it back, so they judge what is shown and not just the returned code. The
 * largest allowed side is kept in the global g_maxBitmapSize, which outlives a single test, so the
 * test of a failed query needs a program run of its own. Tests that look at log lines install
 * their sink before the call that writes them. Failure tests also check that the out pointer stays
 * null.
 */
#include "resources/Direct2D.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/core/TestLogSink.h"
#include "tests/resources/CompositionTestImages.h"

using namespace WICD2D;

namespace
{
// One input size and the size expected once neither side exceeds 16384.
struct ClampCase
{
    UINT32 width, height, clampedWidth, clampedHeight;
};

// The longer side becomes the maximum and the other shrinks by the same factor: 10000 x 30000
// gives 10000 * 16384 / 30000 = 5461.3, so 5461 x 16384. A size that already fits is left alone.
TEST(ClampBitmapSize, KeepsTheAspectRatioWithinTheMaximum)
{
    // The inexact quotients here all have a fraction below one half (10923.2, 5461.3, 1.2), so
    // they come out the same whether cut off or rounded.
    const ClampCase cases[] = {
        {20000, 10000, 16384, 8192},
        {10000, 30000, 5461, 16384},
        {40000, 30000, 16384, 12288},
        {30000, 20001, 16384, 10923},
        {16384, 16385, 16383, 16384},
        {16384, 16384, 16384, 16384},
        {100, 50, 100, 50},
        // Products beyond 32 bits: 16384 x 300000 / 4000000000 is 1, not 0.
        {4000000000u, 300000, 16384, 1},
    };
    for (const ClampCase& c : cases)
    {
        // ClampBitmapSize changes its arguments in place, so it works on copies and the failure
        // messages can still print the original size.
        UINT32 width = c.width, height = c.height;
        ClampBitmapSize(width, height, 16384);
        EXPECT_EQ(width, c.clampedWidth) << c.width << " x " << c.height;
        EXPECT_EQ(height, c.clampedHeight) << c.width << " x " << c.height;
    }
}

TEST(ClampBitmapSize, AnUnknownMaximumClampsNothing)
{
    UINT32 width = 40000, height = 30000;
    // Zero stands for a maximum that is not known. It must switch the clamp off, not shrink both
    // sides to nothing.
    ClampBitmapSize(width, height, 0);
    EXPECT_EQ(width, 40000u);
    EXPECT_EQ(height, 30000u);
}

TEST(CreateD2DFactory, LogsTheNewFactoryOnce)
{
    // Installed before the factory is made, or the one line expected below would be missed.
    InstalledLogSink sink;
    ComPtr<ID2D1Factory> factory;
    ASSERT_EQ(CreateD2DFactory(&factory), S_OK);
    ASSERT_TRUE(factory);
    const auto lines = sink->Lines();
    ASSERT_EQ(lines.size(), 1u);
    wchar_t expected[64];
    // The message carries only the low 32 bits of the pointer, so a 64-bit address is cut down in
    // the same way before it is compared.
    swprintf_s(expected, L"Created D2DFactory 0x%X\n",
               static_cast<unsigned>(reinterpret_cast<UINT_PTR>(factory.Get())));
    // Compared at the end only, which leaves room for a prefix before the message.
    EXPECT_TRUE(lines[0].ends_with(expected)) << lines[0];
}

// Wine's Direct2D draws through OpenGL on the X display: without one it has
// no render target to offer, as on a system without Direct2D. The test
// program runs once more so, on this test alone (tests/CMakeLists.txt).
TEST(GetMaxBitmapSize, AFailedQueryClampsNothingAndIsNotRepeated)
{
    // With no buffer the call returns the length the value needs, terminator included, and 0 when
    // the variable does not exist. Any value therefore turns the scenario on.
    if (!GetEnvironmentVariableW(L"GLINT_WITHOUT_DISPLAY", nullptr, 0))
        GTEST_SKIP() << "runs in the scenario without an X display";
    InstalledLogSink sink;
    GetMaxBitmapSize();
    // Had the failed first query not been remembered, this call would make another factory and the
    // count below would be 2.
    GetMaxBitmapSize();
    EXPECT_EQ(g_maxBitmapSize, 0u);
    // The factory was made once; its DC render target could not be.
    size_t factories = 0;
    // Each matching line adds 1. Lines with other messages are skipped, so they cannot upset the
    // count.
    for (const std::wstring& line : sink->Lines())
        factories += line.find(L"Created D2DFactory 0x") != std::wstring::npos;
    EXPECT_EQ(factories, 1u);
}

TEST(CreateDCRenderTarget, GivesAnUnboundTargetWithTheLibrarysProperties)
{
    // The canvas only lends its factory here. The target is never bound to a device context,
    // because its pixel format and DPI can be asked without one.
    Direct2DCanvas canvas(1, 1);
    ComPtr<ID2D1DCRenderTarget> target;
    ASSERT_EQ(CreateDCRenderTarget(canvas.Factory(), &target), S_OK);
    EXPECT_EQ(target->GetPixelFormat().format, DXGI_FORMAT_B8G8R8A8_UNORM);
    EXPECT_EQ(target->GetPixelFormat().alphaMode, D2D1_ALPHA_MODE_PREMULTIPLIED);
    float dpiX = 0, dpiY = 0;
    target->GetDpi(&dpiX, &dpiY);
    // At 96 DPI one Direct2D unit is exactly one pixel.
    EXPECT_EQ(dpiX, 96.0f);
    EXPECT_EQ(dpiY, 96.0f);
}

TEST(CreateD2DBitmapFromWicBitmap, LearnsTheMaximumOnceAndHandsOverPixelsUnchanged)
{
    Direct2DCanvas canvas(4, 3);
    // Half-transparent straight pixels: declared premultiplied, handed over as they are.
    const Bgra straight = {200, 100, 50, 128};
    const Bgra premultiplied = {60, 40, 20, 128};
    // fill is what the source holds and shown is what the canvas must give back. The 24-bit format
    // has no alpha channel, so its fourth byte goes in as 0 and comes out as 255, opaque.
    struct
    {
        const GUID& format;
        Bgra fill, shown;
    } cases[] = {
        {GUID_WICPixelFormat32bppBGRA, straight, straight},
        {GUID_WICPixelFormat32bppPBGRA, premultiplied, premultiplied},
        {GUID_WICPixelFormat24bppBGR, {1, 2, 3, 0}, {1, 2, 3, 255}},
    };
    for (const auto& c : cases)
    {
        ComPtr<IWICBitmap> source = SolidBitmap(4, 3, c.fill, c.format);
        ComPtr<ID2D1Bitmap> bitmap;
        ASSERT_EQ(CreateD2DBitmapFromWicBitmap(canvas.Target(), source, &bitmap), S_OK);
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->GetPixelFormat().format, DXGI_FORMAT_B8G8R8A8_UNORM);
        EXPECT_EQ(bitmap->GetPixelFormat().alphaMode, D2D1_ALPHA_MODE_PREMULTIPLIED);
        EXPECT_EQ(bitmap->GetPixelSize().width, 4u);
        EXPECT_EQ(bitmap->GetPixelSize().height, 3u);
        const Pixels shown = canvas.Show(bitmap);
        // Opposite corners of the 4 x 3 image: the far one shows that the last column and the last
        // row arrived too.
        EXPECT_EQ(shown.At(0, 0), c.shown);
        EXPECT_EQ(shown.At(3, 2), c.shown);
        // Every reference the call took on the source is given back.
        bitmap.Reset();
        EXPECT_EQ(RefCount(source), 1u);
    }
    // Wine's DC render target reports 16384, as Windows does.
    EXPECT_EQ(g_maxBitmapSize, 16384u);
}

TEST(CreateD2DBitmapFromWicBitmap, ScalesToAWantedSizeUpOrDown)
{
    // As large as the biggest bitmap made below, so the last pixel of each one lands on the
    // canvas.
    Direct2DCanvas canvas(16, 16);
    const Bgra red = {0, 0, 255, 255};
    ComPtr<IWICBitmap> source = SolidBitmap(4, 8, red);
    // A wanted side of 0 keeps the source's own side, and the two sides are independent. From the
    // 4 x 8 source, {2, 0} gives 2 x 8 and {0, 2} gives 4 x 2, without regard to the aspect ratio.
    const struct
    {
        UINT32 width, height, madeWidth, madeHeight;
    } cases[] = {{16, 16, 16, 16}, {2, 0, 2, 8}, {0, 2, 4, 2}};
    for (const auto& c : cases)
    {
        ComPtr<ID2D1Bitmap> bitmap;
        ASSERT_EQ(CreateD2DBitmapFromWicBitmap(canvas.Target(), source, &bitmap, c.width, c.height), S_OK);
        EXPECT_EQ(bitmap->GetPixelSize().width, c.madeWidth);
        EXPECT_EQ(bitmap->GetPixelSize().height, c.madeHeight);
        EXPECT_EQ(canvas.Show(bitmap).At(c.madeWidth - 1, c.madeHeight - 1), red);
    }
}

// The result does not tell which way the pixels were read, so the test holds locks on the source
// and watches which calls are refused.
TEST(CreateD2DBitmapFromWicBitmap, ReadsAMemoryBitmapThroughItsLock)
{
    Direct2DCanvas canvas(2, 2);
    ComPtr<IWICBitmap> source = SolidBitmap(2, 2, {1, 2, 3, 4});
    // While the test holds a write lock, the read lock of the memory path is refused.
    WICRect all = {0, 0, 2, 2};
    ComPtr<IWICBitmapLock> held;
    ASSERT_EQ(source->Lock(&all, WICBitmapLockWrite, &held), S_OK);
    ComPtr<ID2D1Bitmap> bitmap;
    // The code of the refused lock comes back unchanged, and there is no silent change to another
    // way of reading.
    EXPECT_EQ(CreateD2DBitmapFromWicBitmap(canvas.Target(), source, &bitmap), WINCODEC_ERR_ALREADYLOCKED);
    EXPECT_FALSE(bitmap);
    // A format converter over the same bitmap is read with CopyPixels instead.
    held.Reset();
    ComPtr<IWICFormatConverter> converter;
    ASSERT_EQ(GetWICImagingFactory()->CreateFormatConverter(&converter), S_OK);
    ASSERT_EQ(converter->Initialize(source, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr,
                                    0, WICBitmapPaletteTypeCustom),
              S_OK);
    // A read lock can be shared with other readers, so the converter can still fetch its pixels
    // from the bitmap underneath.
    ASSERT_EQ(source->Lock(&all, WICBitmapLockRead, &held), S_OK);
    EXPECT_EQ(CreateD2DBitmapFromWicBitmap(canvas.Target(), converter, &bitmap), S_OK);
    EXPECT_TRUE(bitmap);
}

TEST(CreateD2DBitmapFromWicBitmap, AnEmptyOrUnreadableSourceHandsNothingOut)
{
    Direct2DCanvas canvas(2, 2);
    InstalledLogSink sink;
    // WIC makes a 0 x 0 memory bitmap, but refuses to lock it.
    ComPtr<IWICBitmap> empty;
    ASSERT_EQ(GetWICImagingFactory()->CreateBitmap(0, 0, GUID_WICPixelFormat32bppPBGRA,
                                                   WICBitmapCacheOnDemand, &empty),
              S_OK);
    // Used for both failing calls: the second null check builds on the first call having left it
    // empty.
    ComPtr<ID2D1Bitmap> bitmap;
    EXPECT_EQ(CreateD2DBitmapFromWicBitmap(canvas.Target(), empty, &bitmap), E_INVALIDARG);
    EXPECT_FALSE(bitmap);
    EXPECT_EQ(RefCount(empty), 1u);
    bool reported = false;
    // The text sought spells out the failing call word for word, so changing how that call is
    // written in the log breaks this check.
    for (const std::wstring& line : sink->Lines())
        reported |= line.find(L" : hr = bm->Lock(&r, WICBitmapLockRead, &lock) => ") != std::wstring::npos;
    EXPECT_TRUE(reported);

    // An uninitialised scaler cannot say its size: that code comes back.
    ComPtr<IWICBitmapScaler> scaler;
    ASSERT_EQ(GetWICImagingFactory()->CreateBitmapScaler(&scaler), S_OK);
    // Any failure code passes; only the null result and the untouched reference count are fixed.
    EXPECT_TRUE(FAILED(CreateD2DBitmapFromWicBitmap(canvas.Target(), scaler, &bitmap)));
    EXPECT_FALSE(bitmap);
    EXPECT_EQ(RefCount(scaler), 1u);
}
TEST(CreateD2DBitmapFromWicBitmap, HandsOverAMemoryBitmapInRowsOfItsOwnStride)
{
    // Three pixels a row in rows of 16 bytes: a pitch of width x 4 would shear the second row.
    const Bgra a = {1, 2, 3, 255}, b = {4, 5, 6, 255}, c = {7, 8, 9, 255};
    const Bgra d = {10, 11, 12, 255}, e = {13, 14, 15, 255}, f = {16, 17, 18, 255};
    const Bgra padding = {99, 99, 99, 99};
    // A row is 3 * 4 = 12 bytes of pixels and 4 of padding. Read with a pitch of 12, the second
    // row would begin at byte 12, on the padding, and show 99s where d belongs.
    const Bgra rows[2][4] = {{a, b, c, padding}, {d, e, f, padding}};
    ComPtr<IWICBitmap> source;
    // WIC asks for a non-const BYTE pointer, hence the two casts on constant data.
    ASSERT_EQ(GetWICImagingFactory()->CreateBitmapFromMemory(3, 2, GUID_WICPixelFormat32bppPBGRA, 16,
                                                             sizeof(rows),
                                                             reinterpret_cast<BYTE*>(const_cast<Bgra*>(&rows[0][0])),
                                                             &source),
              S_OK);
    WICRect all = {0, 0, 3, 2};
    ComPtr<IWICBitmapLock> lock;
    ASSERT_EQ(source->Lock(&all, WICBitmapLockRead, &lock), S_OK);
    UINT stride = 0;
    ASSERT_EQ(lock->GetStride(&stride), S_OK);
    // With packed rows of 12 bytes a wrong pitch could not show, so the test stops here instead of
    // passing without proof.
    ASSERT_EQ(stride, 16u) << "this WIC packs the rows of a memory bitmap";
    lock.Reset();

    Direct2DCanvas canvas(3, 2);
    ComPtr<ID2D1Bitmap> bitmap;
    ASSERT_EQ(CreateD2DBitmapFromWicBitmap(canvas.Target(), source, &bitmap), S_OK);
    const Pixels shown = canvas.Show(bitmap);
    const Bgra expected[2][3] = {{a, b, c}, {d, e, f}};
    for (UINT y = 0; y < 2; ++y)
        for (UINT x = 0; x < 3; ++x)
            EXPECT_EQ(shown.At(x, y), expected[y][x]) << x << ", " << y;
}

TEST(CreateD2DBitmapFromWicBitmap, AnImageTooLargeForTheAddressSpaceFailsWithOutOfMemory)
{
    // Clamped to 16384 x 16384, the damaged image needs a 1 GiB copy.
    ComPtr<IWICBitmapSource> damaged = DamagedHugeTif();
    ASSERT_TRUE(damaged);
    UINT width = 0, height = 0;
    ASSERT_EQ(damaged->GetSize(&width, &height), S_OK);
    // The file must still announce its huge size. With a small one there would be neither a clamp
    // nor a large copy to fail.
    ASSERT_EQ(width, 65535u);
    Direct2DCanvas canvas(1, 1);
    ComPtr<ID2D1Bitmap> bitmap;
    HRESULT hr = S_OK;
    {
        // The canvas is made before this object and the checks run after its block has ended, so
        // only the conversion has to work while it exists.
        AddressSpaceHeld held;
        hr = CreateD2DBitmapFromWicBitmap(canvas.Target(), damaged, &bitmap);
    }
    EXPECT_EQ(hr, E_OUTOFMEMORY);
    EXPECT_FALSE(bitmap);
}
} // namespace
