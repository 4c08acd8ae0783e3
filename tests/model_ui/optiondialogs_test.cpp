// The option dialogs and the flight conditions as the program shows them (the generic form window):
// Cancel leaves every value and its change mark as they were before the dialog opened, OK keeps
// what was typed, and a later Cancel goes back to what OK kept.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include <functional>


#include "model/modelform.h"
#include "model/options/flycon.h"
#include "model/options/genoptions.h"
#include "model/options/outpopt.h"
#include "model/options/projectoptions.h"
#include "model/options/runoptions.h"
#include "numfields/ui/fieldformwindow.h"
#include "support/messages.h"
#include "tests/model/optionsfixture.h"
#include "tests/model_ui/windowpresenter.h"

namespace vyn {
namespace {

using optionstest::ChangeEveryField;

// The output options' component page mirrors the components' own boxes (re-read at every showing,
// written only by "Apply Changes"): no setting of the dialog's own.
bool MirrorsComponents(const TControlBase& C) {
  for (const TControlBase* P = C.Parent(); P; P = P->Parent())
    if (P->Name() == "CompOutputGroup") return true;
  return false;
}

std::vector<std::pair<std::string, std::string>> FieldValues(TFieldForm& F) {
  std::vector<std::pair<std::string, std::string>> R;
  for (const auto& [Name, Value] : optionstest::FieldValues(F))
    if (!MirrorsComponents(*F.FindComponent(Name))) R.emplace_back(Name, Value);
  return R;
}

using uitest::TWindowPresenter;

std::vector<std::pair<std::string, bool>> ChangeMarks(TFieldForm& F) {
  std::vector<std::pair<std::string, bool>> R;
  for (const auto& C : F.Components())
    if (INumFld* N = C->AsNumFld(); N && !MirrorsComponents(*C)) R.emplace_back(C->Name(), N->HasChanged());
  return R;
}

// Every field's value changed in the dialog (or none), then the button pressed.
TModalResult ChangeAndPress(TFieldForm& Form, bool Ok, bool Change = true) {
  TWindowPresenter P([&](TFieldFormWindow& W) {
    if (Change) ChangeEveryField(Form);
    (Ok ? W.OKButton() : W.CancelButton())->click();
  });
  return Form.ShowModal();
}

struct TDialogCase {
  const char* Name;
  TFieldForm* (*Form)(TModelform&);
};

const TDialogCase Dialogs[] = {
    {"Iteration", [](TModelform& M) -> TFieldForm* { return M.IterOptions.get(); }},
    {"Transient", [](TModelform& M) -> TFieldForm* { return M.TransOptions.get(); }},
    {"Thermodynamic", [](TModelform& M) -> TFieldForm* { return M.ThermoDynOptions.get(); }},
    {"General", [](TModelform& M) -> TFieldForm* { return M.GenOptions.get(); }},
    {"Output", [](TModelform& M) -> TFieldForm* { return M.OutpOptions.get(); }},
    {"Project", [](TModelform& M) -> TFieldForm* { return M.ProjectOptions.get(); }},
    {"FlightConditions", [](TModelform& M) -> TFieldForm* { return M.FlightConditionsForm.get(); }},
};

TEST(OptionDialogs, CancelRestoresValuesAndChangeMarksOkCommits) {
  optionstest::TScopedSettings Settings;
  TScopedHeadlessMessages Msgs;
  for (const TDialogCase& D : Dialogs) {
    SCOPED_TRACE(D.Name);
    TModelform M;
    std::vector<TChangetype> Changes;
    M.OnChangeStatus = [&](bool, TChangetype T) { Changes.push_back(T); };
    TFieldForm& Form = *D.Form(M);
    // What the dialog shows when opened (the output options show the components' settings,
    // none here) and the fields' marks once it was shown.
    ASSERT_EQ(ChangeAndPress(Form, false, false), mrCancel);
    const auto Values = FieldValues(Form);
    const auto Marks = ChangeMarks(Form);
    Changes.clear();

    EXPECT_EQ(ChangeAndPress(Form, false), mrCancel);
    EXPECT_EQ(FieldValues(Form), Values);
    EXPECT_EQ(ChangeMarks(Form), Marks);
    EXPECT_TRUE(Changes.empty());  // the model is not marked changed either

    const TModalResult Ok = ChangeAndPress(Form, true);
    if (Ok != mrOk) {
      ADD_FAILURE() << "OK refused: " << (Msgs->Messages().empty() ? "" : Msgs->Messages().back().Text);
      continue;
    }
    const auto Committed = FieldValues(Form);
    EXPECT_NE(Committed, Values);
    EXPECT_EQ(ChangeAndPress(Form, false), mrCancel);
    EXPECT_EQ(FieldValues(Form), Committed);
  }
}

}  // namespace
}  // namespace vyn
