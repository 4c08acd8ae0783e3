/*
 * Opens graph frames in modal windows and chooses the presenter that does the showing. A host form
 * hands itself to the presenter current at that moment, so installing another one affects the next
 * showing. The launcher keeps three windows for reuse and builds the others on the stack for one
 * call. In both cases the title goes into the frame's graph first, and the frame then runs the
 * modal showing through its HostForm pointer.
 */
#include "model/graphframes/graphwindows.h"

#include "model/graphframes/numgridgraphframe.h"

namespace vyn {

// ---- presenter ----------------------------------------------------------------------------------------

TModalResult THeadlessGraphHostPresenter::ShowModal(TGraphHostForm& Host) {
  // The caption is recorded before the callback runs, so OnShow already finds its own window as
  // the last entry of Shown().
  FShown.push_back(Host.Caption);
  if (OnShow) OnShow(Host);
  return mrOk;
}

namespace {

IGraphHostPresenter*& InstalledPresenter() {
  static IGraphHostPresenter* P = nullptr;
  return P;
}

}  // namespace

// The fallback is chosen at each call. A caller that wants the headless presenter's OnShow or
// Shown must therefore ask while nothing else is installed.
IGraphHostPresenter& GraphHostPresenter() {
  static THeadlessGraphHostPresenter Headless;
  IGraphHostPresenter* P = InstalledPresenter();
  return P ? *P : Headless;
}

void SetGraphHostPresenter(IGraphHostPresenter* Presenter) { InstalledPresenter() = Presenter; }

TModalResult TGraphHostForm::ShowModal() { return GraphHostPresenter().ShowModal(*this); }

// ---- the windows of the "&Graph" buttons -------------------------------------------------------------------

struct TGridGraphWindows::TGlobalWindows {
  // Each host keeps a reference to its frame, so the frame is declared before it and destroyed
  // after it. The frames get their host pointers in the constructor body, once both exist.
  TNumGridGraphFrame TransInputFrame{"NumGridGraphFrame"};
  TGraphHostForm TransInputHost{"TransInputGraphForm", "Transient input graph", TransInputFrame};
  TGovScheduleGraphFrame GovFrame{"GovScheduleGraphFrame"};
  TGraphHostForm GovHost{"GovScheduleGraphForm", "GovScheduleGraphForm", GovFrame};
  TPTGovScheduleGraphFrame PTGovFrame{"PTGovScheduleGraphFrame"};
  TGraphHostForm PTGovHost{"PTGovScheduleGraphForm", "PTGovScheduleGraphForm", PTGovFrame};
  TGlobalWindows() {
    TransInputFrame.HostForm = &TransInputHost;
    GovFrame.HostForm = &GovHost;
    PTGovFrame.HostForm = &PTGovHost;
  }
};

// Constructor and destructor are defined here because the unique_ptr needs the complete
// TGlobalWindows, which the header only declares.
TGridGraphWindows::TGridGraphWindows() = default;
TGridGraphWindows::~TGridGraphWindows() = default;

TGridGraphWindows::TGlobalWindows& TGridGraphWindows::Global() {
  // The first request for one of the three windows builds all of them together.
  if (!FGlobal) FGlobal = std::make_unique<TGlobalWindows>();
  return *FGlobal;
}

TNumGridGraphFrame& TGridGraphWindows::TransInputGraphFrame() { return Global().TransInputFrame; }
TGovScheduleGraphFrame& TGridGraphWindows::GovScheduleGraphFrame() { return Global().GovFrame; }
TPTGovScheduleGraphFrame& TGridGraphWindows::PTGovScheduleGraphFrame() { return Global().PTGovFrame; }

void TGridGraphWindows::ShowGraph(TGridGraphWindow Window, TVyncompform* Form, TNumGrid& Grid,
                                  const std::string& Caption, const std::string& Title1) {
  const auto Show = [&](TNumGridGraphFrame& Frame, TGraphHostForm& Host) {
    // An empty caption leaves the present one, which for the kept window is the caption of an
    // earlier call. The title is set each time, so an empty one clears it.
    if (!Caption.empty()) Host.Caption = Caption;
    Frame.Graph.SetTitle(1, Title1);
    Frame.ShowGraph(Form, Grid);
  };
  if (Window == TGridGraphWindow::TransInputGraphForm) {
    Show(Global().TransInputFrame, Global().TransInputHost);
    return;
  }
  // A window of its own for one showing.
  TNumGridGraphFrame Frame("NumGridGraphFrame");
  TGraphHostForm Host(Window == TGridGraphWindow::ScheduleGraphForm ? "ScheduleGraphForm" : "NumGridGraphForm",
                      Window == TGridGraphWindow::ScheduleGraphForm ? "Graph of scheduled parameter"
                                                                    : "NumGridGraphForm",
                      Frame);
  // Host and frame point at each other and both end with this call, which works because ShowGraph
  // returns only after the modal showing is over.
  Frame.HostForm = &Host;
  Show(Frame, Host);
}

void TGridGraphWindows::ShowGovSchedulesinGraph(TVyncompform* Form, TNumGrid& NdemGrid, TNumGrid& GovGrid,
                                                TNumGrid& AccelDecelGrid) {
  Global().GovFrame.ShowGovSchedulesinGraph(Form, NdemGrid, GovGrid, AccelDecelGrid);
}

void TGridGraphWindows::ShowPTGovSchedulesinGraph(TVyncompform* Form, TNumGrid& PTGovGrid,
                                                  const std::string& Title1) {
  Global().PTGovFrame.Graph.SetTitle(1, Title1);
  Global().PTGovFrame.ShowGraph(Form, PTGovGrid);
}

TGridGraphWindows& GridGraphWindows() {
  static TGridGraphWindows Windows;
  return Windows;
}

}  // namespace vyn
