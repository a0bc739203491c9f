#include "tests/resources/ResourceTestSupport.h"

#include "resources/ResourceLibrary.h"
#include "resources/ThemeCatalogue.h"

#include <gtest/gtest.h>

namespace
{
// The "TIF" ids of the resource library in the themable range.
const std::vector<int32_t> kLibraryImageIds = {119, 130, 135, 136, 140, 225};

std::vector<int32_t> Ids(const ThemeCatalogue& catalogue)
{
    std::vector<int32_t> ids;
    for (const ThemeImage& image : catalogue.images)
        ids.push_back(image.resourceID);
    return ids;
}

std::vector<int32_t> IdsWithImages(const ThemeCatalogue& catalogue)
{
    std::vector<int32_t> ids;
    for (const ThemeImage& image : catalogue.images)
        if (image.bitmap)
            ids.push_back(image.resourceID);
    return ids;
}

const ThemeImage& Entry(const ThemeCatalogue& catalogue, int32_t id)
{
    for (const ThemeImage& image : catalogue.images)
        if (image.resourceID == id)
            return image;
    throw std::out_of_range("no entry");
}
} // namespace

TEST(ThemeCatalogue, CompleteThemeGivesItsImageForItsIdOnly)
{
    const std::wstring path = FixturePath(L"ThemeComplete.dll");
    const std::unique_ptr<ThemeCatalogue> catalogue = LoadThemeCatalogue(path.c_str());
    ASSERT_NE(catalogue, nullptr);
    EXPECT_EQ(catalogue->themePath, path);
    EXPECT_EQ(Ids(*catalogue), kLibraryImageIds);
    // "TIF" 140 of the theme has no "PATH": not used.
    EXPECT_EQ(IdsWithImages(*catalogue), std::vector<int32_t>{130});
    const ThemeImage& image = Entry(*catalogue, 130);
    EXPECT_EQ(image.pathText, L"Buttons\\Yes");
    UINT width = 0, height = 0;
    ASSERT_TRUE(SUCCEEDED(image.bitmap->GetSize(&width, &height)));
    EXPECT_EQ(width, 24u); // the theme's image, not the library's 64 x 64 one
    EXPECT_EQ(height, 24u);
}

TEST(ThemeCatalogue, ThemeWithAPathButNoImageIsRefusedWhole)
{
    EXPECT_EQ(LoadThemeCatalogue(FixturePath(L"ThemePathOnly.dll").c_str()), nullptr);
}

TEST(ThemeCatalogue, OneBytePathGivesAnEmptyTextAndStillCounts)
{
    const std::unique_ptr<ThemeCatalogue> catalogue =
        LoadThemeCatalogue(FixturePath(L"ThemeOneBytePath.dll").c_str());
    ASSERT_NE(catalogue, nullptr);
    EXPECT_EQ(Entry(*catalogue, 130).pathText, L"");
    EXPECT_EQ(IdsWithImages(*catalogue), std::vector<int32_t>{130});
}

TEST(ThemeCatalogue, NoThemeOrOneThatCannotBeLoadedGivesEveryIdWithoutImages)
{
    const std::wstring nowhere = FixturePath(L"NoSuchTheme.dll");
    for (const wchar_t* path : {static_cast<const wchar_t*>(nullptr), L"", nowhere.c_str()})
    {
        const std::unique_ptr<ThemeCatalogue> catalogue = LoadThemeCatalogue(path);
        ASSERT_NE(catalogue, nullptr);
        EXPECT_EQ(catalogue->themePath, L"");
        EXPECT_EQ(Ids(*catalogue), kLibraryImageIds);
        EXPECT_TRUE(IdsWithImages(*catalogue).empty());
    }
}

TEST(ThemeCatalogue, EnumerationTakesIntegerIdsFrom103To1102)
{
    ThemeCatalogue catalogue;
    ThemeEnumeration enumeration{&catalogue, kFirstThemeId, kThemeIdEnd};
    wchar_t named[] = L"NAMED";
    for (const ULONG_PTR id : {102, 103, 1102, 1103})
        EXPECT_TRUE(EnumThemeResourceProc(nullptr, L"TIF", reinterpret_cast<LPWSTR>(id),
                                          reinterpret_cast<LONG_PTR>(&enumeration)));
    EXPECT_TRUE(EnumThemeResourceProc(nullptr, L"TIF", named, reinterpret_cast<LONG_PTR>(&enumeration)));
    EXPECT_EQ(Ids(catalogue), (std::vector<int32_t>{103, 1102}));
}
