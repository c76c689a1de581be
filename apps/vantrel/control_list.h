#pragma once
// --list-controls: every control of the game a script can click (`FRAME
// click NAME`), where it is, its role for keys and pads, and what it does,
// as the Markdown table the README carries.

#include <string>

// The table for the content in `contentDir`; false, with the reason in
// `table`, when the content cannot be read.
bool ControlTable(const std::string& contentDir, std::string& table);
