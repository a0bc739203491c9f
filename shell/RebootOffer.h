#pragma once
// The offer of a reboot when icon-cache files could not be deleted.
#include <string>
#include <vector>

// Schedules the files for deletion at the next start and, when at least one
// could be scheduled, asks the user whether to restart Windows. True on Yes:
// the caller has the reboot done when the work that runs now is over (an
// installer, at its end). No file scheduled (each is logged), No, or a dialog
// that failed answers false.
bool OfferReboot(const std::vector<std::wstring>& undeletedFiles);
