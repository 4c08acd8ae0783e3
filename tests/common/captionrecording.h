// A progress box's view that keeps the captions the box showed, in order, each change once: tests
// read what a run said of its points.
#pragma once

#include <string>
#include <vector>

#include "support/progress.h"

namespace vyn::test {

class TCaptionRecording : public IProgressView {
 public:
  explicit TCaptionRecording(TProgressBox& B) : Box(B) {}
  void ShowView() override { Changed(); }
  void HideView() override {}
  void Changed() override {
    if (Captions.empty() || Captions.back() != Box.Caption) Captions.push_back(Box.Caption);
  }
  void FocusBox() override {}
  void ProcessMessages(bool) override {}
  TProgressBox& Box;
  std::vector<std::string> Captions;
};

}  // namespace vyn::test
