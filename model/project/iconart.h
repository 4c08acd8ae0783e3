// The pictures of the palette icons, drawn by our own code into a panel picture's bitmap.
//
// Every picture is simple geometry in flat colours (a compressor narrows along the flow, a turbine
// widens, a combustor holds a flame, controls are coloured boxes with a short tag), drawn with the
// gas flowing from left to right as the panel's connection points expect. The bitmap fills the
// picture's Width x Height; pixels are 0xAARRGGBB.
#pragma once

#include <string_view>

#include "kernel/compbase/vyncomp.h"
#include "model/project/compcatalogue.h"

namespace vyn {

// Draws Art (with Text, a short upper-case tag, where the picture has room for it) into a bitmap of
// the picture's size. A picture of no size gets no bitmap.
void DrawIconArt(TVynPicture& Picture, TIconArt Art, std::string_view Text);

}  // namespace vyn
