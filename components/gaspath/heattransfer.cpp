/*
 * Scales conductivity displays, evaluates Nusselt formulas typed by the user, links pickers to
 * table columns and guards divisors. A formula goes through Compile once, then Value writes PR and
 * RE straight into the parser's variables and evaluates, so Compile has to succeed first. Failures
 * in Value and NonZero surface as exceptions, whereas Compile returns false and keeps the reason.
 */
#include "components/gaspath/heattransfer.h"

#include <cmath>
#include <exception>

#include "kernel/thermo/vyntypes.h"
#include "support/strutils.h"

namespace vyn {

namespace {

// Scientific notation keeps small Imperial values readable: 50 W/(m K) divided by about 74768
// shows as roughly 6.69E-04.
constexpr const char* ConductivityFormat = "0.00##E+00";

}  // namespace

void SetConductivityUnits(TNumFld& Fld, TUnitSystem Us) {
  // The Imperial unit is Btu per inch, Rankine and second; its factor multiplies by 1.8 for the
  // Rankine (older versions divided, showing values 3.24 times too large).
  Fld.SetCustomUnitStr(Us == usImperial ? "[Btu/in R s]" : "[W/m K]");
  Fld.SetCustomScale(Us == usImperial ? ImperialConductivityScale : 1.0);
  Fld.SetCustomFormat(ConductivityFormat);
}

void SetConductivityUnits(TNumColumn& Col, TUnitSystem Us) {
  Col.SetCustomUnitStr(Us == usImperial ? "[Btu/in R s]" : "[W/mK]");
  Col.SetCustomScale(Us == usImperial ? ImperialConductivityScale : 1.0);
  Col.SetCustomFormat(ConductivityFormat);
}

void NusseltCheckVariable(TCustomParser* Sender, const std::string& Sname, double Pr, double Re,
                          bool& CheckOK, bool& VarIsNull) {
  const std::string Name = UpperCase(Sname);
  if (Name == "PR" || Name == "RE") {
    Sender->SetVar(Name, Name == "PR" ? Pr : Re);
    CheckOK = true;
    VarIsNull = false;
    return;
  }
  CheckOK = false;
  VarIsNull = true;
}

TNusseltExpression::TNusseltExpression() : FParser(std::make_unique<TJzParser>()) {
  FParser->OnCheckVariable = [](TCustomParser* Sender, const std::string& Sname, bool& CheckOK,
                                bool& VarIsNull) {
    // The zeros are only placeholders during parsing; Value supplies the real numbers.
    NusseltCheckVariable(Sender, Sname, 0, 0, CheckOK, VarIsNull);
  };
}

bool TNusseltExpression::Compile(const std::string& Text) {
  FText = Text;
  FFailure.clear();
  FCompiled = false;
  // The old expression goes before the variables are set, and both pointers are fetched again on
  // each compile because Value writes through them.
  FParser->FreeExpression();
  FPr = FParser->SetVariable("PR", 0);
  FRe = FParser->SetVariable("RE", 0);
  try {
    FParser->ParseExpression(Trim(Text));
    // A refused name comes back as a null, not necessarily as an exception, so it needs its own
    // test.
    if (FParser->NullsInExpression) {
      FFailure = "Nusselt expression may only use PR and RE";
      return false;
    }
  } catch (const std::exception& E) {
    FFailure = E.what();
    return false;
  }
  FCompiled = true;
  return true;
}

double TNusseltExpression::Value(double Pr, double Re) {
  // FFailure is still empty if Compile was never called, hence the general text.
  if (!FCompiled) throw Vynexception(FFailure.empty() ? "no Nusselt expression" : FFailure);
  *FPr = Pr;
  *FRe = Re;
  return FParser->CalcValue();
}

void BindTablePicker(TComboBoxFld& Picker, TNumGrid& Grid, int Col, std::function<void()> After) {
  Picker.SetVisible(false);
  // The earlier handler is kept and called first, so several pickers can share one grid. Picker
  // and Grid are captured by reference and must outlive these handlers.
  auto Previous = std::move(Grid.OnCellChange);
  Grid.OnCellChange = [&Picker, &Grid, Col, Previous](TControlBase* Sender, int ACol, int ARow,
                                                      int OldCol, int OldRow) {
    if (Previous) Previous(Sender, ACol, ARow, OldCol, OldRow);
    Picker.SetVisible(ACol == Col && !Grid.Columns()[Col].ReadOnly());
  };
  Picker.OnChange = [&Picker, &Grid, Col, After](TControlBase*) {
    const int Row = Grid.Row();
    // Header rows and a row outside the table are left untouched, but the picker still hides and
    // After still runs.
    if (Row >= Grid.FixedRows() && Row < Grid.RowCount() && Grid.Cells(Col, Row) != Picker.Text())
      Grid.SetCells(Col, Row, Picker.Text());
    Picker.SetVisible(false);
    if (After) After();
  };
}

double NonZero(double X, std::string_view What) {
  // The sign does not matter: -2 is returned unchanged, while 1e-15 raises.
  if (std::abs(X) < 1e-14) throw Vynexception(std::string(What) + " must not be 0");
  return X;
}

}  // namespace vyn
