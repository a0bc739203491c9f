#include "custom_actions/Actions.h"

#include "core/ComApartment.h"
#include "core/Module.h"
#include "core/WindowsBoundary.h"
#include "custom_actions/GhostscriptRemoval.h"
#include "custom_actions/InitLanguage.h"
#include "resources/LocalizedStrings.h"
#include "ui/TaskDialog.h"

namespace
{
constexpr UINT kQuestionStringId = 10510;
constexpr UINT kExplanationStringId = 10511;
constexpr UINT kYesImageId = 130;
constexpr UINT kNoImageId = 136;
// The question's icon is the library's own.
constexpr WORD kQuestionIconId = 102;

// Asks whether Ghostscript is to be removed, in the product's UI language,
// without an owner window and whatever the installer's UI level.
bool UserWantsGhostscriptRemoved()
{
    CTaskDialog question;
    question.AddButton(IDYES, kYesImageId);
    question.AddButton(IDNO, kNoImageId);
    question.SetMainIcon(static_cast<HICON>(LoadImageW(g_hModule, MAKEINTRESOURCEW(kQuestionIconId), IMAGE_ICON,
                                                       GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                                                       LR_CREATEDIBSECTION)));
    const std::wstring& content = GetResourceString(kExplanationStringId);
    const std::wstring& instruction = GetResourceString(kQuestionStringId);
    return question.Show(nullptr, instruction.c_str(), content.c_str(), TDCBF_YES_BUTTON | TDCBF_NO_BUTTON)
               .resultId == IDYES;
}
} // namespace

extern "C" UINT __stdcall UninstallGhostscript(MSIHANDLE)
{
    return CatchAtBoundary(L"UninstallGhostscript", 0u,
                           []
                           {
                               // The question's images come through WIC.
                               const ComApartment apartment;
                               InitLanguage();
                               if (UserWantsGhostscriptRemoved())
                                   RemoveGhostscriptVersions();
                               return 0u;
                           });
}
