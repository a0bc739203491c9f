#pragma once
// The dialog framework's dialog, a window wrapper.
#include "ui/Controls.h"

class CDialog : public CWnd
{
};
