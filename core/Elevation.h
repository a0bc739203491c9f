#pragma once
// Whether the process runs elevated. Before Vista: whether the user is an
// administrator. A failing token step prints its error line to standard
// output (not to the log) and answers false.
bool IsElevated();
