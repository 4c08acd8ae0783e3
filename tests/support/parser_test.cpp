/*
 * Exercises a formula compiler: SetExpression turns a text into a linked list of operations, and
 * Value runs that list. Operations reach their arguments and results through pointers to number
 * cells, and variables are such cells, so a variable can change between runs without a new
 * compile. A text that cannot be compiled leaves no list and a value of 0, while a fault during a
 * run throws from Value and keeps the list. While compiling, an optional handler decides which
 * names count as variables. The random generator behind RND is tested both through the parser and
 * alone.
 */
#include "support/parser/jzparser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "support/random.h"

namespace vyn {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A parser whose check handler knows the variables A, B, C, X (and any name set beforehand).
struct ParserFixture : ::testing::Test {
  TJzParser P;
  std::set<std::string> Asked;
  void SetUp() override {
    P.SetVar("A", 2);
    P.SetVar("B", 3);
    P.SetVar("C", 5);
    P.SetVar("X", 1.5);
    // The answer comes from the variables stored so far, so a test can make a name known simply by
    // setting it before it compiles.
    P.OnCheckVariable = [this](TCustomParser* Sender, const std::string& Name, bool& CheckOK,
                               bool&) {
      Asked.insert(Name);
      CheckOK = Sender->VariableExists(Name);
    };
  }
  double Eval(const std::string& E) {
    P.SetExpression(E);
    return P.Value();
  }
};

// A comma is both decimal mark and argument separator. SIN takes one argument, so 1,5 is 1.5;
// MAX(2,5,3) splits at its first comma into 2 and 5.3. DIV binds tighter than '*', so 2*7DIV2 is
// 2*3 = 6 and not 14 DIV 2. In A-2E-3 the second minus belongs to the number, giving 1.998. ZERO
// gives 1 for -2 and 0 for 0.
TEST_F(ParserFixture, ValuesOfTheGrammarAndItsQuirks) {
  struct Case {
    const char* Expr;
    double Value;
  } cases[] = {
      {"2+3*4", 14},         {"(2+3)*4", 20},       {"((7))", 7},
      {"2^3", 8},            {"2^-1", 0.5},         {"2^0.5", std::sqrt(2.0)},
      {"-2^2", -4},          {"(-2)^2", 4},         {"-X^2", -2.25},
      {"-A+B", 1},           {"(-A)-B", -5},        {"A-B-C", -6},
      {"A-B+C", 4},          {"A+B-C", 0},          {"A*B/C", 1.2},
      {"A/B*C", 2.0 / 3 * 5}, {"A/B/C", 2.0 / 15}, {"7MOD3", 1},
      {"-7MOD3", -1},        {"7DIV2", 3},          {"7.9DIV2", 3},
      {"10DIV3*2", 6},       {"2*7DIV2", 6},        {"A*-2", -4},
      {"A+(-B)", -1},        {"pi*2", 2 * kPi},     {"-PI", -kPi},
      {"SIN(1,5)", std::sin(1.5)}, {"MAX(2,5,3)", 5.3}, {"MAX(1,5)", 5},
      {"min(a,b)", 2},       {"2^5", 32},           {"X^4", 5.0625},
      {"(A+B)^(1+1)", 25},   {"SQRT(A*8)", 4},      {"1,5*2", 3},
      {"2E-3*1000", 2},      {"A-2E-3", 1.998},     {"ABS(-3)", 3},
      {"sinh(1)", std::sinh(1.0)}, {"COSH(1)", std::cosh(1.0)}, {"ARCTAN(1)", kPi / 4},
      {"HEAV(0)", 1},        {"HEAV(-1)", 0},       {"SIGN(-4)", -1},
      {"SIGN(0)", 0},        {"ZERO(0)", 0},        {"ZERO(-2)", 1},
      {"EXP(LN(5))", 5},     {"A$+1", 1},
  };
  P.SetVar("A$", 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Expr);
    // The tolerance grows with the expected size but never drops below 1e-12, so rows that expect
    // 0 still have some room.
    EXPECT_NEAR(Eval(c.Expr), c.Value, 1e-12 * std::max(1.0, std::fabs(c.Value)));
    EXPECT_FALSE(P.ParserError());
  }
}

// A leading minus negates the first operand, and a minus after an operator its right operand, as
// written on paper.
TEST_F(ParserFixture, UnaryMinusLeadingAndAfterAnOperator) {
  // The minus takes in a power but not a following product or quotient: A*-B^2 is 2 * -(3^2) =
  // -18, while A/-B*C is (2 / -3) * 5 = -10/3. In A-B*-C the product is -15, and taking it from 2
  // gives 17.
  struct Case {
    const char* Expr;
    double Value;
  } cases[] = {
      {"-2-3", -5},        {"-A-B", -5},          {"-A-B-C", -10},      {"-A*B-C", -11},
      {"-A^2-B", -7},      {"-2E-3-A", -2.002},   {"-(A+B)-C", -10},    {"A*-B", -6},
      {"A+-B", -1},        {"A--B", 5},           {"A/-B", -2.0 / 3},   {"A^-B", 0.125},
      {"A*-B-C", -11},     {"A-B*-C", 17},        {"A*-B^2", -18},      {"A/-B*C", -10.0 / 3},
      {"A*-SQRT(4)", -4},  {"MAX(-A-B,C)", 5},    {"7DIV-2", -3},       {"-2E-3*1000", -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Expr);
    EXPECT_NEAR(Eval(c.Expr), c.Value, 1e-12 * std::max(1.0, std::fabs(c.Value)));
    EXPECT_FALSE(P.ParserError());
  }
}

// The operation is chosen from the exponent while compiling. Constants 2, 3 and 4 have tokens of
// their own, other whole numbers including -1 share integerpower, and fractions use realpower. X^A
// is realpower although A holds 2, since a variable may change after the compile.
TEST_F(ParserFixture, PowerTokensFollowTheExponent) {
  struct Case {
    const char* Expr;
    TToken Token;
  } cases[] = {{"X^2", TToken::square},       {"X^3", TToken::third},
               {"X^4", TToken::fourth},       {"X^5", TToken::integerpower},
               {"X^-1", TToken::integerpower}, {"X^0.5", TToken::realpower},
               {"X^A", TToken::realpower}};
  for (const auto& c : cases) {
    P.SetExpression(c.Expr);
    // This has to be an ASSERT, because the next line reads through the pointer.
    ASSERT_NE(P.LinkedOperationList(), nullptr) << c.Expr;
    EXPECT_EQ(P.LinkedOperationList()->Token, c.Token) << c.Expr;
  }
}

// For A+B*C the list holds the product and then the sum. The sum reads the product's Dest as its
// second argument, so in the reverse order it would use a value not yet worked out.
TEST_F(ParserFixture, OperationListRunsDeepestLevelFirst) {
  P.SetExpression("A+B*C");
  const TMathOperation* op = P.LinkedOperationList();
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->Token, TToken::prod);
  // Addresses are compared, not numbers: the operation must point at the variable's own cell, or
  // later changes to B would not reach it.
  EXPECT_EQ(op->Arg1, P.Variables().at("B").get());
  EXPECT_EQ(op->Arg2, P.Variables().at("C").get());
  const TMathOperation* sum = op->NextOperation;
  ASSERT_NE(sum, nullptr);
  EXPECT_EQ(sum->Token, TToken::sum);
  EXPECT_EQ(sum->Arg1, P.Variables().at("A").get());
  EXPECT_EQ(sum->Arg2, op->Dest);
  EXPECT_EQ(sum->NextOperation, nullptr);

  P.SetExpression("A");  // a single variable: one operation whose result is the variable's cell
  ASSERT_NE(P.LinkedOperationList(), nullptr);
  EXPECT_EQ(P.LinkedOperationList()->Token, TToken::variab);
  EXPECT_EQ(P.LinkedOperationList()->Dest, P.Variables().at("A").get());
}

// Chained powers are refused rather than given an order, so 2^3^2 needs brackets. An operand may
// carry one minus sign: A--B compiles, but --A and A*--B do not.
TEST_F(ParserFixture, SyntaxErrors) {
  const char* bad[] = {"2^3^2", "A^-B^C", "--A", "A*--B", "A-", "MAX(2)", "SIN(1;2)",
                       "FOO(1)", "(A+B))(", "A+", "*A", "Q+1", "A B"};
  for (const char* e : bad) {
    SCOPED_TRACE(e);
    EXPECT_THROW(P.SetExpression(e), EMathParserError);
    EXPECT_TRUE(P.ParserError());
    EXPECT_EQ(P.LinkedOperationList(), nullptr);
    EXPECT_EQ(P.Value(), 0);
  }
}

TEST_F(ParserFixture, ErrorClassesAndExactTexts) {
  P.SetIDstring("Form1");
  // Catching the base class lets one helper fetch the text of each kind of compile error,
  // whichever derived class was thrown.
  auto message = [&](const std::string& E) -> std::string {
    try {
      P.SetExpression(E);
    } catch (const EMathParserError& X) {
      return X.what();
    }
    return "no error";
  };
  EXPECT_THROW(P.SetExpression("7 MOD 3"), EExpressionHasBlanks);
  EXPECT_EQ(message("7 MOD 3"), "Expression has blanks");
  EXPECT_THROW(P.SetExpression("(A+B"), EMissMatchingBracket);
  EXPECT_EQ(message("(A+B"), "Missing brackets in expression");
  // Two brackets open and two close, so none is missing by count; only their order is wrong, which
  // makes this a syntax error.
  EXPECT_THROW(P.SetExpression("(A+B))("), ESyntaxError);
  // No split tried: the short form.
  EXPECT_EQ(message("Q"), "Error parsing expression:\rQ\rin Form1");
  // The last split tried is named.
  EXPECT_EQ(message("2^3^2"),
            "Error parsing expression:\r2^3^2\rin Form1\r\rProblem elements:\r2^3\r2");
  // A bracketed text is shown without its outer brackets, in capitals.
  EXPECT_EQ(message("(q)"), "Error parsing expression:\rQ\rin Form1");
}

// Every further term of a plain sum puts the expression one level deeper, so the number of terms
// probes the depth limit: 21 terms compile and give 231, 22 are refused.
TEST_F(ParserFixture, NestingAndComplexityLimits) {
  auto sumOf = [](int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += (i > 1 ? "+V" : "V") + std::to_string(i);
    return s;
  };
  // All 22 names are set up front, so the longer sum can only fail for its depth and not for an
  // unknown variable.
  for (int i = 1; i <= 22; ++i) P.SetVar("V" + std::to_string(i), i);
  P.SetExpression("((" + sumOf(21) + "))");  // brackets add no level
  EXPECT_EQ(P.Value(), 21 * 22 / 2);
  EXPECT_THROW(P.SetExpression(sumOf(22)), ETooManyNestings);
  try {
    P.SetExpression(sumOf(22));
  } catch (const ETooManyNestings& E) {
    EXPECT_STREQ(E.what(), "Expression contains too many nestings");
  }

  // 51 operations side by side on one level: MAX(MAX(..),..) pairs spread wide.
  std::string wide = "1";
  // Each pass puts four copies of the text into the next and adds three operators, so the count
  // runs 3, 15, 63, 255, 1023. The depth grows by only two levels a pass, which makes breadth the
  // limit that is hit.
  for (int i = 0; i < 5; ++i) wide = "(" + wide + "+" + wide + ")*(" + wide + "-" + wide + ")";
  EXPECT_THROW(P.SetExpression(wide), EExpressionTooComplex);
}

TEST_F(ParserFixture, LongDamagedTextIsRefusedInsteadOfFreezing) {
  // A long but valid formula of the widest shape the level and place limits allow still compiles.
  P.SetVar("COMPRESSOR_EXIT_PRESSURE_RATIO", 1.5);
  std::string wide = "COMPRESSOR_EXIT_PRESSURE_RATIO";
  // Each pass computes w*1 + w/2, which is 1.5 times w, so four passes turn 1.5 into 7.59375. The
  // signs in E-0 and E+00 belong to the numbers and must not be taken for operators.
  for (int i = 0; i < 4; ++i) wide = "(" + wide + "*1.000E-0+" + wide + "/2.0E+00)";
  ASSERT_GT(wide.size(), 500u);
  P.SetExpression(wide);
  EXPECT_DOUBLE_EQ(P.Value(), 1.5 * std::pow(1.5, 4));
  // So does a sum of twenty long products, some 9,000 characters.
  std::string sum;
  for (int t = 0; t < 20; ++t) {
    std::string term;
    for (int f = 0; f < 8; ++f) {
      const std::string v = "COMPRESSOR_STAGE_" + std::to_string(t) + "_RATIO_" + std::to_string(f);
      P.SetVar(v, 1.0);
      term += (f ? (f % 3 ? "*" : "/") : "") + v;
    }
    // All the variables are 1, so each product is 1 whatever its mix of '*' and '/'. MAX(1,
    // 0.0015) is then 1 too, and every term is worth sin(1).
    sum += (t ? (t % 2 ? "+" : "-") : "") + ("MAX(" + term + ",1.5E-3)*SIN(" + term + ")");
  }
  ASSERT_GT(sum.size(), 9000u);
  P.SetExpression(sum);
  EXPECT_DOUBLE_EQ(P.Value(), 2 * std::sin(1.0));  // eleven terms added, nine taken away
  // Damaged texts whose splitting work grows with the cube of their length are refused after a
  // bounded amount of work (a few milliseconds; the benchmark BM_ParserRefuseDamagedText shows it),
  // not after seconds of trying every split.
  P.SetVar("B", 1);
  std::string damaged;
  while (damaged.size() < 4000) damaged += "1E-5*";
  // The last '+' has no right operand, so the text can never compile, while its 800 factors offer
  // a great many places to split.
  damaged += "+";
  const std::string minus400 = "B" + std::string(400, '-');
  for (const std::string& text : {damaged, minus400, "B" + std::string(200, '-'),
                                  "(B" + std::string(300, '-') + ")",
                                  "B*" + std::string(300, '-') + "B"}) {
    SCOPED_TRACE(text.substr(0, 40));
    // The exception type matters: ESyntaxError would mean the search had run to its end, whereas
    // this one shows that the limit stopped it.
    EXPECT_THROW(P.SetExpression(text), EExpressionTooComplex);
  }
}

// A, X and B start as 2, 1.5 and 3, giving 6. Setting X to 10 gives 23, and setting A to 4 gives
// 43, all from the one compiled list.
TEST_F(ParserFixture, SetVarReevaluatesWithoutRecompiling) {
  P.SetExpression("A*X+B");
  const TMathOperation* list = P.LinkedOperationList();
  EXPECT_DOUBLE_EQ(P.Value(), 6);
  // Names are matched in capitals, so this changes the X used by the formula.
  P.SetVar("x", 10);
  EXPECT_DOUBLE_EQ(P.Value(), 23);
  *P.SetVariable("A", 0.5) = 4;  // writing through the cell works too
  EXPECT_DOUBLE_EQ(P.Value(), 43);
  EXPECT_EQ(P.LinkedOperationList(), list);
}

// ADIV(B-3) reads as A DIV (B-3), because blanks are not allowed. B is 3, so that divisor is zero.
// Faults show up in Value and not in SetExpression, even for 1E300*1E300, where both operands are
// constants.
TEST_F(ParserFixture, EvaluationFaultsRaiseInsteadOfTrapping) {
  struct Case {
    const char* Expr;
    const char* Fault;
  } cases[] = {{"A/(B-3)", "Division by zero"},
               {"ADIV(B-3)", "Division by zero (DIV)"},
               {"AMOD(B-3)", "Division by zero (MOD)"},
               {"LN(B-3)", "LN of a number that is not positive"},
               {"LN(-A)", "LN of a number that is not positive"},
               {"SQRT(-A)", "SQRT of a negative number"},
               {"(B-3)^-1", "Division by zero (negative power of zero)"},
               {"(-A)^0.5", "Invalid argument: fractional power of a negative number"},
               {"EXP(1000)", "Floating point overflow"},
               {"1E300*1E300", "Floating point overflow"},
               {"1E20DIV1", "Integer overflow (operand of DIV or MOD out of range)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Expr);
    P.SetExpression(c.Expr);
    try {
      P.Value();
      ADD_FAILURE() << "no error";
    } catch (const EMathEvaluationError& E) {
      // Searching backwards from position 0 can only match at the start, so the message may go on
      // after the fault text.
      EXPECT_EQ(std::string(E.what()).rfind(c.Fault, 0), 0u) << E.what();
    }
    EXPECT_NE(P.LinkedOperationList(), nullptr);  // still compiled
  }
  P.SetExpression("A/(B-C)");
  P.SetVar("C", 3);
  EXPECT_THROW(P.Value(), EMathEvaluationError);
  // The divisor is now 3 - 1, so the result is 2 / 2 = 1; the failed run left nothing behind that
  // spoils the next.
  P.SetVar("C", 1);
  EXPECT_DOUBLE_EQ(P.Value(), 1);  // the same list works again with other values
}

TEST_F(ParserFixture, CheckVariableProtocol) {
  // CheckOK arrives False and VarIsNull False; a handler that does not answer defines nothing.
  TJzParser Q;
  Q.SetVar("A", 1);
  // Both start as true, so the checks below fail if the handler is never called as well as if it
  // is handed true.
  bool sawCheckOK = true, sawNull = true;
  Q.OnCheckVariable = [&](TCustomParser*, const std::string&, bool& CheckOK, bool& VarIsNull) {
    sawCheckOK = CheckOK;
    sawNull = VarIsNull;
  };
  // A has been set in Q, yet the compile fails: once a handler is attached, its answer decides and
  // not the stored variables.
  EXPECT_THROW(Q.SetExpression("A+1"), ESyntaxError);
  EXPECT_FALSE(sawCheckOK);
  EXPECT_FALSE(sawNull);

  // A handler creates variables on demand and reports missing values.
  Q.OnCheckVariable = [](TCustomParser* S, const std::string& N, bool& CheckOK, bool& VarIsNull) {
    // Names arrive in capitals, which is why t3 and Missing in the formulas match here. MISSING
    // gets a cell holding 0, so the formula still compiles and only NullsInExpression tells that a
    // value was absent.
    if (N == "T3" || N == "MISSING") {
      S->SetVar(N, N == "T3" ? 300 : 0);
      CheckOK = true;
      VarIsNull = N == "MISSING";
    }
  };
  Q.SetExpression("t3*2");
  EXPECT_DOUBLE_EQ(Q.Value(), 600);
  EXPECT_FALSE(Q.NullsInExpression);
  Q.SetExpression("T3+Missing");
  EXPECT_TRUE(Q.NullsInExpression);

  // Without a handler the names set beforehand are the variables.
  TJzParser R;
  R.SetVar("Y", 4);
  R.SetExpression("Y*2");
  EXPECT_DOUBLE_EQ(R.Value(), 8);
  EXPECT_THROW(R.SetExpression("Z*2"), ESyntaxError);
}

// With this handler attached ParseExpression returns false and passes the exception on instead of
// throwing it. The error state is not lasting: the next good formula clears it.
TEST_F(ParserFixture, OnParserErrorTakesTheException) {
  std::string seen;
  P.OnParserError = [&](TCustomParser*, const std::exception& E) { seen = E.what(); };
  EXPECT_FALSE(P.ParseExpression("A+"));
  EXPECT_TRUE(P.ParserError());
  EXPECT_NE(seen.find("Error parsing expression"), std::string::npos);
  EXPECT_EQ(P.Value(), 0);
  EXPECT_TRUE(P.ParseExpression("A+1"));
  EXPECT_FALSE(P.ParserError());
}

// False comes back here too, so a caller has to ask ParserError to tell a blank text from a faulty
// one.
TEST_F(ParserFixture, EmptyExpressionIsNoError) {
  EXPECT_FALSE(P.ParseExpression("   "));
  EXPECT_FALSE(P.ParserError());
  EXPECT_EQ(P.Value(), 0);
}

TEST(Parser, VariableNames) {
  TJzParser P;
  EXPECT_TRUE(TCustomParser::IsValidParserIdent("$X%"));
  EXPECT_TRUE(TCustomParser::IsValidParserIdent("[T3]_a"));
  EXPECT_FALSE(TCustomParser::IsValidParserIdent("3T"));
  // Signs such as $ and % may surround a letter, but a name made of these signs alone is refused.
  EXPECT_FALSE(TCustomParser::IsValidParserIdent("$%"));
  EXPECT_FALSE(TCustomParser::IsValidParserIdent("A.B"));

  P.SetVar("$x", 1);
  P.SetVar("x", 2);  // $X and X are two variables
  EXPECT_EQ(P.GetVariable("$X"), 1);
  EXPECT_EQ(P.GetVariable("X"), 2);
  // An unknown name reads as 0 without an error, so VariableExists is needed to tell it from a
  // variable that holds 0.
  EXPECT_EQ(P.GetVariable("nothing"), 0);
  P.SetVar("M", 3);  // one letter: fine
  try {
    // Operators may touch their operands, as in 7MOD3, so a name that begins with MOD or ends in
    // DIV could be cut apart and is refused.
    P.SetVar("Model", 1);
    ADD_FAILURE();
  } catch (const EBadName& E) {
    EXPECT_STREQ(E.what(), "Illegal variable name: MODEL");
  }
  EXPECT_THROW(P.SetVar("a b", 1), EBadName);
  EXPECT_THROW(P.SetVar("XDIV", 1), EBadName);

  P.SetExpression("X+M");
  // The compiled list points into the cell of M, so removing the variable drops the formula and
  // its list as well.
  P.ClearVariable("m");
  EXPECT_FALSE(P.VariableExists("M"));
  EXPECT_EQ(P.Expression(), "");
  EXPECT_EQ(P.LinkedOperationList(), nullptr);
  P.ClearVariables();
  EXPECT_TRUE(P.Variables().empty());
}

TEST(Parser, UserFunctions) {
  TJzParser P;
  // A user function gets the whole operation: it reads through its argument pointers and must
  // store its result through Dest.
  P.AddFunctionOneParam("Twice", [](TMathOperation& O) { *O.Dest = 2 * *O.Arg1; });
  P.AddFunctionTwoParam("hyp", [](TMathOperation& O) { *O.Dest = std::hypot(*O.Arg1, *O.Arg2); });
  P.SetExpression("TWICE(3)+HYP(3,4)");
  EXPECT_DOUBLE_EQ(P.Value(), 11);
  EXPECT_THROW(P.AddFunctionOneParam("twice", nullptr), std::invalid_argument);
  try {
    // The name is checked ahead of the missing callback, so EBadName is what comes out, with the
    // name in its original letter case.
    P.AddFunctionOneParam("1bad", nullptr);
    ADD_FAILURE();
  } catch (const EBadName& E) {
    EXPECT_STREQ(E.what(), "1bad");
  }
  P.ClearFunction("twice");
  EXPECT_EQ(P.Expression(), "");
  EXPECT_THROW(P.SetExpression("TWICE(3)"), ESyntaxError);
  // This removes the built-in functions as well, so even SIN is unknown afterwards.
  P.ClearFunctions();
  EXPECT_THROW(P.SetExpression("SIN(1)"), ESyntaxError);
}

// In this mode a comma is no longer a decimal mark, so 1,5*2 fails, while the default mode reads
// it as 1.5 * 2 = 3.
TEST(Parser, PascalNumberFormatReadsOnlyAPoint) {
  TJzParser P;
  P.SetPascalNumberformat(true);
  P.SetExpression("1.5E1+1");
  EXPECT_DOUBLE_EQ(P.Value(), 16);
  EXPECT_THROW(P.SetExpression("1,5*2"), ESyntaxError);
}

TEST(Parser, PhAndRnd) {
  TJzParser P;
  // PH divides by 2/pi, not 2*pi; exact halves round to even.
  P.SetExpression("PH(1)");
  // This is about 1.5708 turns. The nearest whole number is 2, so -0.4292 of a turn is left, or
  // about -2.697 in radians.
  const double a = 1 / 0.6366197723675813431;
  EXPECT_DOUBLE_EQ(P.Value(), (a - std::nearbyint(a)) * 6.283185307179586477);
  // Here the turns come to 2.5. Rounding the half to the even 2 leaves +0.5 and so +pi; rounding
  // it up to 3 would give -pi.
  P.SetExpression("PH(0.6366197723675813431*2.5)");
  EXPECT_NEAR(P.Value(), 0.5 * 6.283185307179586477, 1e-9);

  RandSeed(42);
  P.SetExpression("RND(10.9)");
  const double r1 = P.Value();
  EXPECT_GE(r1, 0);
  EXPECT_LT(r1, 10);
  // Each Value call runs the list again and draws a new number, so the seed must be set again to
  // get the same result.
  RandSeed(42);
  EXPECT_EQ(P.Value(), r1);  // the seeded service makes RND repeatable
  // A fresh generator with the same seed shows that RND is its first draw times 10: the argument
  // 10.9 loses its fraction, and compiling the formula used up no draw.
  EXPECT_EQ(r1, 10 * [] { TRandomGenerator g(42); return g.Random(); }());
}

TEST(RandomService, UniformAndRepeatable) {
  // Two generators with one seed are drawn in step, which shows that each keeps its own state.
  TRandomGenerator g(7), h(7);
  double sum = 0;
  for (int i = 0; i < 20000; ++i) {
    const double r = g.Random();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
    EXPECT_EQ(r, h.Random());
    sum += r;
  }
  // The mean of 20000 uniform draws has a standard error of about 0.289 / 141 = 0.002, so 0.01
  // leaves roughly five times that.
  EXPECT_NEAR(sum / 20000, 0.5, 0.01);
  for (int i = 0; i < 1000; ++i) {
    const auto k = g.RandomInt(6);
    ASSERT_GE(k, 0);
    ASSERT_LT(k, 6);
  }
}

}  // namespace
}  // namespace vyn
