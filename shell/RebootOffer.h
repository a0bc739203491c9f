#pragma once
// The offer of a reboot when icon-cache files could not be deleted.
#include <string>
#include <vector>

// Asks the user whether to restart Windows. On Yes, the files are scheduled
// for deletion at the next start and the answer is true: the caller has the
// reboot done when the work that runs now is over (an installer, at its end).
// No, or a dialog that failed, answers false.
bool OfferReboot(const std::vector<std::wstring>& undeletedFiles);
