#include "resources/TifImages.h"

#include <gtest/gtest.h>

#include "core/Holders.h"
#include "resources/GdiObjectHolder.h"
#include "resources/LoadFlags.h"
#include "resources/ThemeCatalogue.h"
#include "tests/core/TestLogSink.h"
#include "tests/resources/CompositionTestImages.h"

namespace
{
// Ids of the test program's own resources (CompositionTestProgram.rc).
constexpr INT32 kButtonId = 130;      // a 64 x 64 TIFF
constexpr INT32 kOtherButtonId = 119; // a 64 x 64 TIFF
constexpr INT32 kIconGroupId = 101;   // an icon group
constexpr INT32 kMissingId = 4242;    // no "TIF" and no icon anywhere

bool Logged(TestLogSink* sink, const std::wstring& step)
{
    for (const std::wstring& line : sink->Lines())
        if (line.find(L" : " + step + L" => ") != std::wstring::npos)
            return true;
    return false;
}

UINT WidthOf(IWICBitmapSource* image)
{
    UINT width = 0, height = 0;
    image->GetSize(&width, &height);
    EXPECT_EQ(width, height);
    return width;
}

// Each test starts from an empty cache and no theme, as a process does.
class TifImages : public testing::Test
{
protected:
    void SetUp() override { g_tifCache.clear(); }
    void TearDown() override
    {
        g_tifCache.clear();
        g_themeCatalogue.reset();
    }

    // A theme that covers kButtonId with a solid green image and lists
    // kOtherButtonId without one.
    void InstallTheme()
    {
        auto catalogue = std::make_unique<ThemeCatalogue>();
        catalogue->images.push_back({kOtherButtonId, L"", nullptr});
        catalogue->images.push_back(
            {kButtonId, L"green", m_themeImage});
        g_themeCatalogue = std::move(catalogue);
    }

    ComPtr<IWICBitmap> m_themeImage = SolidBitmap(8, 8, {0, 255, 0, 255}, GUID_WICPixelFormat32bppBGRA);
};

TEST_F(TifImages, DecodesEachKeyOnceAndSharesTheImage)
{
    ComPtr<IWICBitmapSource> first, second;
    ASSERT_EQ(LoadWICBitmapFromTIF(&first, kButtonId, 0, 0, GUID_WICPixelFormat32bppPBGRA), S_OK);
    ASSERT_EQ(LoadWICBitmapFromTIF(&second, kButtonId, 0, 0, GUID_WICPixelFormat32bppPBGRA), S_OK);
    EXPECT_EQ(first.Get(), second.Get());
    ASSERT_EQ(g_tifCache.size(), 1u);
    EXPECT_EQ(g_tifCache.begin()->second.Get(), first.Get());
    EXPECT_EQ(WidthOf(first), 64u);
    WICPixelFormatGUID format;
    first->GetPixelFormat(&format);
    EXPECT_TRUE(IsEqualGUID(format, GUID_WICPixelFormat32bppPBGRA));

    // As decoded: a key of its own.
    ComPtr<IWICBitmapSource> decoded;
    ASSERT_EQ(LoadWICBitmapFromTIF(&decoded, kButtonId, 0, 0, GUID_WICPixelFormatDontCare), S_OK);
    EXPECT_NE(decoded.Get(), first.Get());
    EXPECT_EQ(g_tifCache.size(), 2u);

    // Emptying the cache leaves each image with its holders' references only.
    g_tifCache.clear();
    EXPECT_EQ(RefCount(first), 2u);
}

TEST_F(TifImages, ScalesEachRequestOverOneCachedImage)
{
    ComPtr<IWICBitmapSource> first, second;
    ASSERT_EQ(LoadWICBitmapFromTIF(&first, kButtonId, 32, 32, GUID_WICPixelFormat32bppPBGRA), S_OK);
    ASSERT_EQ(LoadWICBitmapFromTIF(&second, kButtonId, 32, 32, GUID_WICPixelFormat32bppPBGRA), S_OK);
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_EQ(WidthOf(first), 32u);
    EXPECT_EQ(WidthOf(second), 32u);
    ComPtr<IWICBitmapScaler> scaler;
    EXPECT_EQ(first.As(scaler), S_OK);
    // One decode, kept unscaled under the sized key.
    ASSERT_EQ(g_tifCache.size(), 1u);
    const auto& [key, cached] = *g_tifCache.begin();
    EXPECT_EQ(key.sizeX, 32);
    EXPECT_EQ(key.sizeY, 32);
    EXPECT_EQ(WidthOf(cached), 64u);

    // With one size 0 nothing is scaled.
    ComPtr<IWICBitmapSource> unscaled;
    ASSERT_EQ(LoadWICBitmapFromTIF(&unscaled, kButtonId, 0, 48, GUID_WICPixelFormat32bppPBGRA), S_OK);
    EXPECT_EQ(WidthOf(unscaled), 64u);
    EXPECT_EQ(g_tifCache.size(), 2u);
}

TEST(TifCacheKey, OrdersByIdSizeAndGuidBytes)
{
    const GUID low = {0x00000001, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
    // The first byte in memory decides: 0x80 (of 0x...80) sorts above 0x01.
    const GUID high = {0x00000080, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
    const GUID firstByteLow = {0x7F000001, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
    EXPECT_TRUE((TifCacheKey{1, 50, 50, high} < TifCacheKey{2, 0, 0, low}));
    EXPECT_TRUE((TifCacheKey{1, -1, 50, high} < TifCacheKey{1, 0, 0, low}));
    EXPECT_TRUE((TifCacheKey{1, 0, 5, high} < TifCacheKey{1, 0, 6, low}));
    EXPECT_TRUE((TifCacheKey{1, 0, 0, low} < TifCacheKey{1, 0, 0, high}));
    EXPECT_TRUE((TifCacheKey{1, 0, 0, firstByteLow} < TifCacheKey{1, 0, 0, high}));
    EXPECT_FALSE((TifCacheKey{1, 0, 0, low} < TifCacheKey{1, 0, 0, low}));
}

TEST_F(TifImages, TakesTheThemesImageFirstAndNeverCachesIt)
{
    InstallTheme();
    ComPtr<IWICBitmapSource> themed;
    ASSERT_EQ(LoadWICBitmapFromTIF(&themed, kButtonId, 0, 0, GUID_WICPixelFormat32bppPBGRA), S_OK);
    EXPECT_EQ(WidthOf(themed), 8u);
    EXPECT_EQ(Pixels(themed).At(0, 0), (Bgra{0, 255, 0, 255}));
    EXPECT_TRUE(g_tifCache.empty());

    // As decoded, the theme's own image is handed out.
    ComPtr<IWICBitmapSource> asDecoded;
    ASSERT_EQ(LoadWICBitmapFromTIF(&asDecoded, kButtonId, 0, 0, GUID_WICPixelFormatDontCare), S_OK);
    EXPECT_EQ(asDecoded.Get(), m_themeImage);

    ComPtr<IWICBitmapSource> ignoringTheme;
    ASSERT_EQ(LoadWICBitmapFromTIF(&ignoringTheme, kButtonId, 0, 0, GUID_WICPixelFormat32bppPBGRA,
                                   WICD2D::LR_IGNORETHEME),
              S_OK);
    EXPECT_EQ(WidthOf(ignoringTheme), 64u);
    EXPECT_EQ(g_tifCache.size(), 1u);
}

TEST_F(TifImages, FallsBackFromTheThemeToTheResource)
{
    InstallTheme();
    // Listed without an image: the resource's image, with S_OK.
    ComPtr<IWICBitmapSource> image;
    ASSERT_EQ(LoadWICBitmapFromTIF(&image, kOtherButtonId, 0, 0, GUID_WICPixelFormat32bppPBGRA), S_OK);
    EXPECT_EQ(WidthOf(image), 64u);
    // Neither the theme nor any module has it.
    ComPtr<IWICBitmapSource> missing;
    EXPECT_EQ(LoadWICBitmapFromTIF(&missing, kMissingId, 0, 0, GUID_WICPixelFormat32bppPBGRA),
              HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
    EXPECT_FALSE(missing);
    g_themeCatalogue.reset();
    EXPECT_EQ(LoadWICBitmapFromTIF(&missing, kMissingId, 0, 0, GUID_WICPixelFormat32bppPBGRA), E_FAIL);
    EXPECT_FALSE(missing);
}

TEST_F(TifImages, RefusesResourcesThatAreNoUsableImage)
{
    const std::wstring decoder =
        L"hr = WICD2D::GetWICImagingFactory()->CreateDecoderFromStream(pStream, NULL, "
        L"WICDecodeMetadataCacheOnDemand, &ipDecoder)";
    const struct
    {
        INT32 id;
        std::wstring step;
    } cases[] = {
        {901, decoder},                                  // text, no image
        {902, decoder},                                  // a TIFF cut off before its directory
        {903, decoder},                                  // a TIFF header without a directory
        {904, L"hr = ipDecoder->GetFrame(0, &ipFrame)"}, // zero frames
    };
    for (const auto& c : cases)
    {
        InstalledLogSink sink;
        ComPtr<IWICBitmapSource> image;
        const HRESULT hr = LoadWICBitmapFromTIF(&image, c.id, 0, 0, GUID_WICPixelFormat32bppPBGRA);
        EXPECT_TRUE(FAILED(hr)) << c.id;
        EXPECT_FALSE(image) << c.id;
        EXPECT_EQ(Logged(sink.operator->(), c.step), ImagingTest::SystemHasText(hr))
            << c.id << " " << std::hex << hr;
    }
    EXPECT_TRUE(g_tifCache.empty());
}

SIZE IconSize(HICON icon)
{
    ICONINFO info = {};
    EXPECT_TRUE(GetIconInfo(icon, &info));
    WICD2D::GdiObjectHolder color(info.hbmColor), mask(info.hbmMask);
    BITMAP bitmap = {};
    GetObjectW(color.Get(), sizeof bitmap, &bitmap);
    return {bitmap.bmWidth, bitmap.bmHeight};
}

TEST_F(TifImages, MakesIconsFromIconGroupsOrElseTifImages)
{
    const struct
    {
        INT32 id, sizeX, sizeY;
        LONG width, height;
    } cases[] = {
        {kIconGroupId, 0, 0, 256, 256}, {kIconGroupId, 16, 16, 16, 16}, {kButtonId, 0, 0, 64, 64},
        {kButtonId, 32, 0, 32, 64},     {kButtonId, 24, 24, 24, 24},
    };
    for (const auto& c : cases)
    {
        UniqueHIcon icon(LoadIconResource(c.id, c.sizeX, c.sizeY));
        ASSERT_TRUE(icon) << c.id << " " << c.sizeX;
        const SIZE size = IconSize(icon.Get());
        EXPECT_EQ(size.cx, c.width) << c.id << " " << c.sizeX;
        EXPECT_EQ(size.cy, c.height) << c.id << " " << c.sizeX;
    }
    EXPECT_FALSE(LoadIconResource(kMissingId, 0, 0));
}

TEST_F(TifImages, SetsAndRemovesBothWindowIcons)
{
    UniqueHWnd window(CreateWindowExW(0, L"STATIC", L"icons", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr));
    ASSERT_TRUE(window);
    SetWindowIcons(window.Get(), kIconGroupId);
    const auto big = reinterpret_cast<HICON>(SendMessageW(window.Get(), WM_GETICON, ICON_BIG, 0));
    const auto small = reinterpret_cast<HICON>(SendMessageW(window.Get(), WM_GETICON, ICON_SMALL, 0));
    ASSERT_TRUE(big);
    ASSERT_TRUE(small);
    EXPECT_EQ(IconSize(big).cx, GetSystemMetrics(SM_CXICON));
    EXPECT_EQ(IconSize(small).cx, GetSystemMetrics(SM_CXSMICON));

    SetWindowIcons(window.Get(), 0);
    EXPECT_FALSE(SendMessageW(window.Get(), WM_GETICON, ICON_BIG, 0));
    EXPECT_FALSE(SendMessageW(window.Get(), WM_GETICON, ICON_SMALL, 0));
    // Both icons were destroyed.
    ICONINFO info;
    EXPECT_FALSE(GetIconInfo(big, &info));
    EXPECT_FALSE(GetIconInfo(small, &info));
}
} // namespace
