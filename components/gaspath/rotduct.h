// The rotating duct: a duct that turns with a shaft between an entry and an exit radius. The
// blade speeds U = r omega at the two radii give the shaft work per unit mass flow
//     D = U_out^2 - U_in^2,
// which the shaft delivers (PW = W D, taken from the shaft; negative for a flow moving inwards).
// The gas gains all of it in total enthalpy (Euler's work equation: half as the centrifugal rise,
// half as the swirl it leaves with), and its total pressure rises isentropically with the
// temperature:
//     Pt_out' = Pt_out (T_out' / T_out)^(gamma / (gamma - 1)).
// Ducts with the same shaft ID share one shaft with the other shaft components and turn at its
// speed: the design speed of a turbomachine on it, or where none is, of the first duct.
//
// Units: SI (m, rpm, W, N m).
#pragma once

#include <string>

#include "components/gaspath/duct.h"

namespace vyn {

class TShaft;

class TRotatingDuctForm : public TDuctForm {
 public:
  explicit TRotatingDuctForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TRotatingDuctForm"; }

  // ---- calculated
  TShaft* Shaft = nullptr;       // the model's shaft (not owned)
  double URin = 0, URout = 0;    // m/s, blade speeds at the radii
  double PWshaft_dr = 0;         // W, taken from the shaft
  double TRQshaft_dr = 0;        // N m

  // ---- controls
  TStringFld& ShaftID() const { return *FShaftID; }
  TNumFld& RadiusInNumFld() const { return *FRadiusInNumFld; }
  TNumFld& RadiusOutNumFld() const { return *FRadiusOutNumFld; }
  TNumFld& Ndes() const { return *FNdes; }
  TCheckFld& OURin() const { return *FOURin; }
  TCheckFld& OURout() const { return *FOURout; }
  TCheckFld& Opw() const { return *FOpw; }
  TCheckFld& Otrq() const { return *FOtrq; }
  TCheckFld& Onrpm() const { return *FOnrpm; }
  TCheckFld& Onperc() const { return *FOnperc; }

  // The shaft of ShaftID, created on the model (at Ndes) when no component made it yet; false
  // after a message for a blank ID.
  virtual bool InitShaft();
  // rpm, the speed the duct turns at in this evaluation: the shaft's, whatever the calculation
  // order.
  double ShaftSpeed(TCalcMode Mode);

  bool CalcInit() override;
  bool Calc(TCalcMode Mode) override;
  void OutputDataTo(TOutputTarget Target) override;

 private:
  TStringFld* FShaftID;
  TNumFld *FRadiusInNumFld, *FRadiusOutNumFld, *FNdes;
  TCheckFld *FOURin, *FOURout, *FOpw, *FOtrq, *FOnrpm, *FOnperc;
};

}  // namespace vyn
