#pragma once
// The exit clean-up of the resources and imaging subsystem. It runs from the
// library's exit list when the library unloads: after the destructors of
// every global built after it was registered (the log among them), before
// those of the imaging globals (the image cache, the factory holder and,
// last, the imaging lock).

// With true: silences the log, empties the image cache and releases the
// imaging factory under g_toolsLock, deletes the theme catalogue, unloads the
// resource library and frees the copy of its path. With false: nothing.
// A second call finds everything released and does nothing more.
void ShutdownTools(bool shutdown);
