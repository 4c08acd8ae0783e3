// Example projects described as data and written through the project's own operations: the
// components are copied from the component palette, linked where their connection points meet,
// given their design data, and saved as the reference model of a new project with one
// configuration holding the cases. What is written is exactly what the program writes; a project
// is never written by hand.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kernel/thermo/vyntypes.h"

namespace vyn {

class TModelform;

// One input: a field of a component form (or of "Ambient Conditions", the flight conditions, or of
// "Output Options", "Transient Options" and "Iteration Options", the model's option sets) by its
// ID. A numeric field takes the value, a radio group or combo box the item index, a check box or
// a radio button is checked for a value other than 0.
struct TExampleValue {
  std::string Component;
  std::string Field;
  double Value = 0;
};

// A text input: a string field of a component form (a shaft ID), a combo box by its text (the
// component and property a control names), or a string field of one of the form's frames as
// "Frame.Field" (a map file name: "Map1ControlFrame.MapFileNameFld").
struct TExampleText {
  std::string Component;
  std::string Field;
  std::string Text;
};

// A table of a component form by its ID ("GovGrid"): its data rows, cell texts from column 0 on
// (the table keeps its header row); or, in Values, numbers in SI units, which the table shows in
// its columns' units.
struct TExampleGrid {
  std::string Component;
  std::string Grid;
  std::vector<std::vector<std::string>> Rows;
  std::vector<std::vector<double>> Values = {};
};

struct TExampleComponent {
  std::string FormClassName;
  std::string Name;
  int Left = 0, Top = 0;
  // Placed downstream of that component instead: its inlet point just right of the other's
  // outlet point, so that the two link whatever the palette panels look like.
  std::string After{};
  // Station numbers of connection points (the two sides of a link carry the same number).
  std::vector<std::pair<TLinktype, double>> Stations{};
};

// A control placed with its control output on the control input of Component.
struct TExampleControl {
  std::string FormClassName;
  std::string Name;
  std::string Component;
};

struct TExampleLineLink {
  std::string Name;
  int Left = 0, Top = 0, Width = 50, Height = 10;
};

struct TExampleCase {
  std::string ID;
  TCaseType Type = ctpDesign;
  std::vector<TExampleValue> Values;  // what the case changes
  std::vector<TExampleGrid> Grids = {};  // its tables (the rows of a series or transient input)
};

struct TExampleProject {
  std::string ProjectName;
  std::string Description;
  std::string Notes;
  std::vector<TExampleComponent> Components;
  std::vector<TExampleControl> Controls;
  std::vector<TExampleLineLink> LineLinks;
  std::vector<TExampleValue> Values;  // the reference model's data
  std::vector<TExampleText> Texts;
  std::vector<TExampleGrid> Grids;
  // What the data above cannot describe (the rows of a case control's grids), done on the built
  // model after its values and texts, before it is saved. Throws what is wrong.
  std::function<void(TModelform&)> Complete;
  std::string ConfigID = "Config_1";
  std::vector<TExampleCase> Cases;
  // What a case's values cannot describe, done after them on each case (a case type chooses its
  // case control rows anew).
  std::function<void(TModelform&, const TExampleCase&)> CompleteCase;
  // The case the project opens on (empty: the reference model).
  std::string OpenCase;
};

// The form classes of the project that cannot be placed yet: not registered, or registered
// without a panel on the component palette (named with " (no palette panel)").
std::vector<std::string> MissingExampleClasses(const TExampleProject& Project);

// Builds the project in Model (a new, empty model) and writes it to FileName. Empty when done;
// otherwise what is missing or wrong, and nothing is written.
std::string WriteExampleProject(TModelform& Model, const TExampleProject& Project,
                                const std::string& FileName);

// Opens FileName in Model (a new model), loads the case CaseID and runs it: a design case by the
// design point, other cases by the run of their type. Empty when it converged; otherwise why not.
std::string RunExampleCase(TModelform& Model, const std::string& FileName,
                           const std::string& CaseID);

}  // namespace vyn
