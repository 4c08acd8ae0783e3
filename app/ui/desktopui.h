// Installs the desktop's side of everything the core asks of a person or of the desktop: message
// boxes, progress windows, the generic form window, opening documents and web pages, the font
// dialog, and the drawing of the sticky note's preview. Call once after the application object
// exists.
#pragma once

#include <QFont>

#include "numfields/controlbase.h"

namespace vyn {

void InstallDesktopUserInteraction();

// A Qt font as the core keeps fonts.
TFont FromQFont(const QFont& Font, const TFont& Base = TFont());

}  // namespace vyn
