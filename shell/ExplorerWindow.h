#pragma once
// The record of one open Explorer folder window, kept so that the window can
// be reopened where it was after Explorer restarts.
#include "core/TaskMemory.h"

#include <windows.h>
#include <shtypes.h>

#include <vector>

// The record owns both blocks of task memory: RestartExplorer frees them as
// soon as it is done with the record (parsingName first), and a record it does
// not finish frees them when it goes. Records move; no two share a block.
struct ExplorerWindow
{
    WINDOWPLACEMENT placement = {};
    TaskMemory<ITEMIDLIST_ABSOLUTE> pidlFolder; // the folder shown, as an absolute item id list
    TaskMemory<wchar_t> parsingName;            // the folder's SHGDN_FORPARSING name
};

// In the order of the shell windows collection.
using ExplorerWindowList = std::vector<ExplorerWindow>;
