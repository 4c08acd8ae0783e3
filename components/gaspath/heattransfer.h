// What the gas path components and the heat sinks share of their heat transfer: the Imperial
// display units of conductivity and heat capacity rate, the compiled Nusselt expressions of the
// heat sink tables, the pickers over their name columns, and the guard that turns a division the
// data cannot make into a message.
//
// Values are held in SI everywhere; the units below only change what a field or column shows.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "numfields/numcolumn.h"
#include "numfields/numfld.h"
#include "numfields/numgrid.h"
#include "numfields/simplefields.h"
#include "support/parser/jzparser.h"

namespace vyn {

// Stefan-Boltzmann constant as the heat transfer routines use it, W/(m2 K4).
inline constexpr double StefanBoltzmann = 5.67e-8;

// 1 Btu(IT) = 1055.05585262 J, 1 in = 0.0254 m, 1 R = 5/9 K, 1 lb = 0.45359237 kg.
inline constexpr double JoulePerBtu = 1055.05585262;
// W/(m K) per Btu/(in R s): 1055.05585262 J / (0.0254 m x 5/9 K x 1 s).
inline constexpr double ImperialConductivityScale = JoulePerBtu / 0.0254 * 1.8;
// W/K (J/(K s)) per Btu/(R s): 1055.05585262 J / (5/9 K x 1 s).
inline constexpr double ImperialHeatCapacityRateScale = JoulePerBtu * 1.8;

// Shows a conductivity field in the unit system: "[W/m K]" (scale 1) or "[Btu/in R s]" (scale
// ImperialConductivityScale), format "0.00##E+00" in both.
void SetConductivityUnits(TNumFld& Fld, TUnitSystem Us);
// The same for a grid column ("[W/mK]" in SI).
void SetConductivityUnits(TNumColumn& Col, TUnitSystem Us);

// A Nusselt number expression of a heat sink table row, compiled once per run: it may use the
// Prandtl number "PR" and the Reynolds number "RE" and nothing else (names in any case). Value
// evaluates without allocating.
class TNusseltExpression {
 public:
  TNusseltExpression();
  // Compiles Text. False (reason in Failure) when it does not compile or uses another name; an
  // empty text compiles to 0.
  bool Compile(const std::string& Text);
  // Raises Vynexception with Failure when the expression did not compile, and passes on the
  // parser's evaluation errors (a division by zero and the like).
  double Value(double Pr, double Re);
  const std::string& Text() const { return FText; }
  const std::string& Failure() const { return FFailure; }

 private:
  std::unique_ptr<TJzParser> FParser;
  double* FPr = nullptr;
  double* FRe = nullptr;
  std::string FText, FFailure;
  bool FCompiled = false;
};

// The variable check of the Nusselt expressions: "PR" and "RE" (compared in upper case) are taken
// and set to Pr and Re; any other name is refused.
void NusseltCheckVariable(TCustomParser* Sender, const std::string& Sname, double Pr, double Re,
                          bool& CheckOK, bool& VarIsNull);

// A picker (combo box) shown over column Col of a table while a cell of that column is selected:
// choosing an item writes it into the current cell (when the texts differ) and hides the picker;
// After (may be empty) runs then. Selecting another column hides it.
void BindTablePicker(TComboBoxFld& Picker, TNumGrid& Grid, int Col, std::function<void()> After);

// X, or a Vynexception "<What> must not be 0" when |X| < 1e-14: for a divisor the data may leave
// at zero (the caller's message adds the place).
double NonZero(double X, std::string_view What);

}  // namespace vyn
