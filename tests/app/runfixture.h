// A home of its own with the example maps beside it, and what the tests of runs and saves do as
// a user would: open a case, type into a window, switch a control off, read the outputs of a point.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/allclasses.h"
#include "appfixture.h"
#include "kernel/compbase/kernelutils.h"
#include "model/modelform.h"
#include "model/output/vyntable.h"
#include "model/project/cfgwalk.h"
#include "model/project/exampleproject.h"
#include "model/vynctrl.h"
#include "numfields/containers.h"
#include "numfields/numfld.h"
#include "numfields/numgrid.h"
#include "support/strutils.h"

namespace vyn::apptest {

inline const fs::path Examples = fs::path(VYN_SOURCE_DIR) / "examples";

class TRunFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    InitKernel();
    RegisterAllClasses();
    fs::create_directory_symlink(Examples / "maps", Own.Dir / "maps");
  }
  TScopedHome Own;
};

// The case nodes of the project open in M, configuration after configuration.
inline std::vector<TVynXmlNode> CaseNodes(TModelform& M) {
  std::vector<TVynXmlNode> Cases;
  ForEachCfgNodeBelow(M.RefModelNode(), [&](const TVynXmlNode& N) {
    if (TModelform::GetXmlNodeType(N) == ctCfgCase) Cases.push_back(N);
    return true;
  });
  return Cases;
}

inline TNumFld& NumField(TModelform& M, const std::string& Comp, const std::string& Field) {
  TVyncompform* C = M.FindVyncompform(Comp);
  if (!C) throw std::runtime_error("no component " + Comp);
  auto* F = dynamic_cast<TNumFld*>(C->FindComponent(Field));
  if (!F) throw std::runtime_error("no field " + Comp + "." + Field);
  return *F;
}

inline bool SelectCase(TModelform& M, const std::string& ID) {
  const TVynXmlNode N = TModelform::FindXmlTreeNode(M.RefModelNode(), "Case", "ID", ID);
  return N && M.SelectXmlNode(N);
}

// The user changes Comp in its window (Change) and presses OK, which the window takes.
inline void Edit(TScopedHome& Own, TModelform& M, const std::string& Comp,
                 const std::function<void(TVyncompform&)>& Change) {
  TVyncompform& F = *M.FindVyncompform(Comp);
  Own.Presenter.OnShow = [&](TFieldForm&) { Change(F); };
  F.SetModalResult(mrNone);
  EXPECT_TRUE(M.EditComp(*F.Owner()) && F.ModalResult() == mrOk) << Comp << ": OK refused";
  Own.Presenter.OnShow = nullptr;
}

// The user types Value into Comp's Field in its window and presses OK.
inline void Type(TScopedHome& Own, TModelform& M, const std::string& Comp, const std::string& Field,
                 double Value) {
  TNumFld& F = NumField(M, Comp, Field);
  Edit(Own, M, Comp, [&](TVyncompform&) { F.SetValue(Value); });
}

// A control switched off in its window.
inline void SwitchOff(TScopedHome& Own, TModelform& M, const std::string& Comp) {
  Edit(Own, M, Comp, [](TVyncompform& F) { dynamic_cast<TCtrlForm&>(F).ActiveCheckFld().SetChecked(false); });
}

template <typename T>
T& Form(TModelform& M, const std::string& Comp) {
  return dynamic_cast<T&>(*M.FindVyncompform(Comp));
}

// Whether a table has a cell the user can type into: one the table lets the user select, in a
// column not read-only.
inline bool AnyCellTakesInput(const TNumGrid& G) {
  for (int r = G.FixedRows(); r < G.RowCount(); ++r)
    for (int c = G.FixedCols(); c < G.ColCount(); ++c)
      if (!G.Columns()[c].ReadOnly() && G.CanSelectCell(c, r)) return true;
  return false;
}

// Whether the user can change Field in its window as it shows: shown (a page by its tab) and
// enabled with every container up to its form, and not read-only (a table: with a cell to type
// into). A page inside a hidden page shows nothing, whatever its own tab.
inline bool UserCanChange(TControlBase& Field) {
  if (const INumFld* N = Field.AsNumFld(); N && N->GetReadOnly()) return false;
  if (const auto* G = dynamic_cast<const TNumGrid*>(&Field); G && !AnyCellTakesInput(*G)) return false;
  for (const TControlBase* C = &Field; C && !C->IsForm(); C = C->Parent()) {
    const auto* Sheet = dynamic_cast<const TTabSheet*>(C);
    if (!(Sheet ? Sheet->TabVisible() : C->Visible()) || !C->Enabled()) return false;
  }
  return true;
}

// Form's window in M, opened as the user opens it (a component's by its panel, the flight
// conditions' and each option set's by its menu); Do is done while it shows, then OK. True when the
// window closed with its OK taken: false when it did not open, or refused the OK and was cancelled
// (opening a component answers true whatever closed its window).
inline bool InWindow(TModelform& M, THeadlessFormPresenter& Presenter, TFieldForm& Form,
                     TVyncomp* Panel, const std::function<void(TFieldForm&)>& Do) {
  Presenter.OnShow = Do;
  Form.SetModalResult(mrNone);
  bool Opened = false;
  if (Panel)
    Opened = M.EditComp(*Panel);
  else if (&Form == M.CfgReadComponentForm(crcAmbConditions))
    Opened = M.EditFlightConditions("");
  else
    Opened = M.EditOptionsForm(Form, "") == mrOk;
  Presenter.OnShow = nullptr;
  return Opened && Form.ModalResult() == mrOk;
}

// The output of the last point named Name, in the unit the model's outputs show it.
inline double Output(const TModelform& M, const std::string& Name) {
  const int i = M.OutputDataArrayIndex(Name);
  if (i < 0) throw std::runtime_error("no output " + Name);
  return M.OutputDataValue(i);
}

// Every output of the last point by name.
inline std::map<std::string, double> Outputs(const TModelform& M) {
  std::map<std::string, double> Out;
  for (std::size_t i = 0; i < M.OutputDataNames.size(); ++i) Out[M.OutputDataNames[i]] = M.OutputDataValue(int(i));
  return Out;
}

// The outputs two points differ in beyond the solver's tolerance, one a line; empty when none.
inline std::string Differences(const std::map<std::string, double>& A, const std::map<std::string, double>& B) {
  std::string D;
  for (const auto& [Name, V] : A) {
    const auto It = B.find(Name);
    if (It == B.end() || (!(std::abs(It->second - V) <= 1e-6 * std::max(1.0, std::abs(V))) &&
                          !(std::isnan(V) && std::isnan(It->second))))
      D += "\n  " + Name + ": " + std::to_string(V) + " then " +
           (It == B.end() ? std::string("none") : std::to_string(It->second));
  }
  return D;
}

// The turbojet with a part-power steady state "Point" of its own (its "SS" is driven through an
// interface component, a case control).
inline TExampleProject WithPoint(TExampleProject P) {
  P.Cases.push_back({"Point", ctpSteadyState, {{"FuelCtrl", "Input1", 0.32}}});
  return P;
}

// Project P with an output file in the folder "out" beside it, written to File and opened on the
// case ID in M.
inline void OpenWithOutputFile(TModelform& M, TExampleProject P, const fs::path& File, const std::string& ID) {
  P.Components.push_back({"TOutputFileForm", "OutFile", 0, 300, "", {}});
  P.Texts.push_back({"OutFile", "OutputFileStrFld", "out/out.txt"});
  {
    TModelform Writer;
    ASSERT_EQ(WriteExampleProject(Writer, P, File.string()), "");
  }
  ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
  ASSERT_TRUE(SelectCase(M, ID)) << M.LastLoadError;
}

// A result table read into memory.
struct TRows {
  std::vector<std::string> Names;
  std::vector<std::vector<double>> Values;  // NaN for an empty cell
  std::vector<std::string> Comments;
  int Column(const std::string& Name) const {
    for (std::size_t i = 0; i < Names.size(); ++i)
      if (SameText(Names[i], Name)) return static_cast<int>(i);
    return -1;
  }
  double At(std::size_t Row, const std::string& Name) const {
    const int c = Column(Name);
    return c < 0 ? NAN : Values[Row][static_cast<std::size_t>(c)];
  }
};

inline TRows ReadRows(TVynTable& T) {
  TRows R;
  if (!T.Active() && !T.Open()) return R;
  const int Comment = T.FindField("Comment");
  std::vector<int> Fields;
  for (int i = 0; i < T.FieldCount(); ++i)
    if (i != Comment) {
      Fields.push_back(i);
      R.Names.push_back(T.FieldName(i));
    }
  for (T.First(); !T.Eof(); T.Next()) {
    std::vector<double>& Row = R.Values.emplace_back();
    for (int i : Fields) Row.push_back(T.IsNull(i) ? NAN : T.AsFloat(i));
    R.Comments.push_back(Comment >= 0 ? T.AsString(Comment) : std::string());
  }
  return R;
}

}  // namespace vyn::apptest
