#pragma once
// The offer of a reboot when icon-cache files could not be deleted.
#include <string>
#include <vector>

// Asks the user whether to restart Windows now. On Yes, the files are
// scheduled for deletion at the next start, the reboot is requested and the
// answer is true: Explorer is not to be restarted, whether or not the reboot
// starts. No, or a dialog that failed, answers false.
bool OfferReboot(const std::vector<std::wstring>& undeletedFiles);
