// What the core asks of the desktop around it: opening a document or a web address with the
// desktop's own program for it (the session log in a text editor, a web page in the browser), and
// the font dialog. The desktop program installs the handlers; without them nothing is opened and
// the font dialog counts as cancelled (the library, the tests).
#pragma once

#include <functional>
#include <string>

#include "numfields/controlbase.h"

namespace vyn {

// False when nothing could be opened (no handler, an empty target, or the handler failed).
bool ShellOpen(const std::string& Target);
void SetShellOpenHandler(std::function<bool(const std::string& Target)> Handler);

// The program's help: help/index.html beside the program, opened by the desktop; a notice when
// it is not installed (or cannot be opened).
void ShowHelpContents();

// Lets the user choose a font, starting from Font; false (Font unchanged) when cancelled.
bool ExecuteFontDialog(TFont& Font);
void SetFontDialogHandler(std::function<bool(TFont& Font)> Handler);

}  // namespace vyn
