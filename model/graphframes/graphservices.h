// What the graph frames need of the desktop: the font, colour, file and print dialogs, vector
// pictures and the clipboard. The desktop program installs Qt implementations; unset, a dialog
// counts as cancelled and a picture operation does nothing, so the library and the tests never wait
// for anyone.
#pragma once

#include <functional>
#include <string>

#include "graphs/canvas.h"

namespace vyn {

class TDBGraph;

// A file save dialog: Filter in the form "Text (*.EXT)|*.EXT|..." (pairs of caption and
// pattern), FilterIndex counted from 1. On OK the dialog leaves the chosen file and filter.
struct TSaveDialogRequest {
  std::string Title;
  std::string Filter;
  int FilterIndex = 1;
  std::string DefaultExt;
  std::string FileName;
  bool OverwritePrompt = true;
};

struct TGraphFrameServices {
  std::function<bool(TCanvasFont& Font)> ExecuteFontDialog;
  std::function<bool(TColor& Color)> ExecuteColorDialog;
  std::function<bool(TSaveDialogRequest& Request)> ExecuteSaveDialog;
  // The graph as a vector picture: SVG (Enhanced) or PDF.
  std::function<void(TDBGraph& Graph, const std::string& FileName, bool Enhanced)> CopyMetaFileToFile;
  std::function<void(TDBGraph& Graph)> CopyMetaFileToClipBoard;
  // Shows the print dialog and prints the graph on OK.
  std::function<void(TDBGraph& Graph)> PrintGraph;
  std::function<void()> PrinterSetup;
  // Lets a pending repaint finish before a picture is taken from the screen.
  std::function<void()> ProcessMessages;
};
TGraphFrameServices& GraphFrameServices();

}  // namespace vyn
