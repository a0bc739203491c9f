#include "core/Log.h"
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
    // Scheduling writes under HKLM, which takes administrator rights: a
    // standard user, or an administrator's filtered token under UAC, gets
    // nothing scheduled, and a reboot would then delete nothing. A file
    // scheduled and then declined goes at whatever start comes next.
    bool scheduled = false;
    for (const std::wstring& path : undeletedFiles)
    {
        if (MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT))
            scheduled = true;
        else
            Log(L"Cannot schedule %s for deletion at the next start (error %u)", path.c_str(), GetLastError());
    }
    return scheduled && AskForReboot();
}
