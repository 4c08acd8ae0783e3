// The components that add outputs: the additional output value, the constants table and the
// transfer function.
#include <cmath>

#include "components/controls/constexprform.h"
#include "components/controls/eqctrladdoutp.h"
#include "components/controls/transferfunctionform.h"
#include "eqctrlfixture.h"

namespace vyn::eqtest {
namespace {

// ---- additional output value ---------------------------------------------------------------------

TEST(AdditionalOutputValue, ValueAndDesignValueOfTheExpression) {
  TEqCtrlModel m;
  TTestInputCtrl& Fuel = m.AddFuelControlAndEngine(1.0);
  auto& A = m.Add<TAddOutpValForm>("Aop", "TAddOutpValForm");
  A.ExpressionFld().SetText("T4*2");
  A.ODesInput1().SetChecked(true);
  A.FormatStringFld().SetText(" 0.0 ");
  A.CommentUnitStringFld().SetText("K");
  ASSERT_TRUE(m.Design());
  EXPECT_EQ(m.Output("AddOutputParam1des"), 2600);
  Fuel.Input1().SetValue(1.5);
  ASSERT_TRUE(m.SteadyState());
  EXPECT_EQ(m.Output("AddOutputParam1"), 3600);
  EXPECT_EQ(m.Output("AddOutputParam1des"), 2600);  // kept from the design point
  const int i = m.M.OutputDataArrayIndex("AddOutputParam1");
  EXPECT_EQ(m.M.OutputDataFormats[std::size_t(i)], "0.0");
  EXPECT_EQ(m.M.OutputDataUnits[std::size_t(i)], "K");
  EXPECT_EQ(m.M.Nerrors, 0);  // no equation, ever

  A.ScheduleValue().SetValue(7);  // a driver's value replaces the expression
  EXPECT_EQ(A.GetExpressionResultValue(), 7);
  A.ScheduleValue().Clear();
  A.ActiveCheckFld().SetChecked(false);
  ASSERT_TRUE(m.SteadyState());
  EXPECT_EQ(A.Input1val, 0);
  EXPECT_EQ(A.Input1valdes, 0);
}

TEST(AdditionalOutputValue, NameAndUnitLabel) {
  TEqCtrlModel m;
  auto& A = m.Add<TAddOutpValForm>("Aop", "TAddOutpValForm");
  A.OutpParamNameStringFld().SetText("AVeryLongOutputParameterName");
  EXPECT_EQ(A.OutpParamNameStringFld().Text(), "AVeryLongOutputParamete");  // 23 characters
  EXPECT_EQ(A.Input1_Name, "AVeryLongOutputParamete");
  EXPECT_EQ(A.DesInput1_Name, "AVeryLongOutputParametedes");
  struct TRow {
    const char* Comment;
    const char* Unit;
  } Rows[] = {{"[kg/s]", "[kg/s]"}, {" kg/s ", "[kg/s]"}, {"[a] b", "[[a] b]"}};
  for (const TRow& R : Rows) {
    A.CommentUnitStringFld().SetText(R.Comment);
    EXPECT_EQ(A.ScheduleValue().EditUnitLabel().Caption, R.Unit) << R.Comment;
  }
  EXPECT_EQ(A.ScheduleValue().EditLabel().Caption, "AVeryLongOutputParamete");
}

// ---- constants -------------------------------------------------------------------------------------

struct TConstModel : TEqCtrlModel {
  TConstExprForm* C;
  TConstModel() { C = &Add<TConstExprForm>("Constants", "TConstExprForm"); }
  // Rows of name, expression, format (output checked).
  static void Rows(TConstExprForm& F, std::vector<std::array<const char*, 3>> R) {
    TNumGrid& G = F.ConstExprNumGrid();
    G.SetRowCount(int(R.size()) + 1);
    for (std::size_t i = 0; i < R.size(); ++i) {
      const int r = int(i) + 1;
      G.SetCells(TConstExprForm::colName, r, R[i][0]);
      G.SetCells(TConstExprForm::colExpression, r, R[i][1]);
      G.SetCells(TConstExprForm::colFormat, r, R[i][2]);
      G.SetCells(TConstExprForm::colOutput, r, "TRUE");
    }
  }
};

TEST(Constants, ValuesAreTheirFormattedTexts) {
  TConstModel m;
  TConstModel::Rows(*m.C, {{"third", "1/3", ""},
                           {"fine", "1/3", "0.000000000"},
                           {"twice", "THIRD*2", ""},
                           {"early", "LATER+1", ""},
                           {"later", "2", ""},
                           {"third", "5", ""},
                           {"bad", "2*(", ""}});
  m.C->CalculateValues();
  TNumGrid& G = m.C->ConstExprNumGrid();
  EXPECT_EQ(G.Cells(TConstExprForm::colValue, 1), "3.3333E-01");
  double V = 0;
  ASSERT_TRUE(m.C->GetConstValue("THIRD", V));  // the topmost of two rows of one name
  EXPECT_EQ(V, 0.33333);
  ASSERT_TRUE(m.C->GetConstValue("fine", V));
  EXPECT_EQ(V, 0.333333333);
  ASSERT_TRUE(m.C->GetConstValue("twice", V));
  EXPECT_EQ(V, 0.66666);  // from the shown value of the row above
  EXPECT_EQ(G.Cells(TConstExprForm::colStatus, 4), "invalid");  // a row below is unknown here
  EXPECT_EQ(G.Cells(TConstExprForm::colStatus, 7), "invalid");
  EXPECT_EQ(G.Cells(TConstExprForm::colStatus, 3), "OK");
  EXPECT_FALSE(m.C->GetConstValue("nothing", V));
  EXPECT_EQ(m.C->StatusCellColor(4, false), clRed);
  EXPECT_NE(m.C->StatusCellColor(4, true), clRed);
}

// A row that gives no value has none: its Value cell is empty, it is an output of no value, and a
// field naming it gives no value, so the point fails naming the row (never calculated with 0).
TEST(Constants, ARowWithoutAValueGivesNoneToWhatNamesIt) {
  const struct {
    const char* Expression;
    const char* Why;  // what the refusal says of the row
  } Cases[] = {
      {"-5*FACTR", "FACTR"},                    // a misspelt name
      {"-5*(FACTOR", "Missing brackets"},       // no expression the parser reads
      {"", "it has no expression"},
      {"BAD*2", "the constant BAD of row 1 has no value"},  // naming a row without a value
      {"1/0", "Division by zero"},              // arithmetic that fails
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Expression);
    TConstModel m;
    auto& P = m.Add<TPropForm>("Prop", "TPropForm");
    TConstModel::Rows(*m.C, {{"bad", "2*(", ""}, {"dwc", c.Expression, ""}});
    m.C->CalculateValues();
    TNumGrid& G = m.C->ConstExprNumGrid();
    EXPECT_EQ(G.Cells(TConstExprForm::colValue, 2), "");
    double V = 0;
    try {
      m.C->GetConstValue("DWC", V);
      ADD_FAILURE() << "a value: " << V;
    } catch (const EMathParserError& E) {
      const std::string What = E.what();
      EXPECT_NE(What.find("the constant dwc (row 2 of "), std::string::npos) << What;
      EXPECT_NE(What.find(c.Why), std::string::npos) << What;
    }
    if (*c.Expression) {
      ASSERT_TRUE(m.Design());
      EXPECT_TRUE(std::isnan(m.Output("dwc")));
    }
    P.Kxdes->SetText("DWC*2");
    m.B.Msgs->Clear();
    // The point fails, saying why in a message or in the error it raises.
    std::string Said;
    try {
      EXPECT_FALSE(m.M.CalcDesign("Design Point", false, false, true));
      for (const TMessageRecord& R : m.B.Msgs->Messages()) Said += R.Text;
    } catch (const std::exception& E) {
      Said = E.what();
    }
    EXPECT_NE(Said.find("the expression \"DWC*2\" gives no value"), std::string::npos) << Said;
    EXPECT_NE(Said.find("the constant dwc (row 2 of "), std::string::npos) << Said;
    EXPECT_NE(Said.find(c.Why), std::string::npos) << Said;
  }
}

TEST(Constants, OutputsAndTheModelsGlobalConstants) {
  TConstModel m;
  auto& Second = m.Add<TConstExprForm>("More", "TConstExprForm");
  TConstModel::Rows(*m.C, {{"a", "2", ""}, {"b", "", ""}, {"c", "4", ""}});
  m.C->ConstExprNumGrid().SetCells(TConstExprForm::colOutput, 3, "FALSE");
  TConstModel::Rows(Second, {{"a", "9", ""}, {"z", "7", ""}});
  Second.ConstExprNumGrid().SetCells(TConstExprForm::colOutput, 1, "FALSE");
  Second.ConstExprNumGrid().SetCells(TConstExprForm::colOutput, 2, "FALSE");
  double V = 0;
  ASSERT_TRUE(m.M.GetGlobalConstantValue("A", V));
  EXPECT_EQ(V, 2);  // the component earlier on the model panel
  ASSERT_TRUE(m.M.GetGlobalConstantValue("z", V));
  EXPECT_EQ(V, 7);
  ASSERT_TRUE(m.Design());
  EXPECT_EQ(m.Output("a"), 2);
  EXPECT_TRUE(std::isnan(m.Output("b")));  // no expression
  EXPECT_TRUE(std::isnan(m.Output("c")));  // "Output" unchecked
}

// ---- transfer function -----------------------------------------------------------------------------

struct TTfModel : TEqCtrlModel {
  modeltest::TOutForm* Src;
  TTransferFunctionForm* Tf;
  TTfModel(int Type, double Par1, double Par2 = 0) {
    VyncompformRegistry().RegisterClass<modeltest::TOutForm>("TOutForm");
    Src = &Add<modeltest::TOutForm>("Src", "TOutForm");
    Src->Entries = {{"X", 0.0, ptNone}};
    Tf = &Add<TTransferFunctionForm>("Tf", "TTransferFunctionForm");
    Tf->TFunctionRadioGrpFld().SetItemIndex(Type);
    Tf->TFpar1NumFld().SetValue(Par1);
    Tf->TFpar2NumFld().SetValue(Par2);
    Tf->InputParSelectComboBoxFld().SetText("X");
    Focus("Transient");
    EXPECT_TRUE(M.PrepareModel(cmTransient, false));
    EXPECT_TRUE(M.CalcInit());
  }
  // The steady state at input x0, then time steps of dt with input x(t); the outputs after each.
  std::vector<double> Run(double x0, double dt, int Steps, const std::function<double(double)>& x) {
    Src->Entries[0].Value = x0;
    M.TransTime = 0;
    M.dt = dt;
    EXPECT_TRUE(M.Calc(cmTransInitStSt));
    std::vector<double> Y;
    for (int n = 1; n <= Steps; ++n) {
      for (auto& T : M.TransFunctions) T->StepTime();
      M.TransTime = n * dt;
      Src->Entries[0].Value = x(M.TransTime);
      EXPECT_TRUE(M.Calc(cmTransient));
      Y.push_back(Tf->Outvalue);
    }
    return Y;
  }
};

TEST(TransferFunction, TransientResponses) {
  const double dt = 0.05;
  {
    // A unit step at t = 0 reaches the lag at the end of the first step (the input is linear
    // within a step): for t >= dt, y = 1 - C exp(-t/tau) with C = (tau/dt)(exp(dt/tau) - 1),
    // the response 1 - exp(-t/tau) of the lag to the step delayed by half a step.
    const double tau = 0.4;
    TTfModel m(TTransferFunctionForm::tfFirstOrder, tau);
    const std::vector<double> Y = m.Run(0, dt, 40, [](double) { return 1.0; });
    const double C = tau / dt * (std::exp(dt / tau) - 1);
    for (int n = 1; n <= 40; ++n)
      EXPECT_NEAR(Y[n - 1], 1 - C * std::exp(-n * dt / tau), 1e-12) << n;
  }
  {
    // A constant c from t = 0 integrates to c t from the initial value 0.
    TTfModel m(TTransferFunctionForm::tfIntegral, 0);
    const std::vector<double> Y = m.Run(2.5, dt, 20, [](double) { return 2.5; });
    for (int n = 1; n <= 20; ++n) EXPECT_NEAR(Y[n - 1], 2.5 * n * dt, 1e-12) << n;
  }
  {
    // A step of 10 through rate limits of -2 and 3 per second: the output keeps the slope 3.
    TTfModel m(TTransferFunctionForm::tfRateLimiter, -2, 3);
    const std::vector<double> Y = m.Run(0, dt, 80, [](double) { return 10.0; });
    for (int n = 1; n <= 80; ++n) EXPECT_NEAR(Y[n - 1], std::min(3 * n * dt, 10.0), 1e-12) << n;
    const std::vector<double> Down = m.Run(10, dt, 10, [](double) { return 0.0; });
    EXPECT_NEAR(Down.back(), 10 - 2 * 10 * dt, 1e-12);
  }
  {
    // The previous time step's value.
    TTfModel m(TTransferFunctionForm::tfPrevTimeStep, 0);
    const std::vector<double> Y = m.Run(0, dt, 5, [](double t) { return t; });
    for (int n = 1; n <= 5; ++n) EXPECT_NEAR(Y[n - 1], (n - 1) * dt, 1e-12) << n;
  }
}

TEST(TransferFunction, SteadyStateValuesAndAMissingInput) {
  struct TRow {
    int Type;
    double Par1, Expected;
  } Rows[] = {{TTransferFunctionForm::tfTimeDeriv, 0, 0},
              {TTransferFunctionForm::tfIntegral, 3.5, 3.5},
              {TTransferFunctionForm::tfFirstOrder, 0.3, 4},
              {TTransferFunctionForm::tfBacklash, 0.5, 4}};
  for (const TRow& R : Rows) {
    TTfModel m(R.Type, R.Par1);
    m.Src->Entries[0].Value = 4;
    ASSERT_TRUE(m.M.Calc(cmSteadyState));
    EXPECT_EQ(m.Tf->Outvalue, R.Expected) << R.Type;
  }
  TTfModel m(TTransferFunctionForm::tfFirstOrder, 0.3);
  m.Tf->InputParSelectComboBoxFld().SetText("Gone");
  ASSERT_TRUE(m.M.Calc(cmSteadyState));
  EXPECT_TRUE(std::isnan(m.Tf->Outvalue));
  EXPECT_TRUE(m.Told("Input parameter Gone is no output parameter"));
  // Choosing an input names the output after it, with the component's suffix.
  m.Tf->ID().SetText("tf");
  m.Tf->InputParSelectComboBoxFld().SetText("X");
  m.Tf->InputParSelectComboBoxFld().Change();
  EXPECT_EQ(m.Tf->OutputParNameStringFld().Text(), "X_tf");
}

}  // namespace
}  // namespace vyn::eqtest
