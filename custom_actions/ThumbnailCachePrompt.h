#pragma once
// The question at the product's removal: run Disk Cleanup, reset the icon
// cache, both, or neither. The caller has run InitLanguage; the calling
// thread must be in a COM apartment (the Windows 8.0 reset needs it). True
// when the user chose a reboot that finishes the cache work.
bool PromptClearThumbnailCache();
