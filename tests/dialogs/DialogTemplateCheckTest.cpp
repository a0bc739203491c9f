#include "dialogs/DialogTemplateCheck.h"

#include "resources/ResourceLibrary.h"
#include "tests/dialogs/DialogTemplates.h"

#include <gtest/gtest.h>

namespace
{
// Every template fits its own bytes and no shorter run of them.
void ExpectFitsOnlyWhole(const void* data, size_t size, const char* what)
{
    EXPECT_TRUE(DialogTemplateFits(data, size)) << what;
    for (size_t shorter = 0; shorter < size; ++shorter)
        EXPECT_FALSE(DialogTemplateFits(data, shorter)) << what << " cut to " << shorter << " of " << size;
}
} // namespace

TEST(DialogTemplateCheck, ClassicTemplatesFitOnlyWhole)
{
    const DialogTemplate bare(L"Bare", {}, WS_POPUP);
    ExpectFitsOnlyWhole(bare.Get(), bare.Size(), "bare");
    const DialogTemplate full(L"Full", {{0x0080, nullptr, L"Press", 1, 0, 0, 1, 1, 10, 10},
                                        {0, L"SysLink", L"<a>link</a>", 2, 0, 0, 1, 20, 10, 10}});
    ExpectFitsOnlyWhole(full.Get(), full.Size(), "with a font and two controls");
}

TEST(DialogTemplateCheck, ExtendedTemplateOfTheResourceLibraryFits)
{
    LoadResourceLibrary();
    ASSERT_NE(g_resourceLibrary, nullptr);
    const HRSRC found = FindResourceExW(g_resourceLibrary, RT_DIALOG, MAKEINTRESOURCEW(10100), 0x0009);
    ASSERT_NE(found, nullptr);
    const void* data = LockedResource(g_resourceLibrary, found);
    const size_t size = SizeofResource(g_resourceLibrary, found);
    ASSERT_EQ(*static_cast<const DWORD*>(data), 0xFFFF0001u); // DLGTEMPLATEEX
    EXPECT_TRUE(DialogTemplateFits(data, size));
    // The last control's creation-data count ends the template.
    EXPECT_FALSE(DialogTemplateFits(data, size - 1));
    EXPECT_FALSE(DialogTemplateFits(data, 25));
    EXPECT_FALSE(DialogTemplateFits(nullptr, size));
}
