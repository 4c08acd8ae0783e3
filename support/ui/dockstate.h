// A main window's docking state (the bytes QMainWindow::saveState writes) checked before the
// window takes it. Qt's own reader trusts the place numbers in the state and indexes its arrays
// with them, so a damaged state from a file can write outside the window's memory; what this
// check refuses, the caller never hands on.
#pragma once

#include <string>
#include <string_view>

namespace vyn {

// True when State has the form a main window writes: its version marker, then the dock areas
// (each area one of the four, its panels in sequences and tab groups nested at most a few deep),
// floating tab groups and the tool bar lines, and nothing else; every count within what a window
// can hold and every text within the bytes. Why receives what was wrong.
bool DockStateWellFormed(std::string_view State, std::string* Why = nullptr);

}  // namespace vyn
