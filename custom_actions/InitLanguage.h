#pragma once
// The language set-up that every action with a user interface runs first:
// the product identity, the automatic language, no primary resource module
// (the host executable is searched, then the resource library), the text of
// missing strings, and the UI language of the per-user "User"\"Language"
// setting (0 or none: the automatic choice).
void InitLanguage();
