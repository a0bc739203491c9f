#include "resources/Overlay.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "resources/LoadFlags.h"
#include "tests/core/TestLogSink.h"
#include "tests/resources/CompositionTestImages.h"

namespace
{
constexpr Bgra kRed = {0, 0, 255, 255};
constexpr Bgra kGreen = {0, 255, 0, 255};
constexpr Bgra kBlue = {255, 0, 0, 255};

// No "TIF" resource of this id exists anywhere.
constexpr UINT32 kMissingId = 4242;

struct Square
{
    float left, top, side;
};

Square PlacementOf(OverlayPosition position, float scale)
{
    Square square = {-1, -1, 0};
    float height = 0;
    GetOverlayPlacement(position, scale, &square.left, &square.top, &square.side, &height);
    EXPECT_EQ(height, square.side);
    return square;
}

TEST(GetOverlayPlacement, PlacesSquaresAtTheNineAnchors)
{
    for (INT32 position = 0; position <= 8; ++position)
    {
        const Square whole = PlacementOf(static_cast<OverlayPosition>(position), 1.0f);
        EXPECT_EQ(whole.left, 0) << position;
        EXPECT_EQ(whole.top, 0) << position;
        EXPECT_EQ(whole.side, 256) << position;
    }
    const struct
    {
        OverlayPosition position;
        float scale;
        Square square;
    } cases[] = {
        {OverlayCentre, 0.5f, {64, 64, 128}},       {OverlayBottomRight, 0.25f, {192, 192, 64}},
        {OverlayTopCentre, 0.375f, {80, 0, 96}},    {OverlayLeftCentre, 0.25f, {0, 96, 64}},
        {OverlayTopLeft, 0.25f, {0, 0, 64}},        {OverlayTopRight, 0.25f, {192, 0, 64}},
        {OverlayRightCentre, 0.25f, {192, 96, 64}}, {OverlayBottomCentre, 0.25f, {96, 192, 64}},
        {OverlayBottomLeft, 0.25f, {0, 192, 64}},
    };
    for (const auto& c : cases)
    {
        const Square square = PlacementOf(c.position, c.scale);
        EXPECT_EQ(square.left, c.square.left) << c.position;
        EXPECT_EQ(square.top, c.square.top) << c.position;
        EXPECT_EQ(square.side, c.square.side) << c.position;
    }
    // Outside 0 to 8 only the side is set.
    const Square outside = PlacementOf(static_cast<OverlayPosition>(9), 0.5f);
    EXPECT_EQ(outside.left, -1);
    EXPECT_EQ(outside.top, -1);
    EXPECT_EQ(outside.side, 128);
}

TEST(OverlayRecord, EveryCopyHoldsItsOwnReference)
{
    ComPtr<IWICBitmap> image = SolidBitmap(1, 1, kRed);
    {
        OverlayRecord record;
        record.overlayBitmap = image;
        EXPECT_EQ(RefCount(image), 2u);
        {
            const OverlayRecord copy = record;
            EXPECT_EQ(RefCount(image), 3u);
        }
        EXPECT_EQ(RefCount(image), 2u);
    }
    EXPECT_EQ(RefCount(image), 1u);
}

class OverlayComposition : public testing::Test
{
protected:
    // The composite of base and record, checked to be 256 x 256.
    Pixels Compose(IWICBitmapSource* base, const OverlayRecord& record)
    {
        ComPtr<IWICBitmapSource> result;
        EXPECT_EQ(OverlayBitmap(m_direct2D.Factory(), record, base, WICD2D::LR_BITMAP_FLAGS, 0, 0, &result),
                  S_OK);
        EXPECT_TRUE(result);
        Pixels pixels(result);
        EXPECT_EQ(pixels.Width(), 256u);
        EXPECT_EQ(pixels.Height(), 256u);
        return pixels;
    }

    Direct2DCanvas m_direct2D{1, 1};
};

// Whether two pixels differ by at most one in each byte (rounding of blends).
bool Near(Bgra a, Bgra b)
{
    return std::abs(a.b - b.b) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.r - b.r) <= 1 &&
           std::abs(a.a - b.a) <= 1;
}

TEST_F(OverlayComposition, PutsTheBaseInItsSquareOnTransparentBlack)
{
    // A non-square base is stretched to its square.
    ComPtr<IWICBitmap> base = SolidBitmap(16, 4, kRed);
    for (INT32 position = 0; position <= 8; ++position)
    {
        OverlayRecord record;
        record.basePosition = static_cast<OverlayPosition>(position);
        record.baseScale = 0.25f;
        const Square square = PlacementOf(record.basePosition, 0.25f);
        const UINT left = UINT(square.left), top = UINT(square.top), right = left + 64, bottom = top + 64;
        const Pixels pixels = Compose(base, record);
        EXPECT_EQ(pixels.At(left, top), kRed) << position;
        EXPECT_EQ(pixels.At(right - 1, bottom - 1), kRed) << position;
        if (left > 0)
        {
            EXPECT_EQ(pixels.At(left - 1, top), kTransparent) << position;
        }
        if (bottom < 256)
        {
            EXPECT_EQ(pixels.At(left, bottom), kTransparent) << position;
        }
        EXPECT_EQ(pixels.At(left == 0 ? 255 : 0, top == 0 ? 255 : 0), kTransparent) << position;
    }
}

TEST_F(OverlayComposition, DrawsTheOverlayAtItsOpacityOverAnOpaqueBase)
{
    ComPtr<IWICBitmap> base = SolidBitmap(8, 8, kBlue);
    OverlayRecord record;
    record.overlayBitmap = SolidBitmap(4, 4, kGreen);
    record.overlayPosition = OverlayBottomRight;
    record.overlayScale = 0.25f;
    record.opacity = 0.5f;
    const Pixels pixels = Compose(base, record);
    // The base is drawn at full opacity over the whole canvas.
    EXPECT_EQ(pixels.At(0, 0), kBlue);
    EXPECT_EQ(pixels.At(191, 191), kBlue);
    // Half of the green over the blue, in (192, 192, 256, 256).
    const Bgra half = {128, 128, 0, 255};
    EXPECT_TRUE(Near(pixels.At(192, 192), half)) << testing::PrintToString(pixels.At(192, 192));
    EXPECT_TRUE(Near(pixels.At(255, 255), half)) << testing::PrintToString(pixels.At(255, 255));
}

TEST_F(OverlayComposition, TurnsTheOverlayAboutItsOwnCentre)
{
    // Left half red, right half green; the base is left out of the picture (scale 0).
    ComPtr<IWICBitmap> base = SolidBitmap(1, 1, kTransparent);
    OverlayRecord record;
    record.baseScale = 0;
    record.overlayBitmap = SplitBitmap(2, 2, kRed, kGreen);
    record.overlayPosition = OverlayTopLeft;
    record.overlayScale = 0.5f;

    const Pixels upright = Compose(base, record);
    EXPECT_EQ(upright.At(8, 64), kRed);
    EXPECT_EQ(upright.At(120, 64), kGreen);
    EXPECT_EQ(upright.At(200, 64), kTransparent);

    // A quarter turn clockwise: the left half goes to the top, the right half to the bottom.
    record.rotation = 90;
    const Pixels turned = Compose(base, record);
    EXPECT_EQ(turned.At(64, 8), kRed);
    EXPECT_EQ(turned.At(64, 120), kGreen);
    EXPECT_EQ(turned.At(200, 64), kTransparent);

    // An eighth turn: the square's corners leave it, the corner next to the canvas's is bare.
    record.rotation = 45;
    const Pixels diamond = Compose(base, record);
    EXPECT_EQ(diamond.At(4, 4), kTransparent);
    EXPECT_NE(diamond.At(64, 64), kTransparent);
    EXPECT_NE(diamond.At(64, 2), kTransparent);
}

TEST_F(OverlayComposition, TurnsAnOverlayAtTheCentreAboutItsOwnCentre)
{
    // Away from the top left, turning and moving do not commute: the square
    // (96, 96, 160, 160) must be turned about its own centre, then stay there.
    ComPtr<IWICBitmap> base = SolidBitmap(1, 1, kTransparent);
    OverlayRecord record;
    record.baseScale = 0;
    record.overlayBitmap = SplitBitmap(2, 2, kRed, kGreen);
    record.overlayPosition = OverlayCentre;
    record.overlayScale = 0.25f;
    record.rotation = 90;
    const Pixels turned = Compose(base, record);
    // A quarter turn clockwise: the left half at the top, the right half at the bottom.
    EXPECT_EQ(turned.At(128, 100), kRed);
    EXPECT_EQ(turned.At(100, 104), kRed);
    EXPECT_EQ(turned.At(128, 156), kGreen);
    EXPECT_EQ(turned.At(156, 152), kGreen);
    EXPECT_EQ(turned.At(92, 128), kTransparent);
    EXPECT_EQ(turned.At(128, 164), kTransparent);
}

TEST_F(OverlayComposition, ARecordWithoutOverlayGivesTheBaseAlone)
{
    ComPtr<IWICBitmap> base = SolidBitmap(2, 2, kRed);
    OverlayRecord record;
    record.baseScale = 0.5f;
    const Pixels pixels = Compose(base, record);
    EXPECT_EQ(pixels.At(63, 63), kTransparent);
    EXPECT_EQ(pixels.At(64, 64), kRed);
    EXPECT_EQ(pixels.At(191, 191), kRed);
    EXPECT_EQ(pixels.At(192, 192), kTransparent);
}

TEST_F(OverlayComposition, AnOverlayBitmapWinsOverTheResourceId)
{
    ComPtr<IWICBitmap> base = SolidBitmap(2, 2, kBlue);
    OverlayRecord record;
    record.overlayResourceID = kMissingId;
    record.overlayBitmap = SolidBitmap(2, 2, kGreen);
    record.overlayScale = 0.25f;
    const Pixels pixels = Compose(base, record);
    EXPECT_EQ(pixels.At(128, 128), kGreen);
    EXPECT_EQ(pixels.At(0, 0), kBlue);
}

TEST_F(OverlayComposition, AMissingOverlayResourceFailsAndHandsNothingOut)
{
    ComPtr<IWICBitmap> base = SolidBitmap(2, 2, kBlue);
    OverlayRecord record;
    record.overlayResourceID = kMissingId;
    InstalledLogSink sink;
    ComPtr<IWICBitmapSource> result;
    EXPECT_EQ(OverlayBitmap(m_direct2D.Factory(), record, base, WICD2D::LR_BITMAP_FLAGS, 0, 0, &result),
              E_FAIL);
    EXPECT_FALSE(result);
    EXPECT_EQ(RefCount(base), 1u);
    bool reported = false;
    for (const std::wstring& line : sink->Lines())
        reported |= line.find(L" : hr = InitOverlay(options, &overlayBitmap) => ") != std::wstring::npos;
    EXPECT_TRUE(reported);
}

TEST_F(OverlayComposition, AnEmptyBaseIsLeftOut)
{
    ComPtr<IWICBitmap> empty;
    ASSERT_EQ(WICD2D::GetWICImagingFactory()->CreateBitmap(0, 0, GUID_WICPixelFormat32bppPBGRA,
                                                           WICBitmapCacheOnDemand, &empty),
              S_OK);
    OverlayRecord record;
    record.overlayBitmap = SolidBitmap(2, 2, kGreen);
    record.overlayScale = 0.25f;
    const Pixels pixels = Compose(empty, record);
    EXPECT_EQ(pixels.At(0, 0), kTransparent);
    EXPECT_EQ(pixels.At(128, 128), kGreen);
}

TEST_F(OverlayComposition, ABaseBeyondTheDirect2DMaximumIsLeftOut)
{
    // A lazy scaler of a million pixels' width: clamped to 16384 x 0, it cannot be made.
    ComPtr<IWICBitmapScaler> huge;
    ASSERT_EQ(WICD2D::GetWICImagingFactory()->CreateBitmapScaler(&huge), S_OK);
    ASSERT_EQ(
        huge->Initialize(SolidBitmap(1, 1, kBlue), 1000000, 1, WICBitmapInterpolationModeNearestNeighbor),
        S_OK);
    OverlayRecord record;
    record.overlayBitmap = SolidBitmap(2, 2, kGreen);
    record.overlayScale = 0.25f;
    InstalledLogSink sink;
    const Pixels pixels = Compose(huge, record);
    EXPECT_EQ(pixels.At(0, 0), kTransparent);
    EXPECT_EQ(pixels.At(128, 128), kGreen);
    bool reported = false;
    for (const std::wstring& line : sink->Lines())
        reported |= line.find(L" : hr = WICD2D::CreateD2DBitmapFromWicBitmap(renderTarget, sourceBitmap, "
                              L"&bitmap) => ") != std::wstring::npos;
    EXPECT_TRUE(reported);
}

TEST_F(OverlayComposition, ADamagedOverlayTooLargeForTheAddressSpaceIsLeftOut)
{
    ComPtr<IWICBitmap> base = SolidBitmap(2, 2, kBlue);
    OverlayRecord record;
    record.overlayBitmap = DamagedHugeTif();
    ASSERT_TRUE(record.overlayBitmap);
    record.overlayScale = 0.25f;
    InstalledLogSink sink;
    ComPtr<IWICBitmapSource> result;
    HRESULT hr = E_FAIL;
    {
        // Room for the drawing itself, none for the overlay's 1 GiB copy.
        AddressSpaceHeld held(SIZE_T{512} << 20);
        hr = OverlayBitmap(m_direct2D.Factory(), record, base, WICD2D::LR_BITMAP_FLAGS, 0, 0, &result);
    }
    ASSERT_EQ(hr, S_OK);
    const Pixels pixels(result);
    EXPECT_EQ(pixels.At(128, 128), kBlue);
    bool reported = false;
    for (const std::wstring& line : sink->Lines())
        reported |= line.find(L" : hr = WICD2D::CreateD2DBitmapFromWicBitmap(renderTarget, overlayBitmap, "
                              L"&bitmap) => ") != std::wstring::npos &&
                    line.find(L"0x8007000e") != std::wstring::npos;
    EXPECT_TRUE(reported);
}

TEST_F(OverlayComposition, TheCompositeComesBackAtTheWantedSize)
{
    ComPtr<IWICBitmap> base = SolidBitmap(32, 32, kRed);
    const struct
    {
        UINT32 width, height, madeWidth, madeHeight;
    } cases[] = {{0, 0, 256, 256}, {32, 32, 32, 32}, {48, 0, 48, 256}, {512, 512, 512, 512}};
    for (const auto& c : cases)
    {
        ComPtr<IWICBitmapSource> result;
        ASSERT_EQ(OverlayBitmap(m_direct2D.Factory(), OverlayRecord{}, base, WICD2D::LR_BITMAP_FLAGS, c.width,
                                c.height, &result),
                  S_OK);
        UINT width = 0, height = 0;
        result->GetSize(&width, &height);
        EXPECT_EQ(width, c.madeWidth);
        EXPECT_EQ(height, c.madeHeight);
        EXPECT_EQ(Pixels(result).At(c.madeWidth / 2, c.madeHeight / 2), kRed);
    }
}

TEST_F(OverlayComposition, DrawsOnASuppliedCanvasOnlyWhenItIsAMemoryBitmap)
{
    ComPtr<IWICBitmapSource> canvas = SolidBitmap(256, 256, kBlue);
    IWICBitmapSource* const supplied = canvas;
    OverlayRecord record;
    record.baseScale = 0.25f;
    ASSERT_EQ(CreateOverlayBitmap(m_direct2D.Factory(), record, SolidBitmap(1, 1, kRed), nullptr, 256, 256,
                                  canvas.GetAddressOf()),
              S_OK);
    EXPECT_EQ(canvas.Get(), supplied);
    EXPECT_EQ(RefCount(canvas), 1u);
    const Pixels pixels(canvas);
    EXPECT_EQ(pixels.At(128, 128), kRed);
    EXPECT_EQ(pixels.At(0, 0), kTransparent);

    // A format converter is no memory bitmap: the canvas stays as it was, nothing is drawn.
    ComPtr<IWICFormatConverter> converter;
    ASSERT_EQ(WICD2D::GetWICImagingFactory()->CreateFormatConverter(&converter), S_OK);
    ASSERT_EQ(converter->Initialize(SolidBitmap(2, 2, kBlue), GUID_WICPixelFormat32bppPBGRA,
                                    WICBitmapDitherTypeNone, nullptr, 0, WICBitmapPaletteTypeCustom),
              S_OK);
    ComPtr<IWICBitmapSource> notACanvas = converter;
    EXPECT_EQ(CreateOverlayBitmap(m_direct2D.Factory(), record, SolidBitmap(1, 1, kRed), nullptr, 256, 256,
                                  notACanvas.GetAddressOf()),
              E_NOINTERFACE);
    EXPECT_EQ(notACanvas.Get(), static_cast<IWICBitmapSource*>(converter.Get()));
}
} // namespace
