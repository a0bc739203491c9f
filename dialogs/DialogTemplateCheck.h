#pragma once
// Whether a dialog template (DLGTEMPLATE or DLGTEMPLATEEX) lies whole within
// its bytes: every field that the dialog manager reads, its strings, font and
// controls with their creation data, ends before size. A template resource
// that does not is refused rather than read past its end.
#include <cstddef>

bool DialogTemplateFits(const void* data, size_t size);
