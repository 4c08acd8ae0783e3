/*
 * Builds a project from a plain data description, saves it to a file, and can open such a file
 * again to run one case. WriteExampleProject places components, controls and line links, tries the
 * links, fills in the fields and stores the reference model, then adds the cases below one
 * configuration. The helpers throw when a name does not fit; the caller turns the exception into
 * its returned text, so an empty string means success. The model carries the state from step to
 * step, above all its focused XML node, so the order of the calls matters.
 */
#include "model/project/exampleproject.h"

#include <stdexcept>

#include "model/modelform.h"
#include "model/project/loadedvalues.h"
#include "model/options/flycon.h"
#include "model/options/outpopt.h"
#include "model/options/projectoptions.h"
#include "model/options/runoptions.h"
#include "model/project/complib.h"
#include "model/project/compnames.h"
#include "numfields/numfld.h"
#include "numfields/numgrid.h"
#include "numfields/simplefields.h"

namespace vyn {

namespace {

// The four fixed names are compared first; any other name is looked up among the placed
// components. The result is never null: an absent option set ends in the throw just as an unknown
// component does.
TFieldForm& ExampleForm(TModelform& Model, const std::string& Component) {
  // The casts give the branches one common pointer type, which the conditional operator needs.
  TFieldForm* Form = Component == "Ambient Conditions"
                         ? static_cast<TFieldForm*>(Model.FlightConditionsForm.get())
                     : Component == "Output Options"
                         ? static_cast<TFieldForm*>(Model.OutpOptions.get())
                     : Component == "Transient Options"
                         ? static_cast<TFieldForm*>(Model.TransOptions.get())
                     : Component == "Iteration Options"
                         ? static_cast<TFieldForm*>(Model.IterOptions.get())
                         : Model.FindVyncompform(Component);
  if (!Form) throw std::invalid_argument("No component " + Component);
  return *Form;
}

void SetExampleText(TModelform& Model, const TExampleText& V) {
  TFieldForm& Form = ExampleForm(Model, V.Component);
  // A dotted name replaces this first lookup only if the part before the first dot is a frame:
  // "Map1ControlFrame.MapFileNameFld" is split at index 16. A null Fld fails both casts below and
  // ends in the throw.
  TControlBase* Fld = Form.FindNumFld(V.Field);
  // "Frame.Field" names the field of that frame of the form.
  if (const std::size_t Dot = V.Field.find('.'); Dot != std::string::npos)
    if (auto* Frame = dynamic_cast<TFrame*>(Form.FindComponent(V.Field.substr(0, Dot))))
      Fld = Frame->FindComponent(V.Field.substr(Dot + 1));
  if (auto* S = dynamic_cast<TStringFld*>(Fld))
    S->SetText(V.Text);
  else if (auto* C = dynamic_cast<TComboBoxFld*>(Fld)) {
    // The entry as a file's read or a pick leaves it: a window shown later keeps it (a property
    // control's list keeps the entry last picked or read).
    C->SetText(V.Text);
    C->SetSavedText(V.Text);
  } else {
    throw std::invalid_argument("No text field " + V.Field + " in " + V.Component);
  }
}

void SetExampleValue(TModelform& Model, const TExampleValue& V) {
  TFieldForm* Form = &ExampleForm(Model, V.Component);
  TControlBase* Fld = Form->FindNumFld(V.Field);
  if (auto* N = dynamic_cast<TNumFld*>(Fld))
    N->SetValue(V.Value);
  else if (auto* R = dynamic_cast<TRadioGrpFld*>(Fld))
    R->SetItemIndex(static_cast<int>(V.Value));
  else if (auto* C = dynamic_cast<TComboBoxFld*>(Fld))
    C->SetItemIndex(static_cast<int>(V.Value));
  else if (auto* B = dynamic_cast<TCheckFld*>(Fld))
    B->SetChecked(V.Value != 0);
  else if (auto* RB = dynamic_cast<TRadioBtnFld*>(Fld))
    RB->SetChecked(V.Value != 0);
  else
    throw std::invalid_argument("No input field " + V.Field + " in " + V.Component);
}

void SetExampleGrid(TModelform& Model, const TExampleGrid& G) {
  auto* Grid = dynamic_cast<TNumGrid*>(ExampleForm(Model, G.Component).FindNumFld(G.Grid));
  if (!Grid) throw std::invalid_argument("No table " + G.Grid + " in " + G.Component);
  const int First = Grid->FixedRows();
  // The table is sized before any cell is set, so the rows exist when they are filled. With one
  // header row and three data rows it gets 4 rows, and the data goes into rows 1 to 3.
  Grid->SetRowCount(First + static_cast<int>(G.Rows.size() + G.Values.size()));
  for (std::size_t r = 0; r < G.Rows.size(); ++r)
    for (std::size_t c = 0; c < G.Rows[r].size(); ++c)
      Grid->SetCells(static_cast<int>(c), First + static_cast<int>(r), G.Rows[r][c]);
  for (std::size_t r = 0; r < G.Values.size(); ++r)
    for (std::size_t c = 0; c < G.Values[r].size(); ++c)
      Grid->SetDValues(static_cast<int>(c), First + static_cast<int>(r), G.Values[r][c]);
}

// Upstream must have been placed already, since its panel position is read here. Link positions
// count from their panel's corner: with the upstream panel at Left 100, its outlet at 40 and 10
// wide, and the inlet at 0, P.Left becomes 150, where the outlet ends. This only sets coordinates;
// the link itself is made later by TryAlllinks.
void PlaceAfter(const TModelform& Model, TVyncomp& P, const std::string& Upstream) {
  const TVyncompform* A = Model.FindVyncompform(Upstream);
  const TVynLink* Out = A ? A->Owner()->GetLink(ltOut1) : nullptr;
  const TVynLink* In = P.GetLink(ltIn1);
  if (!Out || !In) throw std::invalid_argument(P.ShortIDstr() + " cannot be linked after " + Upstream);
  // Linked points lie within 10 pixels: the panels then meet without overlapping.
  P.Left = A->Owner()->Left + Out->Left + Out->Width - In->Left;
  P.Top = A->Owner()->Top + Out->Top - In->Top;
}

// Placed above the component, its control output point just above the component's control input
// point (within 10 pixels, as a drawn link: the panels meet without overlapping).
void PlaceControl(const TModelform& Model, TVyncomp& P, const std::string& Component) {
  const TVyncompform* A = Model.FindVyncompform(Component);
  const TVynLink* In = A ? A->Owner()->GetLink(ltCtrlin) : nullptr;
  const TVynLink* Out = P.GetLink(ltCtrlout);
  // An unknown component leaves In null, so A is dereferenced only after this check.
  if (!Out || !In) throw std::invalid_argument(P.ShortIDstr() + " cannot control " + Component);
  P.Left = A->Owner()->Left + In->Left - Out->Left;
  // With the component at Top 200, its input at 0, and an output 10 high at 30 in the control's
  // panel, P.Top is 160: the output then spans 190 to 200 and ends where the input starts.
  P.Top = A->Owner()->Top + In->Top - Out->Height - Out->Top;
}

TVynXmlNode CaseNode(const TModelform& Model, const std::string& CaseID) {
  return TModelform::FindXmlTreeNode(Model.RefModelNode(), "Case", "ID", CaseID);
}

}  // namespace

// Entries follow the order of the components, and a class used by two of them is listed twice.
std::vector<std::string> MissingExampleClasses(const TExampleProject& Project) {
  std::vector<std::string> Missing;
  for (const TExampleComponent& C : Project.Components)
    if (!VyncompformRegistry().IsRegistered(C.FormClassName))
      Missing.push_back(C.FormClassName);
    else if (!ComponentPalette().FindPanel(C.FormClassName))
      Missing.push_back(C.FormClassName + " (no palette panel)");
  return Missing;
}

// Both early returns come before the model is touched. A failure after that leaves the model
// partly built, so it cannot serve for another attempt, which needs an empty one.
std::string WriteExampleProject(TModelform& Model, const TExampleProject& Project,
                                const std::string& FileName) {
  if (!Model.ModelBox().empty()) return "The model to build the example in is not empty.";
  if (const std::vector<std::string> Missing = MissingExampleClasses(Project); !Missing.empty()) {
    std::string List;
    for (const std::string& M : Missing) List += (List.empty() ? "" : ", ") + M;
    return "Component classes not available yet: " + List;
  }
  try {
    for (const TExampleComponent& C : Project.Components) {
      // Left and Top are only provisional for a component with After set: PlaceAfter overwrites
      // both. The component named there must stand earlier in the list.
      TVyncomp& P = PlacePaletteComponent(Model, C.FormClassName, C.Name, C.Left, C.Top);
      if (!C.After.empty()) PlaceAfter(Model, P, C.After);
      for (const auto& [Type, Station] : C.Stations) {
        TVynLink* L = P.GetLink(Type);
        if (!L) throw std::invalid_argument(C.Name + " has no " + std::string(EnumName(Type)));
        L->SetStation(Station);
      }
    }
    // Controls follow once all components stand, so a control may name any of them. The position
    // 0, 0 is replaced by PlaceControl.
    for (const TExampleControl& C : Project.Controls)
      PlaceControl(Model, PlacePaletteComponent(Model, C.FormClassName, C.Name, 0, 0), C.Component);
    for (const TExampleLineLink& L : Project.LineLinks)
      PlaceLineLink(Model, L.Name, L.Left, L.Top, L.Width, L.Height);
    // Links are tried only now, when every panel has its final place.
    Model.TryAlllinks();
    // Where two of these steps touch the same input, the later one wins: values, texts, grids,
    // then Complete.
    for (const TExampleValue& V : Project.Values) SetExampleValue(Model, V);
    for (const TExampleText& T : Project.Texts) SetExampleText(Model, T);
    for (const TExampleGrid& G : Project.Grids) SetExampleGrid(Model, G);
    if (Project.Complete) Project.Complete(Model);
    Model.ConfCaseNotesMemo = Project.Notes;
    Model.ModelDescriptionEdit = Project.Description;
    if (Model.ProjectOptions) Model.ProjectOptions->ProjectNameStringFld->SetText(Project.ProjectName);
    Model.ProjectFileName = FileName;
    // Stored as a person who built it in the windows would have it: with what a load derives
    // from the other settings (the output boxes, the map options).
    Model.LoadedValues->DeriveShownValues();
    // The reference model is stored before any case is added, because the cases go into the same
    // document below it.
    Model.SaveProjectToNewXML();

    if (!Project.Cases.empty()) {
      if (!Model.AddConfig_or_Case(false, false)) throw std::runtime_error("No configuration added");
      const TVynXmlNode Config = Model.GetFocusedXmlNode();
      Model.EditNodeID(Config, Project.ConfigID);
      for (const TExampleCase& C : Project.Cases) {
        // Adding a case moves the focus to it, so the configuration is selected again before each
        // one.
        if (!Model.SelectXmlNode(Config) || !Model.AddConfig_or_Case(true, false))
          throw std::runtime_error("Case " + C.ID + " not added: " + Model.LastLoadError);
        const TVynXmlNode Case = Model.GetFocusedXmlNode();
        Model.EditNodeID(Case, C.ID);
        // The type is set before the values and tables: a case type chooses its case control rows
        // anew, which would undo rows filled in earlier.
        Model.EditCaseType(Case, std::string(CaseSelectStrings[C.Type]));
        for (const TExampleValue& V : C.Values) SetExampleValue(Model, V);
        for (const TExampleGrid& G : C.Grids) SetExampleGrid(Model, G);
        if (Project.CompleteCase) Project.CompleteCase(Model, C);
        Model.SetChangeStatus(true, ctInput);
        if (!Model.SaveCfg()) throw std::runtime_error("Case " + C.ID + " not saved");
      }
      Model.SelectXmlNode(Model.RefModelNode());
    }
    if (!Project.OpenCase.empty()) {
      // The search is by ID, so it has to follow the renaming of the cases above.
      const TVynXmlNode Case = CaseNode(Model, Project.OpenCase);
      if (!Case) throw std::invalid_argument("No case " + Project.OpenCase + " to open the project on");
      Model.ProjectXmlDoc.Root().NodeFindOrCreate("ProjectTreeView")
          .WriteString("LastNodeIndexPath", Case.GetIndexPath());
    }
    // Written only as the program would write it: a file its reader takes as it is.
    if (std::string Problem = ProjectWriteProblem(Model.ProjectXmlDoc.Root()); !Problem.empty())
      throw std::invalid_argument(Problem);
    Model.ProjectXmlDoc.SaveToFile(FileName);
  } catch (const std::exception& E) {
    return E.what();
  }
  return {};
}

std::string RunExampleCase(TModelform& Model, const std::string& FileName,
                           const std::string& CaseID) {
  if (!Model.OpenProjectFile(FileName)) return Model.LastLoadError;
  const TVynXmlNode Case = CaseNode(Model, CaseID);
  if (!Case) return "The project has no case " + CaseID;
  if (!Model.SelectXmlNode(Case)) return Model.LastLoadError;
  // Cleared so that an error from before the run is not taken for the run's own in the test and
  // the message below.
  Model.SetSimerror(seNone);
  bool Converged = false;
  if (Model.GetCaseType() == ctpDesign) {
    Converged = Model.CalcDesign("Design Point", false, false, true);
  } else {
    // A run that stopped before its first point failed as well, with no failed point to tell.
    Converged = Model.RunSimulationExecute(false, false, false, false) &&
                Model.SimError() == seNone;
  }
  if (Converged) return {};
  return "Case " + CaseID + " did not converge: " + std::string(SimErrorStr[Model.SimError()]) +
         (Model.LastErrorMessage.empty() ? "" : " (" + Model.LastErrorMessage + ")");
}

}  // namespace vyn
