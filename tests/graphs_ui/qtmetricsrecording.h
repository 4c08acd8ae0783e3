// A recording canvas that measures text as the screen does, with the Qt font metrics: tests of
// where labels go see the widths and heights of the real graph font.
#pragma once

#include <QImage>

#include <string_view>

#include "graphs/recordcanvas.h"
#include "graphs/ui/qtcanvas.h"

namespace vyn::testing {

class TQtMetricsRecording : public TRecordingCanvas {
 public:
  TQtMetricsRecording(int W, int H) : TRecordingCanvas(W, H), FImage(W, H, QImage::Format_RGB32) {
    Dpi = FQt.DpiX();
  }
  int TextWidth(std::string_view S) override {
    FQt.Font = Font;
    return FQt.TextWidth(S);
  }
  int TextHeight(std::string_view S) override {
    FQt.Font = Font;
    return FQt.TextHeight(S);
  }

 private:
  QImage FImage;
  TQtCanvas FQt{FImage, TQtCanvas::MeasureOnly};
};

}  // namespace vyn::testing
