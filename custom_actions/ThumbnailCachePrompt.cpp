#include "custom_actions/ThumbnailCachePrompt.h"

#include "resources/LocalizedStrings.h"
#include "resources/TifImages.h"
#include "shell/ShellCacheReset.h"
#include "ui/TaskDialog.h"

namespace
{
constexpr int kDiskCleanup = 10507;
constexpr int kIconCache = 10508;
constexpr int kBoth = 10509;
// The four answers in their order: caption (the string of the result id) and "TIF" image.
constexpr struct
{
    int resultId;
    UINT imageId;
} kAnswers[] = {{kDiskCleanup, 135}, {kIconCache, 225}, {kBoth, 130}, {IDNO, 136}};
constexpr UINT kInstruction = 10505;
constexpr INT32 kMainIcon = 214;
// The shell's own work ends before the view is refreshed once more.
constexpr DWORD kPauseMilliseconds = 2000;
} // namespace

bool PromptClearThumbnailCache()
{
    CTaskDialog prompt;
    for (const auto& answer : kAnswers)
        prompt.AddButton(answer.resultId, answer.imageId);
    prompt.SetMainIcon(LoadIconResource(kMainIcon, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)));
    prompt.m_config.dwFlags |= TDF_USE_COMMAND_LINKS_NO_ICON;
    const std::wstring& instruction = GetResourceString(kInstruction);
    const int choice = prompt.Show(nullptr, instruction.c_str(), nullptr, 0).resultId;
    // IDCANCEL: the dialog could not be shown.
    if (choice == IDCANCEL || choice == IDNO)
        return false;
    const bool reboot =
        ClearThumbnailCache(choice == kDiskCleanup || choice == kBoth, choice == kIconCache || choice == kBoth);
    Sleep(kPauseMilliseconds);
    RefreshShellView();
    return reboot;
}
