#include "resources/LocalizedStrings.h"
#include "resources/TifImages.h"
#include "shell/RebootOffer.h"
#include "ui/TaskDialog.h"

namespace
{
constexpr UINT kMainInstruction = 135;
constexpr UINT kContent = 10506;
constexpr INT32 kMainIcon = 142;

bool AskForReboot()
{
    CTaskDialog dialog;
    dialog.SetMainIcon(LoadIconResource(kMainIcon, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)));
    const std::wstring& content = GetResourceString(kContent);
    const std::wstring& mainInstruction = GetResourceString(kMainInstruction);
    const TaskDialogResult answer = dialog.Show(nullptr, mainInstruction.c_str(), content.c_str(),
                                                TDCBF_YES_BUTTON | TDCBF_NO_BUTTON);
    return !answer.failed && answer.resultId == IDYES;
}
} // namespace

bool OfferReboot(const std::vector<std::wstring>& undeletedFiles)
{
    if (!AskForReboot())
        return false;
    // Windows deletes them at its next start.
    for (const std::wstring& path : undeletedFiles)
        MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    return true;
}
