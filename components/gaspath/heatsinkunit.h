// The heat sink: a lumped thermal mass with one temperature and no gas path links.
//
// It exchanges heat with the gas path components that list it in their heat sink tables (they
// charge it in their own calculation: Qtotal -= the heat they take, Heatfluxcount + 1), with the
// other heat sinks in its own table (conductance H, W/K) and with outside conditions (convection
// by a Nusselt correlation, conduction through a wall, radiation). Its temperature is a solver
// state scaled by Tdes_heatsink; its heat balance
//     sum of heat flows into it = M Cp dT/dt
// is the solver error, closed in CalcListEnd after every component has charged it.
//
// Units: K, W, kg, J/(kg K).
#pragma once

#include <string>
#include <vector>

#include "components/gaspath/heattransfer.h"
#include "model/vynmodelcompf.h"
#include "numfields/numgrid.h"

namespace vyn {

class TShaft;

class THeatSinkform : public TVynmodelcompform {
 public:
  explicit THeatSinkform(TVyncomp* AOwner);
  ~THeatSinkform() override;
  std::string ClassName() const override { return "THeatSinkform"; }

  // ---- fields
  double T_heatsink = 0;      // K
  double Tdes_heatsink = 0;   // K, the temperature at state 1
  double T_heatsinkdot = 0;   // K/s
  double Qtotal = 0;          // W, heat into the heat sink in this evaluation
  int Heatfluxcount = 0;      // contributions to Qtotal in this evaluation
  double Qdyn = 0;            // W, M Cp dT/dt
  double Qext_total = 0, Qext_conv = 0, Qext_rad = 0;
  double Q_to_otherhs_total = 0;    // W, received through this heat sink's own rows
  double Q_from_otherhs_total = 0;  // W, received through rows of other heat sinks naming this one
  double Twall_ext = 0;       // K, external wall of the last external row
  double Re_ext = 0, Pr_ext = 0;
  int istateT = 0, ierrorQ = 0, HeatSinkTFnr = -1;

  // ---- controls
  TNumFld& TfirstguessNumFld() const { return *FTfirstguessNumFld; }
  TNumFld& QtotalNormFactorNumFld() const { return *FQtotalNormFactorNumFld; }
  TNumFld& HeatSinkCpNumFld() const { return *FHeatSinkCpNumFld; }
  TNumFld& HeatSinkMassNumFld() const { return *FHeatSinkMassNumFld; }
  TNumFld& TransInitTempNumFld() const { return *FTransInitTempNumFld; }
  TCheckFld& EnabledCheckFld() const { return *FEnabledCheckFld; }
  TCheckFld& ExtHXEnabledCheckFld() const { return *FExtHXEnabledCheckFld; }
  TCheckFld& HXtoOtherHSenabledCheckFld() const { return *FHXtoOtherHSenabledCheckFld; }
  TNumGrid& ExtHXNumGrid() const { return *FExtHXNumGrid; }
  TNumGrid& OtherHSHXNumGrid() const { return *FOtherHSHXNumGrid; }
  TComboBoxFld& ExtHXComboBox() const { return *FExtHXComboBox; }
  TComboBoxFld& OtherHSComboBox() const { return *FOtherHSComboBox; }
  TCheckFld& Otheatsink() const { return *FOtheatsink; }
  TCheckFld& OTwallext() const { return *FOTwallext; }
  TCheckFld& Oqdyn() const { return *FOqdyn; }
  TCheckFld& Oqext() const { return *FOqext; }
  TCheckFld& Oqextconvcond() const { return *FOqextconvcond; }
  TCheckFld& Oqextrad() const { return *FOqextrad; }
  TCheckFld& Oqexths() const { return *FOqexths; }

  // ---- overridden
  bool CalcInit() override;
  bool DefineStatesAndErrors(TCalcMode Mode) override;
  bool DefineStatesAndErrorsDP(TCalcMode Mode) override;
  bool CalcListBegin(TCalcMode Mode) override;
  bool Calc(TCalcMode Mode) override;
  bool CalcListEnd(TCalcMode Mode) override;
  bool CalcAdditionalOutput(TCalcMode Mode, bool Converged) override;
  // The heat transfer tables show what the last point found (the ambient's conditions, each
  // row's heat flow where no user gives it).
  bool RunComputes(const TControlBase& Field) const override;
  bool InitTransient() override;
  bool CheckComponent(TCalcMode Mode) override;
  void OutputDataTo(TOutputTarget OutPutTarget) override;
  void StateErrorInfoToLines(TStrings& Lines) override;
  void StateErrorDPInfoToLines(TStrings& Lines) override;
  void SetDescrLabelCaption() override;
  void FormCreate() override;
  void FormShow() override;

  // ---- own operations
  // Heat from the other heat sinks of this one's table; false after a message for a row naming
  // no heat sink or a row that cannot be calculated.
  bool CalcQtoOtherHeatSinks();
  // Heat from the outside conditions of the external table; false after a message.
  bool CalcExternalQ();
  // This heat sink and one of those it names both list each other (which would count the heat
  // between them twice); false after a message naming both.
  bool IsCrossLinkedtootherHeatSinks();
  // Whether a cell of a table is read-only (the view draws those blue; selecting a column applies
  // the rule to it).
  bool ExtHXNumGridCellReadOnly(int ACol, int ARow) const;
  bool OtherHSHXNumGridCellReadOnly(int ACol, int ARow) const;
  // "Enabled" is checked: the heat sink takes part in heat transfer.
  bool HeatSinkEnabled() const { return FEnabledCheckFld->Checked(); }

 private:
  // The tables as read at the start of a run, with the results of the last calculation (written
  // back into the tables after every converged point).
  struct TOtherRow {
    int Row = 0;
    std::string Name;
    THeatSinkform* Other = nullptr;
    bool User = false;
    double H = 0, Quser = 0, Q = 0;
  };
  struct TExtRow {
    int Row = 0;
    bool Ambient = false, User = false;
    std::string ShaftID;  // trimmed; empty: no rotation
    double Tamb = 0, Aht = 0, D = 0, Rho = 0, Mu = 0, kgas = 0, Cpgas = 0, dmat = 0, kmat = 0,
           Eps = 0, Quser = 0;
    std::string NuText;
    TNusseltExpression Nusselt;
    // Results: columns 7, 10, 12, 15, 16, 18, 19, 20 (and 2, 5, 6, 9 for ambient conditions).
    double Re = 0, Pr = 0, Nu = 0, hconv = 0, Qconv = 0, Twall = 0, Qrad = 0, Q = 0;
  };
  void PrepareTables();
  bool CalcExternalRow(TExtRow& R);
  void WriteResults();
  double NormalizedError() const;
  void StatesAndErrors(const char* StateTag, const char* ErrorTag, TStrings& Lines) const;

  std::vector<TOtherRow> FOtherRows;
  std::vector<TExtRow> FExtRows;
  bool FTablesPrepared = false;
  std::string FErrLoc, FIterLoc;  // IDstr and the wall iteration's location, made at CalcInit

  TNumFld *FTfirstguessNumFld, *FQtotalNormFactorNumFld, *FHeatSinkCpNumFld,
      *FHeatSinkMassNumFld, *FTransInitTempNumFld;
  TCheckFld *FEnabledCheckFld, *FExtHXEnabledCheckFld, *FHXtoOtherHSenabledCheckFld;
  TTabSheet *FExtHXTSheet, *FOtherHSTSheet;
  TNumGrid *FExtHXNumGrid, *FOtherHSHXNumGrid;
  TComboBoxFld *FExtHXComboBox, *FOtherHSComboBox;
  TCheckFld *FOtheatsink, *FOTwallext, *FOqdyn, *FOqext, *FOqextconvcond, *FOqextrad,
      *FOqexths;
};

}  // namespace vyn
