#pragma once
// Shared by the resource test programs: fixture paths, the shell extension's
// class key in the test prefix, a sandboxed HKEY_CURRENT_USER and a log sink
// that records every line of the program.
#include "tests/core/TestLogSink.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// "<folder of the test program>\fixtures\<relative>".
std::wstring FixturePath(const std::wstring& relative);

// Writes the default value of the class key (64-bit view), or removes the key.
void RegisterShellExtension(const std::wstring& extensionPath);
void UnregisterShellExtension();

// Makes a fresh key stand in for HKEY_CURRENT_USER in this process, and removes it again.
void SandboxCurrentUser();
void EndCurrentUserSandbox();

// The sink installed for the whole program, and the lines logged since a mark.
void InstallProgramLogSink();
size_t LogMark();
std::vector<std::wstring> LogLinesSince(size_t mark);
size_t CountLinesContaining(const std::vector<std::wstring>& lines, const std::wstring& text);

// The process set-up of the programs that reach the resource library: COM on
// this thread (images are decoded with WIC here), the test program as the
// library's module, the program's log sink, a sandboxed HKEY_CURRENT_USER with
// the product settings, the class key naming fixtures\x64\ (so the resource
// library is found under fixtures\Win32\) and English; and its end.
void BeginResourceTestProcess();
void EndResourceTestProcess();

// Unloads the resource library and forgets the theme catalogue and the decoded
// images made with it, as a process that has not loaded it yet: the next miss
// loads it again.
void ForgetResourceLibrary();

// Runs body(index) on `threads` threads at once, each in a COM apartment of
// its own, and waits for all of them.
void RunTogether(int threads, const std::function<void(int)>& body);
