// The editor of one row of the flight conditions' table (TTransFlyConEditForm): altitude,
// temperature offset or custom static conditions, and one of the three air speeds; the values that
// follow from them are computed by the standard atmosphere routine when the user presses OK or
// "Apply".
//
// One editor serves the whole program (TransFlyConEditForm()). It saves nothing: the caller fills
// TrAmbConditions and the model type group, sets the unit system and the caption, shows it, and on
// OK takes the record back; after Cancel the record is not used.
#pragma once

#include <string>

#include "kernel/thermo/vyntypes.h"
#include "model/options/flycon.h"
#include "numfields/fieldform.h"
#include "numfields/numfld.h"
#include "numfields/simplefields.h"

namespace vyn {

class TTransFlyConEditForm : public TFieldForm {
 public:
  TTransFlyConEditForm();
  std::string ClassName() const override { return "TTransFlyConEditForm"; }

  // The row being edited.
  TAmbConditions TrAmbConditions{};

  // ---- controls
  TGroupBox* StaticGroup;
  TRadioGrpFld* TrAtmosModelType;  // "ISA", "ISA+", "Custom"
  TNumFld *Zptr, *Dtstr, *Pstr, *Tstr, *rhotr;
  TGroupBox* TotalGroup;
  TNumFld *Pttr, *Tttr;
  TRadioGrpFld* TrSpeedType;  // "Mach", "Vt ...", "Vc ..."
  TNumFld *Machtr, *Vttr, *Vctr;
  TButton* ButtonApply;

  // The ten fields in the order of the record.
  TAmbFields Fields() const;
  // Gives every numeric field the unit system (the caller's, before showing).
  void SetUnitSystem(TUnitSystem Units);

  // ---- handlers
  // The record into the fields, the model type applied, Mach as the speed given.
  void FormActivate();
  void FormShow() override;
  void TrAtmosModelTypeClick();
  void TrSpeedTypeClick();
  // The speed choices name the speed fields with their present units.
  void SpeedCaptions();
  // Reads the fields, computes the row and shows the result; false when the value being typed is
  // refused (the dialog then stays open).
  bool Refresh();
  void OKbtnClick() override;
  void ButtonApplyClick() { Refresh(); }
};

// The program's row editor, made on first use.
TTransFlyConEditForm& TransFlyConEditForm();

// Edits a row of the flight conditions' table in the program's row editor: Row and its model type
// (0 ISA, 1 ISA+, 2 Custom) in, the computed row out on OK (true).
bool EditTransFlyConRow(TAmbConditions& Row, int& AtmosModelType, const std::string& Caption, TUnitSystem Units);

}  // namespace vyn
