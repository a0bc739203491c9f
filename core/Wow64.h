#pragma once
// Whether this 32-bit process runs on 64-bit Windows (under WoW64), where its
// system folder and its registry view are the 32-bit ones.

bool IsWow64();
