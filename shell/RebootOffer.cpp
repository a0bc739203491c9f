#include "core/Holders.h"
#include "resources/LocalizedStrings.h"
#include "resources/TifImages.h"
#include "shell/RebootOffer.h"
#include "ui/TaskDialog.h"

namespace
{
constexpr UINT kMainInstruction = 135;
constexpr UINT kContent = 10506;
constexpr INT32 kMainIcon = 142;
// SHTDN_REASON_FLAG_PLANNED | SHTDN_REASON_MAJOR_OTHER | SHTDN_REASON_MINOR_MAINTENANCE
constexpr DWORD kRebootReason = 0x80000001;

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

void RequestReboot()
{
    UniqueHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, token.Put()))
        return;
    TOKEN_PRIVILEGES shutdown = {};
    shutdown.PrivilegeCount = 1;
    shutdown.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &shutdown.Privileges[0].Luid);
    AdjustTokenPrivileges(token.Get(), FALSE, &shutdown, 0, nullptr, nullptr);
    // Succeeds also when the privilege was not granted: only the last error
    // (ERROR_NOT_ALL_ASSIGNED then) tells.
    if (GetLastError() == ERROR_SUCCESS)
        ExitWindowsEx(EWX_REBOOT, kRebootReason);
}
} // namespace

bool OfferReboot(const std::vector<std::wstring>& undeletedFiles)
{
    if (!AskForReboot())
        return false;
    // Windows deletes them at its next start.
    for (const std::wstring& path : undeletedFiles)
        MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    RequestReboot();
    return true;
}
