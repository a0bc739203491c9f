#include "ui/Controls.h"

// The themed push-button drawing is not built yet: a wrapper has no device
// resources and leaves every custom-draw notification to the control.
HRESULT CWnd::CreateDeviceResources() { return E_NOTIMPL; }

BOOL CWnd::OnCustomDraw(NMCUSTOMDRAW*, LRESULT*) { return FALSE; }
