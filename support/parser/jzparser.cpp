#include "support/parser/jzparser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_map>

#include "support/jzutil.h"
#include "support/random.h"
#include "support/strutils.h"

namespace vyn {

namespace {

// ---- evaluation -------------------------------------------------------------------------------

[[noreturn]] void EvalFault(const char* Text) { throw EMathEvaluationError(Text); }

// Trunc onto 64-bit integers; a value beyond their range (or no number) cannot be truncated.
inline std::int64_t TruncInt64(double X) {
  if (!(X > -9223372036854775808.0 && X < 9223372036854775808.0))
    EvalFault("Integer overflow (operand of DIV or MOD out of range)");
  return std::int64_t(X);
}

void OpNothing(TMathOperation&) {}
void OpMinus(TMathOperation& o) { *o.Dest = -*o.Arg1; }
void OpSum(TMathOperation& o) { *o.Dest = *o.Arg1 + *o.Arg2; }
void OpDiff(TMathOperation& o) { *o.Dest = *o.Arg1 - *o.Arg2; }
void OpProd(TMathOperation& o) { *o.Dest = *o.Arg1 * *o.Arg2; }
void OpDivis(TMathOperation& o) {
  if (*o.Arg2 == 0.0) EvalFault("Division by zero");
  *o.Dest = *o.Arg1 / *o.Arg2;
}
void OpModulo(TMathOperation& o) {
  const std::int64_t a = TruncInt64(*o.Arg1), b = TruncInt64(*o.Arg2);
  if (b == 0) EvalFault("Division by zero (MOD)");
  *o.Dest = double(b == -1 ? 0 : a % b);  // INT64_MIN % -1 would trap
}
void OpIntDiv(TMathOperation& o) {
  const std::int64_t a = TruncInt64(*o.Arg1), b = TruncInt64(*o.Arg2);
  if (b == 0) EvalFault("Division by zero (DIV)");
  if (b == -1 && a == std::numeric_limits<std::int64_t>::min())
    EvalFault("Integer overflow (result of DIV out of range)");
  *o.Dest = double(a / b);
}
void OpIntegerPower(TMathOperation& o) {
  const double a = *o.Arg1;
  // The exponent is a whole-number constant checked to fit when compiled.
  const std::int64_t n = std::int64_t(*o.Arg2);
  std::uint64_t e = n < 0 ? std::uint64_t(-(n + 1)) + 1 : std::uint64_t(n);
  double r = 1.0, x = a;
  while (e) {
    if (e & 1) r *= x;
    e >>= 1;
    if (e) x *= x;
  }
  if (n < 0) {
    if (r == 0.0) EvalFault("Division by zero (negative power of zero)");
    r = 1.0 / r;
  }
  *o.Dest = r;
}
void OpRealPower(TMathOperation& o) {
  const double a = *o.Arg1, b = *o.Arg2;
  if (a == 0.0 && b < 0.0) EvalFault("Division by zero (negative power of zero)");
  if (a < 0.0 && b != std::trunc(b)) EvalFault("Invalid argument: fractional power of a negative number");
  *o.Dest = std::pow(a, b);
}
void OpSquare(TMathOperation& o) { const double a = *o.Arg1; *o.Dest = a * a; }
void OpThird(TMathOperation& o) { const double a = *o.Arg1; *o.Dest = a * (a * a); }
void OpFourth(TMathOperation& o) { const double a = *o.Arg1; const double s = a * a; *o.Dest = s * s; }

// ---- built-in functions -----------------------------------------------------------------------

void FnTan(TMathOperation& o) { *o.Dest = std::tan(*o.Arg1); }
void FnSin(TMathOperation& o) { *o.Dest = std::sin(*o.Arg1); }
void FnCos(TMathOperation& o) { *o.Dest = std::cos(*o.Arg1); }
void FnSinh(TMathOperation& o) { const double x = *o.Arg1; *o.Dest = (std::exp(x) - std::exp(-x)) * 0.5; }
void FnCosh(TMathOperation& o) { const double x = *o.Arg1; *o.Dest = (std::exp(x) + std::exp(-x)) * 0.5; }
void FnArcTan(TMathOperation& o) { *o.Dest = std::atan(*o.Arg1); }
void FnExp(TMathOperation& o) { *o.Dest = std::exp(*o.Arg1); }
void FnLn(TMathOperation& o) {
  if (!(*o.Arg1 > 0.0)) EvalFault("LN of a number that is not positive");
  *o.Dest = std::log(*o.Arg1);
}
void FnSqrt(TMathOperation& o) {
  if (*o.Arg1 < 0.0) EvalFault("SQRT of a negative number");
  *o.Dest = std::sqrt(*o.Arg1);
}
void FnAbs(TMathOperation& o) { *o.Dest = std::fabs(*o.Arg1); }
void FnHeav(TMathOperation& o) { *o.Dest = *o.Arg1 >= 0.0 ? 1.0 : 0.0; }
void FnSign(TMathOperation& o) {
  const double x = *o.Arg1;
  *o.Dest = x > 0.0 ? 1.0 : (x == 0.0 ? 0.0 : -1.0);
}
void FnZero(TMathOperation& o) { *o.Dest = *o.Arg1 == 0.0 ? 0.0 : 1.0; }
void FnPh(TMathOperation& o) {
  // Kept as it always was: the divisor is 2/pi, not 2*pi.
  const double a = *o.Arg1 / 0.6366197723675813431;
  double n = std::round(a);
  if (std::fabs(a - std::trunc(a)) == 0.5) n = 2.0 * std::round(a * 0.5);  // halves to even
  *o.Dest = (a - n) * 6.283185307179586477;
}
void FnRnd(TMathOperation& o) { *o.Dest = std::trunc(*o.Arg1) * Random(); }
void FnMax(TMathOperation& o) { *o.Dest = *o.Arg1 >= *o.Arg2 ? *o.Arg1 : *o.Arg2; }
void FnMin(TMathOperation& o) { *o.Dest = *o.Arg1 >= *o.Arg2 ? *o.Arg2 : *o.Arg1; }

// ---- text helpers -----------------------------------------------------------------------------



// Number text as the plain conversion reads it: optional sign, digits with at most one
// '.', optional exponent; no locale, no blanks.
bool TryPascalNumber(std::string_view S, double& Value) {
  std::size_t i = 0, n = S.size();
  if (i < n && (S[i] == '+' || S[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < n && S[i] >= '0' && S[i] <= '9') ++i, ++digits;
  if (i < n && S[i] == '.') {
    ++i;
    while (i < n && S[i] >= '0' && S[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (S[i] == 'E' || S[i] == 'e')) {
    ++i;
    if (i < n && (S[i] == '+' || S[i] == '-')) ++i;
    std::size_t ed = 0;
    while (i < n && S[i] >= '0' && S[i] <= '9') ++i, ++ed;
    if (ed == 0) return false;
  }
  if (i != n) return false;
  std::string_view t = S[0] == '+' ? S.substr(1) : S;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), Value);
  return ec == std::errc() && p == t.data() + t.size() && std::isfinite(Value);
}

// Only digits, separators, signs and the exponent letter can make a number here; this keeps texts
// such as INF or NAN from ever becoming constants, whatever the number reader accepts.
bool LooksNumeric(std::string_view S) {
  bool digit = false;
  for (char c : S) {
    if (c >= '0' && c <= '9')
      digit = true;
    else if (c != '.' && c != ',' && c != '+' && c != '-' && c != 'E')
      return false;
  }
  return digit;
}

// A name is letters, digits, '[', ']' and '_', starting with no digit; '$' and '%' may stand
// anywhere and do not count. Checked without copying: the compiler asks this of every piece of text
// it classifies.
bool IsParserIdent(std::string_view S) {
  auto letter = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '[' || c == ']' || c == '_';
  };
  bool first = true;
  for (char c : S) {
    if (c == '$' || c == '%') continue;
    if (!letter(c) && (first || !(c >= '0' && c <= '9'))) return false;
    first = false;
  }
  return !first;
}

constexpr int kMaxLevels = 21;   // levels 0..20; an operand at level 21 is one too deep
constexpr int kMaxPlaces = 50;   // operations per level
constexpr int kMaxBracketDepth = 256;  // guards the compiler's recursion against absurd input

const char* const kSyntaxMsg = "Error parsing expression:\r%s\rin %s";

}  // namespace

// ---- the compiler -----------------------------------------------------------------------------

// Compiles one expression for a parser. The classification of each piece of text is remembered, so
// the rules that try every split point stay polynomial in the length of the text.
class TParserCompiler {
 public:
  enum class TKind : std::uint8_t {
    None,
    Variable,
    Constant,
    Bracketed,
    Negation,
    Sum,
    Diff,
    Prod,
    IntDiv,
    Mod,
    Divis,
    Power,
    Func1,
    Func2
  };

  struct TRange {
    int b = -1, e = -1;
    bool Valid() const { return b >= 0; }
  };

  struct TClass {
    TKind Kind = TKind::None;
    TRange Left, Right;          // operands as found (brackets not yet removed)
    TRange TriedLeft, TriedRight;  // last split tried, for the message when nothing fits
    double Const = 0;
    PParserFloat Var = nullptr;
    TMathProcedure Func = nullptr;
  };

  TParserCompiler(TCustomParser& P, std::string Text) : FP(P), S(std::move(Text)) {
    const int n = int(S.size());
    FOpen.assign(n + 1, 0);
    FClose.assign(n + 1, 0);
    for (int i = 0; i < n; ++i) {
      FOpen[i + 1] = FOpen[i] + (S[i] == '(');
      FClose[i + 1] = FClose[i] + (S[i] == ')');
    }
  }

  const std::string& Text() const { return S; }

  bool Balanced(int b, int e) const { return FOpen[e] - FOpen[b] == FClose[e] - FClose[b]; }

  bool Valid(int b, int e) { return Classify(b, e).Kind != TKind::None; }

  // Bracketed term: "(" + a valid term + ")".
  bool IsBracketed(int b, int e) {
    return e - b >= 3 && S[b] == '(' && S[e - 1] == ')' && Valid(b + 1, e - 1);
  }

  // Removes outer brackets as long as the text is a bracketed term.
  TRange Strip(TRange r) {
    while (Classify(r.b, r.e).Kind == TKind::Bracketed) ++r.b, --r.e;
    return r;
  }

  const TClass& Classify(int b, int e) {
    const std::uint64_t key = (std::uint64_t(std::uint32_t(b)) << 32) | std::uint32_t(e);
    auto it = FMemo.find(key);
    if (it != FMemo.end()) return it->second;
    if (++FDepth > 4 * kMaxBracketDepth + 64) {
      throw EExpressionTooComplex("Expression is too complex");
    }
    // Each classification scans its text for operators, so a long text that keeps failing to split
    // costs the cube of its length; a damaged stored expression must not freeze the program.
    FWork += std::uint64_t(e - b) + 1;
    if (FWork > kMaxClassifyWork) throw EExpressionTooComplex("Expression is too complex");
    TClass c = DoClassify(b, e);
    --FDepth;
    return FMemo.emplace(key, c).first->second;
  }

  // Builds the operations of the node [b,e) at Level; returns the cell holding its value
  // (negative: index into the compiled cells, otherwise a variable's cell).
  struct TCellRef {
    PParserFloat Var = nullptr;
    int Local = -1;
  };
  struct TOp {
    TToken Token;
    TMathProcedure Proc;
    int Level, Place;
    TCellRef Arg1, Arg2;
    int Dest;
  };

  TCellRef Build(TRange r, int Level) {
    r = Strip(r);
    const TClass c = Classify(r.b, r.e);  // copy: the memo may grow below
    switch (c.Kind) {
      case TKind::Variable:
        return {c.Var, -1};
      case TKind::Constant:
        return {nullptr, NewCell(c.Const)};
      case TKind::None:
      case TKind::Bracketed:
        throw EParserInternalError("TJzParser internal error");
      default:
        break;
    }
    const int opLevel = Level + 1;  // an operation sits at its operands' level
    if (opLevel >= kMaxLevels) throw ETooManyNestings("Expression contains too many nestings");
    const int place = ++FPlaces[opLevel];
    if (place > kMaxPlaces) throw EExpressionTooComplex("Expression is too complex");
    const int k = int(FOps.size());
    FOps.push_back({TToken::variab, nullptr, opLevel, place, {}, {}, NewCell(0.0)});

    TToken token;
    TMathProcedure proc = nullptr;
    int operands = 2;
    switch (c.Kind) {
      case TKind::Negation: token = TToken::minus, proc = OpMinus, operands = 1; break;
      case TKind::Sum: token = TToken::sum, proc = OpSum; break;
      case TKind::Diff: token = TToken::diff, proc = OpDiff; break;
      case TKind::Prod: token = TToken::prod, proc = OpProd; break;
      case TKind::IntDiv: token = TToken::IntDiv, proc = OpIntDiv; break;
      case TKind::Mod: token = TToken::modulo, proc = OpModulo; break;
      case TKind::Divis: token = TToken::divis, proc = OpDivis; break;
      case TKind::Func1: token = TToken::FuncOneVar, proc = c.Func, operands = 1; break;
      case TKind::Func2: token = TToken::FuncTwoVar, proc = c.Func; break;
      case TKind::Power: {
        token = TToken::realpower, proc = OpRealPower;
        const TRange ex = Strip(c.Right);
        const TClass& ec = Classify(ex.b, ex.e);
        if (ec.Kind == TKind::Constant && ec.Const == std::trunc(ec.Const)) {
          if (ec.Const == 2)
            token = TToken::square, proc = OpSquare, operands = 1;
          else if (ec.Const == 3)
            token = TToken::third, proc = OpThird, operands = 1;
          else if (ec.Const == 4)
            token = TToken::fourth, proc = OpFourth, operands = 1;
          else if (std::fabs(ec.Const) < 9.2e18)  // beyond that the power stays a real power
            token = TToken::integerpower, proc = OpIntegerPower;
        }
        break;
      }
      default:
        throw EParserInternalError("TJzParser internal error");
    }
    const bool oneOperand = token == TToken::minus || token == TToken::FuncOneVar ||
                            token == TToken::square || token == TToken::third ||
                            token == TToken::fourth;
    if ((operands == 1) != oneOperand || !c.Left.Valid() || (operands == 2 && !c.Right.Valid()))
      throw EParserInternalError("TJzParser internal error");
    FOps[k].Token = token;
    FOps[k].Proc = proc;
    const TCellRef a1 = Build(c.Left, opLevel);
    FOps[k].Arg1 = a1;
    if (operands == 2) {
      const TCellRef a2 = Build(c.Right, opLevel);
      FOps[k].Arg2 = a2;
    }
    return {nullptr, FOps[k].Dest};
  }

  // Compiles the whole text into the parser's list.
  void Compile() {
    const TRange whole = Strip({0, int(S.size())});
    const TClass root = Classify(whole.b, whole.e);
    if (root.Kind == TKind::None) {
      std::string msg;
      if (!root.TriedLeft.Valid() && !root.TriedRight.Valid())
        msg = Subst(kSyntaxMsg, {FShown, FP.FIDstring});
      else
        msg = Subst("Error parsing expression:\r%s\rin %s\r\rProblem elements:\r%s\r%s",
                    {FShown, FP.FIDstring, Piece(root.TriedLeft), Piece(root.TriedRight)});
      throw ESyntaxError(msg);
    }
    const TCellRef top = Build(whole, 0);
    if (FOps.empty()) {  // one variable or one constant: a single operation that does nothing
      TToken t = top.Var ? TToken::variab : TToken::constant;
      FOps.push_back({t, OpNothing, 1, 1, top, {}, -1});
    }
    // Deepest level first, places in order: every operand is computed before it is used.
    std::stable_sort(FOps.begin(), FOps.end(), [](const TOp& x, const TOp& y) {
      return x.Level != y.Level ? x.Level > y.Level : x.Place < y.Place;
    });
    auto& cells = FP.FCells;
    cells.reset(new TParserFloat[std::max<std::size_t>(FCellValues.size(), 1)]);
    std::copy(FCellValues.begin(), FCellValues.end(), cells.get());
    auto cell = [&](const TCellRef& r) -> PParserFloat {
      return r.Var ? r.Var : (r.Local >= 0 ? &cells[r.Local] : nullptr);
    };
    auto& list = FP.FOperations;
    list.resize(FOps.size());
    for (std::size_t i = 0; i < FOps.size(); ++i) {
      const TOp& o = FOps[i];
      TMathOperation& m = list[i];
      m.Token = o.Token;
      m.Operation = o.Proc;
      m.Arg1 = cell(o.Arg1);
      m.Arg2 = cell(o.Arg2);
      m.Dest = o.Dest >= 0 ? &cells[o.Dest] : m.Arg1;
      m.NextOperation = i + 1 < FOps.size() ? &list[i + 1] : nullptr;
    }
    FP.FStartOperationList = &list[0];
  }

  std::string FShown;  // the expression as error messages show it

 private:
  int NewCell(double V) {
    FCellValues.push_back(V);
    return int(FCellValues.size()) - 1;
  }

  std::string Piece(TRange r) const {
    return r.Valid() ? S.substr(std::size_t(r.b), std::size_t(r.e - r.b)) : std::string(" ");
  }

  static std::string Subst(const char* Fmt, std::initializer_list<std::string> Args) {
    std::string r;
    auto a = Args.begin();
    for (const char* p = Fmt; *p; ++p) {
      if (p[0] == '%' && p[1] == 's' && a != Args.end()) {
        r += *a++;
        ++p;
      } else {
        r += *p;
      }
    }
    return r;
  }

  bool IsTerm(TKind k) const {
    return k == TKind::Variable || k == TKind::Constant || k == TKind::Bracketed;
  }
  bool IsCall(TKind k) const { return k == TKind::Func1 || k == TKind::Func2; }

  // Which operand kinds each operator accepts on its left and right.
  bool LeftAllowed(TKind op, TKind k) const {
    if (IsTerm(k) || IsCall(k)) return true;
    switch (op) {
      case TKind::Sum:
      case TKind::Diff:
        return k == TKind::Negation || k == TKind::Diff || k == TKind::Prod ||
               k == TKind::IntDiv || k == TKind::Mod || k == TKind::Divis || k == TKind::Power;
      case TKind::Prod:
      case TKind::IntDiv:
      case TKind::Mod:
      case TKind::Divis:
        return k == TKind::Negation || k == TKind::IntDiv || k == TKind::Mod ||
               k == TKind::Divis || k == TKind::Power;
      default:
        return false;  // power: variable, constant, bracketed term or call only
    }
  }
  // A negation stands after any operator but a power's, as in A*-B (A times minus B) or A--B.
  bool RightAllowed(TKind op, TKind k) const {
    if (IsTerm(k) || IsCall(k) || k == TKind::Negation) return true;
    switch (op) {
      case TKind::Sum:
        return k == TKind::Sum || k == TKind::Diff || k == TKind::Prod || k == TKind::IntDiv ||
               k == TKind::Mod || k == TKind::Divis || k == TKind::Power;
      case TKind::Diff:
      case TKind::Prod:
        return k == TKind::Prod || k == TKind::IntDiv || k == TKind::Mod || k == TKind::Divis ||
               k == TKind::Power;
      case TKind::IntDiv:
      case TKind::Mod:
      case TKind::Divis:
        return k == TKind::Power;
      default:
        return false;
    }
  }

  bool CheckVariable(int b, int e, TClass& c) {
    // A text that can never be a variable's name is not offered to the handler.
    if (!IsParserIdent(std::string_view(S).substr(std::size_t(b), std::size_t(e - b)))) return false;
    std::string name = S.substr(std::size_t(b), std::size_t(e - b));
    bool checkOK = false, varIsNull = false;
    if (FP.OnCheckVariable)
      FP.OnCheckVariable(&FP, name, checkOK, varIsNull);
    else
      checkOK = true;  // without a handler the variables set beforehand are the known names
    if (varIsNull) FP.NullsInExpression = true;
    if (!checkOK) return false;
    auto it = FP.FVariables.find(name);
    if (it == FP.FVariables.end()) return false;
    c.Var = it->second.get();
    return true;
  }

  bool CheckConstant(int b, int e, TClass& c) {
    std::string_view t(S.data() + b, std::size_t(e - b));
    if (t == "PI") return c.Const = 3.141592653589793, true;
    if (t == "-PI") return c.Const = -3.141592653589793, true;
    if (!LooksNumeric(t)) return false;
    double v = 0;
    bool ok;
    if (FP.FPascalNumberformat) {
      ok = TryPascalNumber(t, v);
    } else {
      try {
        ok = TryJz_StrToFloat(t, v);
      } catch (...) {
        ok = false;  // an exception counts as refusal
      }
    }
    if (!ok || !std::isfinite(v)) return false;
    c.Const = v;
    return true;
  }

  // Split at a one-character operator: the scan stops at an occurrence that is the last
  // character, or the first one, apart from a leading minus: that one negates the first operand,
  // so -A-B is (-A)-B and -2-3 is -5.
  bool SplitAt(int b, int e, char Op, TKind Kind, TClass& c) {
    for (int i = b; i < e; ++i) {
      if (S[i] != Op) continue;
      if (i == b && Op == '-') continue;
      if (i == b || i == e - 1) return false;
      if (TrySplit(b, i, i + 1, e, Kind, c)) return true;
    }
    return false;
  }

  // Split at DIV or MOD: an occurrence at the very start or end is skipped.
  bool SplitAtWord(int b, int e, const char* Word, TKind Kind, TClass& c) {
    for (int i = b; i + 3 <= e; ++i) {
      if (S.compare(std::size_t(i), 3, Word) != 0) continue;
      if (i == b || i + 3 >= e) continue;
      if (TrySplit(b, i, i + 3, e, Kind, c)) return true;
    }
    return false;
  }

  bool TrySplit(int b, int i, int j, int e, TKind Kind, TClass& c) {
    c.TriedLeft = {b, i};
    c.TriedRight = {j, e};
    if (!Balanced(b, i) || !Balanced(j, e)) return false;
    const TKind lk = Classify(b, i).Kind;
    if (lk == TKind::None || !LeftAllowed(Kind, lk)) return false;
    const TKind rk = Classify(j, e).Kind;
    if (rk == TKind::None || !RightAllowed(Kind, rk)) return false;
    c.Kind = Kind;
    c.Left = {b, i};
    c.Right = {j, e};
    return true;
  }

  int FirstOpenBracket(int b, int e) const {
    for (int i = b; i < e; ++i)
      if (S[i] == '(') return i;
    return -1;
  }

  bool CheckFunctionOne(int b, int e, TClass& c) {
    const int p = FirstOpenBracket(b, e);
    if (p <= b) return false;
    auto f = FP.FunctionOne.find(std::string_view(S.data() + b, std::size_t(p - b)));
    if (f == FP.FunctionOne.end()) return false;
    if (!IsBracketed(p, e)) return false;
    c.Kind = TKind::Func1;
    c.Func = f->second;
    c.Left = {p + 1, e - 1};
    return true;
  }

  bool CheckFunctionTwo(int b, int e, TClass& c) {
    const int p = FirstOpenBracket(b, e);
    if (p <= b || S[e - 1] != ')') return false;
    auto f = FP.FunctionTwo.find(std::string_view(S.data() + b, std::size_t(p - b)));
    if (f == FP.FunctionTwo.end()) return false;
    const int ib = p + 1, ie = e - 1;
    for (int i = ib; i < ie; ++i) {
      if (S[i] != ',' || i == ib || i == ie - 1) continue;
      c.TriedLeft = {ib, i};
      c.TriedRight = {i + 1, ie};
      if (Valid(ib, i) && Valid(i + 1, ie)) {
        c.Kind = TKind::Func2;
        c.Func = f->second;
        c.Left = {ib, i};
        c.Right = {i + 1, ie};
        return true;
      }
    }
    return false;
  }

  TClass DoClassify(int b, int e) {
    TClass c;
    if (e <= b) return c;
    if (CheckVariable(b, e, c)) return c.Kind = TKind::Variable, c;
    if (CheckConstant(b, e, c)) return c.Kind = TKind::Constant, c;
    if (S[b] == '-' && e - b > 1) {
      const TKind rk = Classify(b + 1, e).Kind;
      if (rk == TKind::Bracketed || rk == TKind::Variable || rk == TKind::Power || IsCall(rk)) {
        c.Kind = TKind::Negation;
        c.Left = {b + 1, e};
        return c;
      }
    }
    if (SplitAt(b, e, '+', TKind::Sum, c) || SplitAt(b, e, '-', TKind::Diff, c) ||
        SplitAt(b, e, '*', TKind::Prod, c) || SplitAtWord(b, e, "DIV", TKind::IntDiv, c) ||
        SplitAtWord(b, e, "MOD", TKind::Mod, c) || SplitAt(b, e, '/', TKind::Divis, c) ||
        SplitPower(b, e, c))
      return c;
    if (CheckFunctionOne(b, e, c) || CheckFunctionTwo(b, e, c)) return c;
    if (IsBracketed(b, e)) {
      c.Kind = TKind::Bracketed;
      c.Left = {b + 1, e - 1};
      return c;
    }
    c.Kind = TKind::None;
    return c;
  }

  // A^-B raises to minus B; a negated power (A^-B^C) would chain powers, which stay refused.
  bool NegatedTermOrCall(int b, int e, TKind k) {
    if (k != TKind::Negation) return false;
    const TKind Operand = Classify(b + 1, e).Kind;
    return IsTerm(Operand) || IsCall(Operand);
  }

  bool SplitPower(int b, int e, TClass& c) {
    for (int i = b; i < e; ++i) {
      if (S[i] != '^') continue;
      if (i == b || i == e - 1) return false;
      c.TriedLeft = {b, i};
      c.TriedRight = {i + 1, e};
      if (!Balanced(b, i) || !Balanced(i + 1, e)) continue;
      const TKind lk = Classify(b, i).Kind;
      if (!(IsTerm(lk) || IsCall(lk))) continue;
      const TKind rk = Classify(i + 1, e).Kind;
      if (!(IsTerm(rk) || IsCall(rk) || NegatedTermOrCall(i + 1, e, rk))) continue;
      c.Kind = TKind::Power;
      c.Left = {b, i};
      c.Right = {i + 1, e};
      return true;
    }
    return false;
  }

  TCustomParser& FP;
  std::string S;
  std::vector<int> FOpen, FClose;
  std::unordered_map<std::uint64_t, TClass> FMemo;
  int FDepth = 0;
  // A few milliseconds of classifying. The widest formula the level and place limits allow (some
  // 700 characters) needs about 12,000 and a sum of twenty long products (9,000 characters) about
  // 130,000; a damaged text that keeps failing to split reaches the budget long before it could
  // freeze the program.
  static constexpr std::uint64_t kMaxClassifyWork = 500'000;
  std::uint64_t FWork = 0;
  int FPlaces[kMaxLevels + 1] = {};
  std::vector<TOp> FOps;
  std::vector<double> FCellValues;
};

// ---- TCustomParser ----------------------------------------------------------------------------

TCustomParser::TCustomParser() = default;

TCustomParser::~TCustomParser() {
  FreeExpression();
  FVariables.clear();
}

void TCustomParser::FreeExpression() {
  FStartOperationList = nullptr;
  FOperations.clear();
  FCells.reset();
}

bool TCustomParser::ParseExpression(const std::string& AnExpression) {
  FreeExpression();
  FExpression = AnExpression;
  NullsInExpression = false;
  FParserError = false;
  try {
    std::string text = UpperCase(TrimView(AnExpression));
    if (text.empty()) return false;
    for (char ch : text)
      if (static_cast<unsigned char>(ch) <= ' ') throw EExpressionHasBlanks("Expression has blanks");
    if (std::count(text.begin(), text.end(), '(') != std::count(text.begin(), text.end(), ')'))
      throw EMissMatchingBracket("Missing brackets in expression");
    int depth = 0;
    for (char ch : text) {
      depth += ch == '(' ? 1 : (ch == ')' ? -1 : 0);
      if (depth > kMaxBracketDepth) throw EExpressionTooComplex("Expression is too complex");
    }
    TParserCompiler compiler(*this, text);
    // The message shows the text as given, or its inside when it is wrapped in brackets.
    compiler.FShown = AnExpression;
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
      TParserCompiler::TRange r{0, int(text.size())};
      r = compiler.Strip(r);
      if (text[std::size_t(r.b)] == '(' && text[std::size_t(r.e - 1)] == ')') ++r.b, --r.e;
      compiler.FShown = text.substr(std::size_t(r.b), std::size_t(std::max(0, r.e - r.b)));
    }
    compiler.Compile();
    return true;
  } catch (const std::exception& E) {
    FreeExpression();
    FParserError = true;
    if (!OnParserError) throw;
    OnParserError(this, E);
    return false;
  }
}

double TCustomParser::CalcValue() {
  TMathOperation* op = FStartOperationList;
  if (!op) return 0.0;
  double result;
  try {
    TMathOperation* last = op;
    for (; op; op = op->NextOperation) {
      op->Operation(*op);
      last = op;
    }
    result = *last->Dest;
    if (std::isnan(result)) EvalFault("Invalid floating point operation");
    if (std::isinf(result)) EvalFault("Floating point overflow");
  } catch (const EMathEvaluationError& E) {
    std::string msg = std::string(E.what()) + " evaluating expression:\r" + FExpression;
    if (!GetIDstring().empty()) msg += "\rin " + GetIDstring();
    throw EMathEvaluationError(msg);
  }
  return result;
}

bool TCustomParser::IsValidParserIdent(const std::string& S) { return IsParserIdent(S); }

PParserFloat TCustomParser::SetVariable(const std::string& VarName, double Value) {
  std::string name = UpperCase(VarName);
  auto it = FVariables.find(name);
  if (it != FVariables.end()) {
    *it->second = Value;
    return it->second.get();
  }
  if (!IsValidParserIdent(name) || (name.size() > 1 && (name.find("DIV") != std::string::npos ||
                                                         name.find("MOD") != std::string::npos)))
    throw EBadName("Illegal variable name: " + name);
  auto cell = std::make_unique<TParserFloat>(Value);
  PParserFloat p = cell.get();
  FVariables.emplace(std::move(name), std::move(cell));
  return p;
}

double TCustomParser::GetVariable(const std::string& VarName) const {
  auto it = FVariables.find(UpperCase(VarName));
  return it == FVariables.end() ? 0.0 : *it->second;
}

bool TCustomParser::VariableExists(const std::string& AVarName) const {
  return FVariables.count(UpperCase(AVarName)) != 0;
}

void TCustomParser::ClearVariable(const std::string& AVarName) {
  FreeExpression();
  FExpression.clear();
  FVariables.erase(UpperCase(AVarName));
}

void TCustomParser::ClearVariables() {
  FreeExpression();
  FExpression.clear();
  FVariables.clear();
}

namespace {
void AddFunction(std::map<std::string, TMathProcedure, std::less<>>& List,
                 const std::string& AFunctionName, TMathProcedure Func) {
  if (!TCustomParser::IsValidParserIdent(AFunctionName)) throw EBadName(AFunctionName);
  if (!List.emplace(UpperCase(AFunctionName), Func).second)
    throw std::invalid_argument("String list does not allow duplicates");
}
}  // namespace

void TCustomParser::AddFunctionOneParam(const std::string& AFunctionName, TMathProcedure Func) {
  AddFunction(FunctionOne, AFunctionName, Func);
}

void TCustomParser::AddFunctionTwoParam(const std::string& AFunctionName, TMathProcedure Func) {
  AddFunction(FunctionTwo, AFunctionName, Func);
}

void TCustomParser::ClearFunctions() {
  FunctionOne.clear();
  FunctionTwo.clear();
  SetExpression("");
}

void TCustomParser::ClearFunction(const std::string& AFunctionName) {
  const std::string name = UpperCase(AFunctionName);
  if (FunctionOne.erase(name) == 0 && FunctionTwo.erase(name) == 0) return;
  SetExpression("");
}

// ---- TJzParser --------------------------------------------------------------------------------

TJzParser::TJzParser() {
  AddFunctionOneParam("TAN", FnTan);
  AddFunctionOneParam("SIN", FnSin);
  AddFunctionOneParam("COS", FnCos);
  AddFunctionOneParam("SINH", FnSinh);
  AddFunctionOneParam("COSH", FnCosh);
  AddFunctionOneParam("ARCTAN", FnArcTan);
  AddFunctionOneParam("EXP", FnExp);
  AddFunctionOneParam("LN", FnLn);
  AddFunctionOneParam("SQRT", FnSqrt);
  AddFunctionOneParam("ABS", FnAbs);
  AddFunctionOneParam("HEAV", FnHeav);
  AddFunctionOneParam("SIGN", FnSign);
  AddFunctionOneParam("ZERO", FnZero);
  AddFunctionOneParam("PH", FnPh);
  AddFunctionOneParam("RND", FnRnd);
  AddFunctionTwoParam("MAX", FnMax);
  AddFunctionTwoParam("MIN", FnMin);
}

}  // namespace vyn
