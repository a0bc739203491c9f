#include "resources/ThemeCatalogue.h"

#include "core/Holders.h"
#include "core/InitOrder.h"
#include "core/WindowsBoundary.h"
#include "resources/DataFileModule.h"
#include "resources/ImagingFactory.h"
#include "resources/ResourceLibrary.h"

#include <shlwapi.h>

#include <algorithm>
#include <cstring>

std::unique_ptr<ThemeCatalogue> g_themeCatalogue GLINT_INIT_ORDER(INIT_ORDER_THEME_CATALOGUE);

namespace
{
const wchar_t kImageType[] = L"TIF";
const wchar_t kPathType[] = L"PATH";

// The first frame of the theme's "TIF" image of the id, decoded from a
// stream of its own, so that it outlives the module; null when any step fails.
ComPtr<IWICBitmapSource> DecodeThemeImage(HMODULE theme, const wchar_t* name)
{
    const HRSRC resource = FindResourceW(theme, name, kImageType);
    const BYTE* bytes = resource ? LockedResource(theme, resource) : nullptr;
    if (!bytes)
        return nullptr;
    const ComPtr<IStream> stream =
        ComPtr<IStream>::Attach(SHCreateMemStream(bytes, SizeofResource(theme, resource)));
    if (!stream)
        return nullptr;
    ComPtr<IWICBitmapDecoder> decoder;
    if (FAILED(WICD2D::GetWICImagingFactory()->CreateDecoderFromStream(
            stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.Put())))
        return nullptr;
    UINT frameCount = 0;
    if (FAILED(decoder->GetFrameCount(&frameCount)))
        return nullptr;
    ComPtr<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(0, frame.Put())))
        return nullptr;
    ComPtr<IWICBitmapSource> image;
    if (FAILED(frame.As(image)))
        return nullptr;
    return image;
}

} // namespace

BOOL CALLBACK EnumThemeResourceProc(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR parameter)
{
    return CatchAtBoundary(L"EnumThemeResourceProc", TRUE, [&]
    {
        const auto* enumeration = reinterpret_cast<const ThemeEnumeration*>(parameter);
        if (IS_INTRESOURCE(name))
        {
            const auto id = static_cast<int32_t>(reinterpret_cast<ULONG_PTR>(name));
            if (id >= enumeration->low && id < enumeration->high)
                enumeration->catalogue->images.push_back(ThemeImage{id, {}, nullptr});
        }
        return TRUE;
    });
}

std::unique_ptr<ThemeCatalogue> LoadThemeCatalogue(const wchar_t* path)
{
    auto catalogue = std::make_unique<ThemeCatalogue>();
    LoadResourceLibrary();
    ThemeEnumeration enumeration{catalogue.get(), kFirstThemeId, kThemeIdEnd};
    EnumResourceNamesW(g_resourceLibrary, kImageType, EnumThemeResourceProc,
                       reinterpret_cast<LONG_PTR>(&enumeration));
    std::stable_sort(catalogue->images.begin(), catalogue->images.end(),
                     [](const ThemeImage& a, const ThemeImage& b) { return a.resourceID < b.resourceID; });

    if (!path || !*path)
        return catalogue;
    const UniqueHModule theme(LoadLibraryAsDataFile(path));
    if (!theme)
        return catalogue;

    int textsFound = 0;
    int imagesFound = 0;
    for (ThemeImage& entry : catalogue->images)
    {
        const wchar_t* name = MAKEINTRESOURCEW(entry.resourceID);
        const HRSRC text = FindResourceW(theme.Get(), name, kPathType);
        if (!text)
            continue;
        ++textsFound;
        const BYTE* textBytes = LockedResource(theme.Get(), text);
        if (!textBytes)
            continue;
        // An odd last byte is no character.
        entry.pathText.assign(SizeofResource(theme.Get(), text) / sizeof(wchar_t), L'\0');
        std::memcpy(entry.pathText.data(), textBytes, entry.pathText.size() * sizeof(wchar_t));
        entry.bitmap = DecodeThemeImage(theme.Get(), name);
        if (entry.bitmap)
            ++imagesFound;
    }
    catalogue->themePath = path;

    // All or nothing: a theme with one unusable image is refused whole.
    if (textsFound != imagesFound)
        return nullptr;
    return catalogue;
}
