// The plain windows that show one graph frame modally: the graphs of numeric grids that the
// components' "&Graph" buttons open, and the operating envelope graph.
//
// A host form is core data (caption, help context, the frame); showing it goes through the graph
// window presenter, which the desktop program replaces by one that opens a Qt dialog with the
// frame's widget (model/ui). The built-in presenter shows nothing: it records the caption and
// answers OK at once, so the library and the tests never wait.
//
// The components reach the grid graphs through GridGraphWindows(): the launcher that holds the
// program's global graph windows (transient inputs, governor and power-turbine governor schedules)
// and makes a window for one showing for the others.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/messages.h"

namespace vyn {

class TGraphFrame;
class TNumGrid;
class TVyncompform;

class TGraphHostForm {
 public:
  TGraphHostForm(std::string AName, std::string ACaption, TGraphFrame& AFrame)
      : Name(std::move(AName)), Caption(std::move(ACaption)), Frame(AFrame) {}
  virtual ~TGraphHostForm() = default;
  TGraphHostForm(const TGraphHostForm&) = delete;
  TGraphHostForm& operator=(const TGraphHostForm&) = delete;

  std::string Name;
  std::string Caption;
  int HelpContext = 10320;
  TGraphFrame& Frame;
  TModalResult ShowModal();
};

class IGraphHostPresenter {
 public:
  virtual ~IGraphHostPresenter() = default;
  virtual TModalResult ShowModal(TGraphHostForm& Host) = 0;
};

class THeadlessGraphHostPresenter : public IGraphHostPresenter {
 public:
  TModalResult ShowModal(TGraphHostForm& Host) override;
  // Called while the window is "shown" (a test draws the frame's graph here).
  std::function<void(TGraphHostForm& Host)> OnShow;
  const std::vector<std::string>& Shown() const { return FShown; }

 private:
  std::vector<std::string> FShown;
};

IGraphHostPresenter& GraphHostPresenter();
// Installs Presenter (not owned), or with nullptr the built-in headless one.
void SetGraphHostPresenter(IGraphHostPresenter* Presenter);

// The windows a "&Graph" button opens.
enum class TGridGraphWindow {
  NumGridGraphForm,     // "NumGridGraphForm", made for one showing
  ScheduleGraphForm,    // "Graph of scheduled parameter", made for one showing
  TransInputGraphForm,  // "Transient input graph", the program's one
};

class TNumGridGraphFrame;
class TGovScheduleGraphFrame;
class TPTGovScheduleGraphFrame;

class TGridGraphWindows {
 public:
  TGridGraphWindows();
  ~TGridGraphWindows();
  TGridGraphWindows(const TGridGraphWindows&) = delete;
  TGridGraphWindows& operator=(const TGridGraphWindows&) = delete;

  // Shows the numeric columns of Grid against its first column, one graph per column. Caption
  // (when not empty) replaces the window's caption, Title1 is the graph's first title.
  void ShowGraph(TGridGraphWindow Window, TVyncompform* Form, TNumGrid& Grid, const std::string& Caption = {},
                 const std::string& Title1 = {});
  // The three schedules of a gas generator governor.
  void ShowGovSchedulesinGraph(TVyncompform* Form, TNumGrid& NdemGrid, TNumGrid& GovGrid, TNumGrid& AccelDecelGrid);
  // The schedules of a power-turbine governor.
  void ShowPTGovSchedulesinGraph(TVyncompform* Form, TNumGrid& PTGovGrid, const std::string& Title1 = {});

  // The program's global windows and their frames.
  TNumGridGraphFrame& TransInputGraphFrame();
  TGovScheduleGraphFrame& GovScheduleGraphFrame();
  TPTGovScheduleGraphFrame& PTGovScheduleGraphFrame();

 private:
  struct TGlobalWindows;
  std::unique_ptr<TGlobalWindows> FGlobal;
  TGlobalWindows& Global();
};

TGridGraphWindows& GridGraphWindows();

}  // namespace vyn
