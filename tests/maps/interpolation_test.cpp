// Table location and interpolation of the one- and two-input maps, checked against analytic
// tables: a linear interpolant reproduces planes and bilinear surfaces exactly, a three-point
// parabolic one reproduces every surface of degree two in each input, inside and outside the grid.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "kernel/thermo/vyntypes.h"
#include "map_fixture.h"

namespace vyn::test {
namespace {

// The look-ups append this name after " in " in their error text, and the failure tests below
// compare that text.
const std::string kID = "Compressor HPC";

TEST(LocateInTable, IntervalAndFraction) {
  const double A[] = {1.0, 2.0, 4.0, 8.0};
  struct Case {
    double x;
    int i;
    double t;
  } Cases[] = {
      {0.0, 1, -1.0},  // below the table: negative fraction of the first interval
      {1.0, 1, 0.0},   {1.5, 1, 0.5},
      {2.0, 1, 1.0},   // a table point from A[2] on lands at the top of the interval below it
      {3.0, 2, 0.5},   {8.0, 3, 1.0},
      {12.0, 3, 2.0},  // beyond the end: the last interval, fraction above 1
  };
  for (const auto& C : Cases) {
    int i = 0;
    double t = 0.0;
    ASSERT_TRUE(LocateInTable(A, 4, C.x, i, t)) << C.x;
    EXPECT_EQ(i, C.i) << C.x;
    EXPECT_DOUBLE_EQ(t, C.t) << C.x;
  }
  int i = 0;
  // Starts at 1.0 so that the zero expected below can only come from the call.
  double t = 1.0;
  // A single point forms no interval: the call still succeeds, with index 1 and fraction 0
  // although 5.0 lies away from the point.
  EXPECT_TRUE(LocateInTable(A, 1, 5.0, i, t));
  EXPECT_EQ(i, 1);
  EXPECT_EQ(t, 0.0);
  // 0.5 lies below the table and so belongs to the first interval, whose width here is zero.
  const double Flat[] = {1.0, 1.0, 2.0};
  EXPECT_FALSE(LocateInTable(Flat, 3, 0.5, i, t));  // equal neighbours: no fraction exists
}

// Holds a curve of three points whose slope changes from 10 to 20, so that linear and quadratic
// look-ups give different values between the points. The map is filled by hand and its tables
// count from 1. Each test gets a fresh fixture and may therefore change the map freely.
class TOneInput : public ::testing::Test {
 protected:
  TOneInput() : M(TMaptype::mtXY, nullptr, {"Loss"}, "", "Test curve") {
    const double In[] = {1, 2, 3}, Out[] = {10, 20, 40};
    for (int k = 1; k <= 3; ++k) {
      M.InC1[k] = In[k - 1];
      M.OutC1[k] = Out[k - 1];
    }
    M.Nrows = 3;
    // Out1 throws while this is false, so it has to be set once the table is filled.
    M.MapLoaded = true;
  }
  // Looks up one value and checks that the call succeeded. The check is EXPECT and not ASSERT
  // because fatal assertions need a function returning void; after a failure the -999 makes the
  // caller's comparison fail too, unless Out1 wrote something else.
  double Out(double x) {
    double O = -999.0;
    EXPECT_TRUE(M.Out1(x, kID, O));
    return O;
  }
  // Declared ahead of M, so it is constructed before the map and destroyed after it.
  TScopedHeadlessMessages Msgs;
  TMap1in_1out M;
};

// Inside the last interval 2.5 gives 20 + 0.5 * 20 = 30. At 4.0 the fraction is 2, giving 20 + 2 *
// 20 = 60, and at 0.0 it is -1 in the first interval, giving 10 - 10 = 0.
TEST_F(TOneInput, LinearBetweenAndBeyondTheTable) {
  EXPECT_DOUBLE_EQ(Out(2.5), 30.0);
  EXPECT_DOUBLE_EQ(Out(4.0), 60.0);  // extrapolated, never clamped
  EXPECT_DOUBLE_EQ(Out(0.0), 0.0);
  // Table points must come back bit for bit, hence EXPECT_EQ and not a comparison with tolerance.
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(Out(M.InC1[k]), M.OutC1[k]);
}

TEST_F(TOneInput, QuadraticUsesTheIntervalsParabola) {
  M.InterpolationType = TInterpolationType::itQuadratic;
  // Parabola through (1,10), (2,20), (3,40): y = 5x^2 - 5x + 10.
  EXPECT_DOUBLE_EQ(Out(2.5), 28.75);
  // The parabola gives 125 - 25 + 10 = 110, where the last chord would have reached only 80.
  EXPECT_DOUBLE_EQ(Out(5.0), 110.0);  // the edge parabola continues beyond the table
  for (int k = 1; k <= 3; ++k) EXPECT_DOUBLE_EQ(Out(M.InC1[k]), M.OutC1[k]);
}

// The quadratic type stays set while Nrows hides rows that are still in the arrays. With two rows
// 1.5 gives the chord value 15; the parabola through all three points would give 13.75. With one
// row the output is that row's value for every input.
TEST_F(TOneInput, FewRowsFallBackToLinearOrConstant) {
  M.InterpolationType = TInterpolationType::itQuadratic;
  M.Nrows = 2;
  EXPECT_DOUBLE_EQ(Out(1.5), 15.0);
  M.Nrows = 1;
  EXPECT_EQ(Out(-7.0), 10.0);
  EXPECT_EQ(Out(100.0), 10.0);
}

TEST_F(TOneInput, FailuresAreShownNotSilentNaN) {
  // The inputs are now 1, 2, 2, so the last interval has no width and neither interpolation type
  // can divide by it.
  M.InC1[3] = 2.0;  // equal neighbours in the interval of 2.5
  double O = 0.0;
  for (auto Type : {TInterpolationType::itLinear, TInterpolationType::itQuadratic}) {
    // Without clearing, the message of the linear pass would still be counted in the quadratic
    // one.
    Msgs->Clear();
    M.InterpolationType = Type;
    EXPECT_FALSE(M.Out1(2.5, kID, O));
    // Fatal, because the lines below index the first message.
    ASSERT_EQ(Msgs->Messages().size(), 1u);
    EXPECT_EQ(Msgs->Messages()[0].HelpCtx, 81208);
    EXPECT_NE(Msgs->Messages()[0].Text.find("Error interpolating in Map"), std::string::npos);
    EXPECT_NE(Msgs->Messages()[0].Text.find(" in " + kID), std::string::npos);
  }
  M.InterpolationType = TInterpolationType::itLinear;

  // A map that is not loaded is a different kind of failure: it raises an exception instead of
  // showing a message and returning false. The try block is there to compare the text, which
  // starts with the title given to the constructor.
  M.MapLoaded = false;
  try {
    M.Out1(1.0, kID, O);
    FAIL() << "no exception";
  } catch (const std::runtime_error& E) {
    EXPECT_STREQ(E.what(), "Test curve not yet initialized/loaded\r\n(Please (Re)Initialize model)\r\n");
  }
}

// Non-uniform grids, so that exactness does not come from equal spacing.
const std::vector<double> kX = {0.5, 0.7, 1.0, 1.6, 2.0};
// Rows follow Y and columns follow X, as in Ctable1[r][c]. The two lists differ in length, so
// exchanged indices would not go unnoticed.
const std::vector<double> kY = {-1.0, 0.0, 0.25, 3.0};

// One function serves twice: it fills the grid and gives the expected value at each probe point.
struct TSurfaceCase {
  const char* Name;
  TInterpolationType Type;
  double (*f)(double, double);
};

double Plane(double x, double y) { return 2.0 + 3.0 * x - 0.5 * y; }
double Bilinear(double x, double y) { return 1.0 - 2.0 * x + 0.75 * y + 1.5 * x * y; }
// Holds the x²y² term, the highest that a parabola in each direction still reproduces.
double Biquadratic(double x, double y) { return 1.0 + x * x - 2.0 * y * y + x * y - 0.5 * x * x * y * y; }

// Combines every probe X with every probe Y, so points outside in one direction only and points
// outside in both are covered for each surface.
TEST(TwoInput, AnalyticSurfacesReproduceEverywhere) {
  TScopedHeadlessMessages Msgs;
  const TSurfaceCase Cases[] = {
      {"plane, linear", TInterpolationType::itLinear, Plane},
      {"bilinear, linear", TInterpolationType::itLinear, Bilinear},
      {"plane, quadratic", TInterpolationType::itQuadratic, Plane},
      {"biquadratic, quadratic", TInterpolationType::itQuadratic, Biquadratic},
  };
  // Grid points, cell interiors, edges, and points beyond every side and corner.
  const double Px[] = {0.5, 0.6, 0.7, 1.3, 2.0, 0.0, 3.5, -1.0};
  const double Py[] = {-1.0, -0.4, 0.1, 0.25, 2.0, 3.0, -4.0, 6.0};
  for (const auto& C : Cases) {
    auto M = std::make_unique<TMap2in_1out>(TMaptype::mtGen2in1out, nullptr,
                                            std::vector<std::string>{"Z"}, "", "Surface");
    FillGrid(*M, kX, kY, C.f);
    M->InterpolationType = C.Type;
    for (double x : Px)
      for (double y : Py) {
        double O = 0.0;
        ASSERT_TRUE(M->Out1(x, y, kID, O)) << C.Name;
        // The tolerance is relative with an absolute floor. The biquadratic reaches -258.25 at
        // (3.5, 6), which allows about 2.6e-10, while values near zero keep 1e-12.
        EXPECT_NEAR(O, C.f(x, y), 1e-12 * (1.0 + std::fabs(C.f(x, y))))
            << C.Name << " at " << x << ", " << y;
      }
  }
  // Extrapolating is no error: the points outside the grid leave no message.
  EXPECT_TRUE(Msgs->Messages().empty());
}

TEST(TwoInput, GridPointsExactAndCurvedSurfaceGivesChords) {
  TScopedHeadlessMessages Msgs;
  auto M = std::make_unique<TMap2in_1out>(TMaptype::mtGen2in1out, nullptr,
                                          std::vector<std::string>{"Z"}, "", "Surface");
  // The cubic in Y is beyond both interpolation types, so agreement at the grid points comes from
  // the table values and not from the shape of the surface.
  FillGrid(*M, {1.0, 2.0, 3.0}, {0.0, 1.0, 2.0}, [](double x, double y) { return x * x + y * y * y; });
  for (auto Type : {TInterpolationType::itLinear, TInterpolationType::itQuadratic}) {
    M->InterpolationType = Type;
    for (int r = 1; r <= 3; ++r)
      for (int c = 1; c <= 3; ++c) {
        double O = 0.0;
        ASSERT_TRUE(M->Out1(M->Xin[c], M->Yin[r], kID, O));
        // Exact equality for both types: at a grid point the weights of the neighbours must vanish
        // completely.
        EXPECT_EQ(O, M->Ctable1[r][c]);
      }
  }
  M->InterpolationType = TInterpolationType::itLinear;
  double O = 0.0;
  ASSERT_TRUE(M->Out1(1.5, 0.0, kID, O));
  EXPECT_DOUBLE_EQ(O, 2.5);  // chord of x^2 between 1 and 4
  ASSERT_TRUE(M->Out1(4.0, 0.0, kID, O));
  EXPECT_DOUBLE_EQ(O, 14.0);  // last chord continued: 9 + (9 - 4)
  ASSERT_TRUE(M->Out1(1.0, 3.0, kID, O));
  EXPECT_DOUBLE_EQ(O, 1.0 + 8.0 + 7.0);  // y^3 chord from 1 to 8 continued
}

TEST(TwoInput, SingleRowOrColumnHasNoFractionInThatDirection) {
  TScopedHeadlessMessages Msgs;
  auto M = std::make_unique<TMap2in_1out>(TMaptype::mtGen2in1out, nullptr,
                                          std::vector<std::string>{"Z"}, "", "Surface");
  FillGrid(*M, {1.0, 2.0}, {5.0}, [](double x, double) { return 10.0 * x; });
  double O = 0.0;
  // With a single row at 5.0 the Y of -100 has no influence, while X is still extrapolated from 10
  // and 20 to 30.
  ASSERT_TRUE(M->Out1(3.0, -100.0, kID, O));
  EXPECT_DOUBLE_EQ(O, 30.0);
  // Refilling turns the same map into one column and two rows, now with X as the direction without
  // effect.
  FillGrid(*M, {1.0}, {1.0, 2.0}, [](double, double y) { return 10.0 * y; });
  ASSERT_TRUE(M->Out1(-50.0, 1.5, kID, O));
  EXPECT_DOUBLE_EQ(O, 15.0);
  // Quadratic needs three rows and three columns; with two rows it stays bilinear.
  M->InterpolationType = TInterpolationType::itQuadratic;
  FillGrid(*M, {1.0, 2.0, 3.0}, {0.0, 1.0}, [](double x, double) { return x * x; });
  ASSERT_TRUE(M->Out1(1.5, 0.5, kID, O));
  // The chord between 1 and 4; a parabola through 1, 4 and 9 would give 2.25, so three columns
  // alone do not switch to quadratic.
  EXPECT_DOUBLE_EQ(O, 2.5);
}

TEST(TwoInput, EqualNeighbouringInputsRaiseOrAreReported) {
  TScopedHeadlessMessages Msgs;
  auto M = std::make_unique<TMap2in_3out>(TMaptype::mtGen2in2out, nullptr,
                                          std::vector<std::string>{"A", "B", "C"}, "", "Map3");
  // The first two columns share the input 1.0, and 0.5 falls into the interval between them.
  FillGrid(*M, {1.0, 1.0, 2.0}, {0.0, 1.0}, Plane);
  double O1 = 0, O2 = 0, O3 = 0;
  // The location is outside the message handling of Out1: the caller gets the exception.
  EXPECT_THROW(M->Out1(0.5, 0.5, kID, O1), Vynexception);
  // The exception leaves Out1 without any message having been shown.
  EXPECT_TRUE(Msgs->Messages().empty());
  // Out3 reports it and gives false.
  EXPECT_FALSE(M->Out3(0.5, 0.5, kID, O1, O2, O3));
  ASSERT_EQ(Msgs->Messages().size(), 1u);
  EXPECT_EQ(Msgs->Messages()[0].HelpCtx, 81208);
}

TEST(TwoInput, ArithmeticFailureIsShownTwiceAndGivesFalse) {
  // No number comes out of a look-up at an input that is no number, or where the linear step
  // overflows: the index box first, then the interpolation error of the caller.
  TScopedHeadlessMessages Msgs;
  auto M = std::make_unique<TMap2in_3out>(TMaptype::mtGen2in2out, nullptr,
                                          std::vector<std::string>{"A", "B", "C"}, "", "Map3");
  // The table itself is finite, with values 1e307 and 2e307. At an X of 1e300 the step is about
  // 1e300 * 1e307, far above the largest double.
  FillGrid(*M, {1.0, 2.0}, {0.0, 1.0}, [](double x, double) { return x * 1e307; });
  const double Cases[][2] = {{std::nan(""), 0.5}, {0.5, std::nan("")}, {1e300, 0.5}};
  for (const auto& C : Cases) {
    Msgs->Clear();
    double O1 = 0, O2 = 0, O3 = 0;
    EXPECT_FALSE(M->Out1(C[0], C[1], kID, O1)) << C[0] << "," << C[1];
    // The vector comparison fixes the order as well as the number of messages.
    EXPECT_EQ(HelpContexts(*Msgs), (std::vector<int>{81201, 81208}));
    EXPECT_EQ(Msgs->Messages()[0].Text, "Interpolation index out of range!");
    EXPECT_EQ(Msgs->Messages()[1].Text, "Error interpolating in Map \r in " + kID);
    Msgs->Clear();
    EXPECT_FALSE(M->Out3(C[0], C[1], kID, O1, O2, O3));
    EXPECT_EQ(HelpContexts(*Msgs), (std::vector<int>{81201, 81208}));
  }
  // The one-input map must report the same pair of messages for an input that is no number.
  TMap1in_1out M1(TMaptype::mtXY, nullptr, {"K"}, "", "Curve");
  M1.InC1[1] = 0.0;
  M1.InC1[2] = 1.0;
  M1.OutC1[1] = M1.OutC1[2] = 1.0;
  M1.Nrows = 2;
  M1.MapLoaded = true;
  Msgs->Clear();
  double O = 0;
  EXPECT_FALSE(M1.Out1(std::nan(""), kID, O));
  EXPECT_EQ(HelpContexts(*Msgs), (std::vector<int>{81201, 81208}));
}

TEST(TwoInput, CrosstableMinMax) {
  auto M = std::make_unique<TMap2in_1out>(TMaptype::mtGen2in1out, nullptr,
                                          std::vector<std::string>{"Z"}, "", "Surface");
  double Min = 0, Max = 0;
  // With no grid filled in, the search keeps its starting values, so a minimum above the maximum
  // means that the table held nothing.
  M->GetCrosstableMinMax(M->Ctable1, Min, Max);
  EXPECT_EQ(Min, 1e15);
  EXPECT_EQ(Max, -1e15);
  FillGrid(*M, kX, kY, Plane);
  M->GetCrosstableMinMax(M->Ctable1, Min, Max);
  // The plane rises with X and falls with Y, so its extremes lie at opposite corners: 2 at (0.5,
  // 3) and 8.5 at (2, -1).
  EXPECT_DOUBLE_EQ(Min, Plane(0.5, 3.0));
  EXPECT_DOUBLE_EQ(Max, Plane(2.0, -1.0));
}

TEST(MultiOutput, Out3InterpolatesEveryTableInTheSameCell) {
  TScopedHeadlessMessages Msgs;
  auto M = std::make_unique<TMap2in_3out>(TMaptype::mtCompressor, nullptr,
                                          std::vector<std::string>{"Wc", "Eta", "PR"}, "", "Map3");
  FillGrid(*M, kX, kY, Plane);
  for (int r = 1; r <= M->Nrows; ++r)
    for (int c = 1; c <= M->Ncols; ++c) {
      // The tables get different functions, so an output read from the wrong table would show.
      M->Ctable2[r][c] = Bilinear(M->Xin[c], M->Yin[r]);
      M->Ctable3[r][c] = 7.0 - M->Xin[c];
    }
  double O1 = 0, O2 = 0, O3 = 0;
  ASSERT_TRUE(M->Out3(M->Xin[2], M->Yin[3], kID, O1, O2, O3));
  EXPECT_EQ(O1, M->Ctable1[3][2]);
  EXPECT_EQ(O2, M->Ctable2[3][2]);
  EXPECT_EQ(O3, M->Ctable3[3][2]);
  // X lies inside a cell and Y beyond the last row at 3.0, so all three outputs are extrapolated
  // from one cell.
  ASSERT_TRUE(M->Out3(1.2, 4.0, kID, O1, O2, O3));
  EXPECT_NEAR(O1, Plane(1.2, 4.0), 1e-12);
  EXPECT_NEAR(O2, Bilinear(1.2, 4.0), 1e-12);
  EXPECT_NEAR(O3, 5.8, 1e-12);
  ASSERT_TRUE(M->Out2(0.6, 0.1, kID, O1, O2));
  EXPECT_NEAR(O2, Bilinear(0.6, 0.1), 1e-12);

  M->MapLoaded = false;
  EXPECT_THROW(M->Out3(1.0, 1.0, kID, O1, O2, O3), std::runtime_error);
}

TEST(MultiOutput, AfterBodyMapDoesNotExtrapolateBelowTheFirstRow) {
  TScopedHeadlessMessages Msgs;
  auto M = std::make_unique<TCdAfterBodyMap>(TMaptype::mtAftBodyCoeffs, nullptr,
                                             std::vector<std::string>{"Cd"}, "", "Cd");
  FillGrid(*M, kX, kY, Plane);
  double O = 0;
  // Only Y is held at the first row, -1.0; X is interpolated as usual. The result is 2 + 3.9 + 0.5
  // = 6.4, where a continued plane would give 8.4.
  ASSERT_TRUE(M->Out1(1.3, -5.0, kID, O));
  EXPECT_NEAR(O, Plane(1.3, -1.0), 1e-12);  // the first row's value at X
  ASSERT_TRUE(M->Out1(2.5, 5.0, kID, O));
  EXPECT_NEAR(O, Plane(2.5, 5.0), 1e-12);   // above the last row and in X: linear as usual
}

// Parameter 3 is scaled by its distance from 1: 0.96 has a loss of 0.04, the factor 0.5 halves it
// to 0.02, and the result is 0.98. A value of 1.0 therefore stays 1.0 under any finite factor.
// Unscaling divides the loss by the factor again.
TEST(MultiOutput, InletMapScalesTheLoss) {
  TInletMap M(TMaptype::mtInlet, nullptr, {"Ram Recovery Factor"}, "", "Vyn Inlet Ram Recovery Map");
  M.SFmg = {{2.0, 3.0, 0.5, 1.0, 1.0}};
  EXPECT_DOUBLE_EQ(M.FScale(3, 1.0), 1.0);
  EXPECT_DOUBLE_EQ(M.FScale(3, 0.96), 0.98);
  EXPECT_DOUBLE_EQ(M.FUnScale(3, 0.98), 0.96);
  EXPECT_DOUBLE_EQ(M.FScale(1, 4.0), 8.0);  // other parameters as any map
  EXPECT_DOUBLE_EQ(M.FUnScale(2, 6.0), 2.0);
  // Unscaling would divide by this factor, so zero has to raise the map's error.
  M.SFmg[2] = 0.0;
  EXPECT_THROW(M.FUnScale(2, 6.0), Vynexception);
}

// A graph whose pixels are graph units times ten, Y growing downwards from 1000.
TMapGraphPixels TenPixelsPerUnit() {
  TMapGraphPixels G;
  G.Xpixperxu = 10.0;
  // Negative to agree with FpixY, where a larger Y gives a smaller pixel number.
  G.Ypixperyu = -10.0;
  G.FpixX = [](double x) { return static_cast<int>(std::lround(10.0 * x)); };
  G.FpixY = [](double y) { return static_cast<int>(std::lround(1000.0 - 10.0 * y)); };
  return G;
}

TEST(MultiOutput, DistanceToLineAndDraggedPoint) {
  auto M = std::make_unique<TMap2in_2out>(TMaptype::mtGen2in2out, nullptr,
                                          std::vector<std::string>{"A", "B"}, "", "Map2");
  const auto G = TenPixelsPerUnit();
  EXPECT_EQ(M->Distance_Point_To_Line(0, 0, 10, 10, 5, 5, G), 0.0);
  // The distance is in pixels and signed by the side of the line: 3 units are 30 pixels. The test
  // requires opposite signs for the two sides but leaves open which one is positive.
  const double Left = M->Distance_Point_To_Line(0, 0, 10, 0, 5, 3, G);
  const double Right = M->Distance_Point_To_Line(0, 0, 10, 0, 5, -3, G);
  EXPECT_DOUBLE_EQ(std::fabs(Left), 30.0);
  EXPECT_LT(Left * Right, 0.0);
  // Both ends coincide, so the distance is that to the point itself: 3 and 4 units apart make 5
  // units, or 50 pixels.
  EXPECT_DOUBLE_EQ(M->Distance_Point_To_Line(1, 1, 1, 1, 4, 5, G), 50.0);  // degenerate line

  // Graph axes show two outputs that are an affine image of the inputs: X = 2x, Y = 3y + 1.
  FillGrid(*M, {1.0, 2.0, 3.0}, {10.0, 20.0, 30.0}, [](double x, double) { return 2.0 * x; });
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 3; ++c) M->Ctable2[r][c] = 3.0 * M->Yin[r] + 1.0;
  double Xi = -1, Yi = -1;
  // Goes from the two outputs on the axes back to the inputs: 3 = 2x gives 1.5, and 46 = 3y + 1
  // gives 15.
  ASSERT_TRUE(M->GetXinYin_from_graph_with_Ctable_vals_on_axes(3.0, 46.0, M->Ctable1, M->Ctable2, Xi,
                                                               Yi, G));
  EXPECT_NEAR(Xi, 1.5, 1e-12);
  EXPECT_NEAR(Yi, 15.0, 1e-12);
  // On a cell edge: the edge's input value.
  ASSERT_TRUE(M->GetXinYin_from_graph_with_Ctable_vals_on_axes(4.0, 46.0, M->Ctable1, M->Ctable2, Xi,
                                                               Yi, G));
  EXPECT_NEAR(Xi, 2.0, 1e-12);
  // Outside every cell: nothing written.
  Xi = Yi = -1;
  // The largest X on the axes is 2 * 3 = 6, so 9 lies outside. The -1 values set before the call
  // reveal any write to the results.
  EXPECT_FALSE(M->GetXinYin_from_graph_with_Ctable_vals_on_axes(9.0, 46.0, M->Ctable1, M->Ctable2,
                                                                Xi, Yi, G));
  EXPECT_EQ(Xi, -1);
  EXPECT_EQ(Yi, -1);
  // A single row has no cell.
  FillGrid(*M, {1.0, 2.0, 3.0}, {10.0}, [](double x, double) { return 2.0 * x; });
  EXPECT_FALSE(M->GetXinYin_from_graph_with_Ctable_vals_on_axes(3.0, 31.0, M->Ctable1, M->Ctable2,
                                                                Xi, Yi, G));
}

TEST(MapBase, ReynoldsFactor) {
  TScopedHeadlessMessages Msgs;
  TMap1in_1out M(TMaptype::mtXY, nullptr, {"K"}, "", "Fan map");
  // With the default points the factor is 1 at every index tried, however small.
  for (double x : {0.001, 0.3, 1.0, 7.0}) EXPECT_EQ(M.ReynoldsFactor(x), 1.0);
  // The factor is now linear in the logarithm of the index, from 0.9 at 0.1 to 1 at 1. Halfway in
  // the logarithm, at the square root of 0.1, it is 0.95. Below the first point the line
  // continues, giving 0.8 at 0.01; above 1 the factor stays 1.
  M.f_RNI[1] = 0.9;
  struct Case {
    double x, f;
  } Cases[] = {{0.1, 0.9}, {std::sqrt(0.1), 0.95}, {0.01, 0.8}, {1.0, 1.0}, {5.0, 1.0}};
  for (const auto& C : Cases) EXPECT_NEAR(M.ReynoldsFactor(C.x), C.f, 1e-14) << C.x;
  // No logarithm of a non-positive index and no slope between equal points: the map's error.
  EXPECT_THROW(M.ReynoldsFactor(0.0), Vynexception);
  EXPECT_THROW(M.ReynoldsFactor(-0.5), Vynexception);
  M.RNI[1] = 1.0;
  EXPECT_THROW(M.ReynoldsFactor(0.5), Vynexception);
  // Above the upper point no slope is needed, so the coinciding points do no harm here.
  EXPECT_EQ(M.ReynoldsFactor(2.0), 1.0);
}

TEST(MapBase, ScaleFactorsAndChecks) {
  TScopedHeadlessMessages Msgs;
  TTestOwner Owner;
  TMap1in_1out M(TMaptype::mtXY, &Owner, {"K"}, "", "Fan map");
  M.SF[4] = 2.0;
  M.SFdeter[4] = 0.5;
  M.SFvg[4] = 3.0;
  // The three factors multiply: 2 * 0.5 * 3 = 3. Parameter 1 keeps its defaults and gives 1, and
  // NoScaling overrides whatever is set.
  EXPECT_DOUBLE_EQ(M.SFeff(4), 3.0);
  EXPECT_EQ(M.SFeff(1), 1.0);
  M.NoScaling = true;
  EXPECT_EQ(M.SFeff(4), 1.0);

  EXPECT_THROW(M.CheckandAbortIfNotLoadedandScaled(), std::runtime_error);
  // Being loaded is not enough: the check still throws until MapScaled is set as well.
  M.MapLoaded = true;
  try {
    M.CheckandAbortIfNotLoadedandScaled();
    FAIL();
  } catch (const std::runtime_error& E) {
    EXPECT_STREQ(E.what(), "Fan map not yet initialized/scaled\r\n(Please (Re)Initialize model)\r\n");
  }
  M.MapScaled = true;
  EXPECT_NO_THROW(M.CheckandAbortIfNotLoadedandScaled());

  M.MapLoaded = false;
  // Unlike the check above, this one shows a message and returns false, leaving it to the caller
  // to stop.
  EXPECT_FALSE(M.CheckLoaded("Cannot show map"));
  ASSERT_EQ(Msgs->Messages().size(), 1u);
  EXPECT_EQ(Msgs->Messages()[0].Text, "Cannot show map in component Compressor HPC,\r\nno map loaded");

  M.Parnames = {"Wc", "PR", "", "", ""};
  M.SFmg = {{1.5, 2.0, 0.123456, 1.0, 1.0}};
  // Each label is SF followed by the parameter name in lower case, so parameters without a name
  // show a bare SF. The factor 0.123456 is rounded to 0.12346.
  EXPECT_EQ(M.SFinfoString(), " Scale factors: SFwc=1.5 SFpr=2 SF=0.12346 SF=1 SF=1");
}

}  // namespace
}  // namespace vyn::test
