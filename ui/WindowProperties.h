#pragma once
// The names of the window properties that the toolkit and the dialogs keep on
// their windows. Each is an array of its own, so its address is unique: a
// wrapper finds the change handlers of a property by that address, not by the
// text, so every user passes these constants and never a copy of their text.
#include <windows.h>

inline constexpr wchar_t kPropWICBitmap[] = L"WICBitmap";                 // IWICBitmapSource, one reference held
inline constexpr wchar_t kPropUpdateButtonImage[] = L"UpdateButtonImage"; // UpdateButtonImageFunction
inline constexpr wchar_t kPropModifiedDefault[] = L"ModifiedDefault";
inline constexpr wchar_t kPropCheck[] = L"Check";
inline constexpr wchar_t kPropImageList[] = L"ImageList"; // HIMAGELIST owned by the control
inline constexpr wchar_t kPropTooltipStates[] = L"TooltipStates";
inline constexpr wchar_t kPropIndeterminate[] = L"Indeterminate";
inline constexpr wchar_t kPropHelpType[] = L"HelpType";
inline constexpr wchar_t kPropResourceID[] = L"ResourceID"; // "TIF" id of the control's base image
inline constexpr wchar_t kPropShield[] = L"Shield";
inline constexpr wchar_t kPropTooltipForce[] = L"TooltipForce";
inline constexpr wchar_t kPropFont[] = L"Font"; // HFONT deleted at WM_DESTROY
inline constexpr wchar_t kPropOverlay0[] = L"Overlay0"; // task-memory OverlayRecord copies
inline constexpr wchar_t kPropOverlay1[] = L"Overlay1";
inline constexpr wchar_t kPropOverlay2[] = L"Overlay2";
inline constexpr wchar_t kPropOverlay3[] = L"Overlay3";
inline constexpr wchar_t kPropFontRestore[] = L"FontRestore"; // HFONT put back at WM_DESTROY
inline constexpr wchar_t kPropModified[] = L"Modified";
inline constexpr wchar_t kPropValue[] = L"Value";
inline constexpr wchar_t kPropHelpID[] = L"HelpID";
inline constexpr wchar_t kPropSound[] = L"Sound";
inline constexpr wchar_t kPropCWnd[] = L"CWnd"; // the wrapper; on a task dialog its CTaskDialog
inline constexpr wchar_t kPropToolTip[] = L"ToolTip";
// On a task dialog's window: the procedure that the dialog's subclassing replaced.
inline constexpr wchar_t kPropGPdefWndProc[] = L"GPdefWndProc";

// The overlay properties by number, "Overlay0" first.
inline constexpr const wchar_t* kPropOverlays[4] = {kPropOverlay0, kPropOverlay1, kPropOverlay2, kPropOverlay3};
