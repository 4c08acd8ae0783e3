// Helpers of the option form and flight condition tests: a settings store of their own, the
// values of every field of a form, and changes to every field.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "model/modelform.h"
#include "model/options/envoptions.h"
#include "numfields/numfld.h"
#include "numfields/numgrid.h"
#include "support/messages.h"
#include "support/registry.h"

namespace vyn::optionstest {

// A settings store in a fresh folder, installed as the application's settings while it lives.
class TScopedSettings {
 public:
  TScopedSettings() {
    char Tmpl[] = "/tmp/vyn-options-test-XXXXXX";
    Dir = ::mkdtemp(Tmpl);
    if (const char* H = std::getenv("XDG_CONFIG_HOME")) HadHome = true, SavedHome = H;
    ::setenv("XDG_CONFIG_HOME", Dir.c_str(), 1);
    Settings.SetCompany("Ynd");
    Settings.SetApplicName("Vyn");
    Settings.SetVersion("11");
    SetApplicationSettings(&Settings);
  }
  ~TScopedSettings() {
    SetApplicationSettings(nullptr);
    HadHome ? (void)::setenv("XDG_CONFIG_HOME", SavedHome.c_str(), 1) : (void)::unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(Dir);
  }
  TJzRegistry Settings;
  std::filesystem::path Dir;

 private:
  bool HadHome = false;
  std::string SavedHome;
};

// The value text of every own field, by ID.
inline std::vector<std::pair<std::string, std::string>> FieldValues(TFieldForm& F) {
  std::vector<std::pair<std::string, std::string>> R;
  for (const auto& C : F.Components())
    if (INumFld* N = C->AsNumFld()) R.emplace_back(C->Name(), N->GetValueText());
  return R;
}

// Gives every saved field another value (within its bounds), so that a round trip shows whether
// each one is written and read under its own name.
inline void ChangeEveryField(TFieldForm& F) {
  for (const auto& C : F.Components()) {
    INumFld* N = C->AsNumFld();
    if (!N || N->GetNoSaveWrite()) continue;
    if (auto* Chk = dynamic_cast<TCheckFld*>(C.get())) {
      Chk->SetChecked(!Chk->Checked());
    } else if (auto* Rg = dynamic_cast<TRadioGrpFld*>(C.get())) {
      if (!Rg->Items().empty()) Rg->SetItemIndex((Rg->ItemIndex() + 1) % int(Rg->Items().size()));
    } else if (auto* Num = dynamic_cast<TNumFld*>(C.get())) {
      const double V = Num->Value(), Lo = Num->Min(), Hi = Num->Max();
      double W = V * 1.5 + 0.25;
      if (!(W >= Lo && W <= Hi)) W = Lo + (std::min(Hi, Lo + 100.0) - Lo) * 0.375;
      Num->SetValue(W);
    } else if (auto* Str = dynamic_cast<TStringFld*>(C.get())) {
      Str->SetText(Str->Text() + "x");
    } else if (auto* Cmb = dynamic_cast<TComboBoxFld*>(C.get())) {
      if (!Cmb->Items().empty())
        Cmb->SetItemIndex((Cmb->ItemIndex() + 1) % int(Cmb->Items().size()));
      else
        Cmb->SetText("changed");
    } else if (auto* Lst = dynamic_cast<TCheckListBoxFld*>(C.get())) {
      if (Lst->Count() > 0) Lst->SetChecked(0, !Lst->Checked(0));
    } else if (auto* Grid = dynamic_cast<TNumGrid*>(C.get())) {
      const int Col = Grid->ColCount() - 1, Row = Grid->RowCount() - 1;
      if (Grid->Columns()[Col].IsTextCol())
        Grid->SetCells(Col, Row, "TRUE");
      else
        Grid->SetDValues(Col, Row, Grid->DValues(Col, Row) + 1);
    }
  }
}

}  // namespace vyn::optionstest
