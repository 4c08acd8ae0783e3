// A window's own options switched as the user switches them, and the sweep that compares the
// window so switched with the same window opened afresh in that state: over every component
// window of an engine of the sweeps (sweepengines.h), in its reference model and its cases. What a
// window "shows" is each sweep's own reading (the fields the core lets the user change, what the
// Qt window draws of them); the switches, the runs and the comparison are the same for all.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kernel/thermo/vyntypes.h"
#include "numfields/fieldform.h"
#include "sweepengines.h"

namespace vyn {
class TModelform;
class TVynmodelcompform;
class TVyncomp;
}  // namespace vyn

namespace vyn::apptest {

// A change of one of a window's own options: a box ticked or not, a radio group's item, a list's
// item (a short list of choices, not a list of names; the units a window shows its values in
// open and close nothing).
struct TSwitch {
  TControlBase* Control;
  int Value;
  std::string Name;
  int Found;  // the value the window was opened with
};

// The value C holds as a switch: a box 1 when ticked, a group's or list's item index.
int Held(TControlBase& C);
// Every switch of F's own options the user can make in its window as it shows now.
std::vector<TSwitch> Switches(TFieldForm& F);
// Control C set to Value as the user sets it: the control's own handlers run.
void Apply(TControlBase& C, int Value);

// What a window shows, field by field: the field's ID and what the reading makes of it.
using TShownFields = std::map<std::string, std::string>;

// Which runs a sweep makes in a node: each switch; each switch that changes what the window shows
// also switched back; and each two such switches.
enum class TSwitchRuns { Single, AndBack, AndPairs };

// The names of the engines of the sweeps, and one as a test's name takes it.
std::vector<std::string> EngineNames();
std::string EngineTestName(const std::string& Name);

// A case of an engine's project, in the order of the project's tree.
struct TSweepCase {
  std::string ID;
  TCaseType Type;
  bool FirstOfType;
};
// The nodes a sweep runs in, by case ID (empty: the reference model), each with its runs.
using TSweepNodes = std::vector<std::pair<std::string, TSwitchRuns>>;
using TPickNodes = std::function<TSweepNodes(const std::vector<TSweepCase>& Cases)>;

class TWindowSweep {
 public:
  explicit TWindowSweep(THeadlessFormPresenter& APresenter) : Presenter(APresenter) {}
  virtual ~TWindowSweep() = default;

  // Every component window of engine E in the nodes Pick answers from the engine's cases, each
  // with its runs, each node in a model of its own (the switches change it). The project is
  // written to File. Answers the runs checked.
  int SweepEngine(const TEngine& E, const std::filesystem::path& File, const TPickNodes& Pick);

 protected:
  // What F's window shows now, checked on the way as the reading checks it (Where names the
  // window and the switches made).
  virtual TShownFields Read(TVynmodelcompform& F, const std::string& Where) = 0;
  // Switch S made in the window as the user makes it; false when the window did not take it.
  virtual bool Make(const TSwitch& S) {
    Apply(*S.Control, S.Value);
    return true;
  }

  THeadlessFormPresenter& Presenter;

 private:
  bool Shown(TModelform& M, TVynmodelcompform& F, TVyncomp* Panel, const std::function<void()>& Do);
  bool Check(TModelform& M, TVynmodelcompform& F, TVyncomp* Panel, const std::string& Where,
             const std::vector<const TSwitch*>& Run, TShownFields& Switched);
  int SweepWindow(TModelform& M, TVynmodelcompform& F, TVyncomp* Panel, const std::string& Where, TSwitchRuns Runs);
};

}  // namespace vyn::apptest
