// Typed formulas: the expression parser behind every field, grid column and calculated column that
// accepts an expression.
//
// An expression is compiled once into a flat list of operations over fixed value cells and then
// evaluated as often as needed. Variables are bound by their cell, so a caller that changes a
// variable (SetVar, or writing through the cell SetVariable returns) and reads Value again gets the
// new result without recompiling, and an evaluation allocates nothing.
//
// The grammar is deliberately the old one, quirks included, because stored projects hold
// expressions written against it:
//  - + and - bind loosest, then *, DIV, MOD and /, then ^; ^ does not chain (A^B^C is an error).
//  - A negation is never a right operand: A*-B and A+-B are errors, but A*-2 is fine because -2 is
//    one constant; -A-B and -2-3 are errors too (write (-A)-B).
//  - 2*7DIV2 is 2*(7 DIV 2) while 10DIV3*2 is (10 DIV 3)*2; DIV and MOD are written without blanks
//    because an expression may hold no blank at all.
//  - Where a number is tried, a comma between digits is a decimal separator: SIN(1,5) is SIN(1.5)
//    and MAX(2,5,3) is MAX(2, 5.3).
//  - Brackets add no nesting level; operations do (at most 20 levels, 50 operations per level).
//
// Arithmetic faults never reach the floating-point unit: division, DIV and MOD
// by zero, LN of a non-positive number, SQRT of a negative one, a power without a real result and a
// result that is not a finite number raise EMathEvaluationError.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vyn {

// ---- errors -----------------------------------------------------------------------------------

class EMathParserError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class ESyntaxError : public EMathParserError {
 public:
  using EMathParserError::EMathParserError;
};
class EExpressionHasBlanks : public EMathParserError {
 public:
  using EMathParserError::EMathParserError;
};
class EExpressionTooComplex : public EMathParserError {
 public:
  using EMathParserError::EMathParserError;
};
class ETooManyNestings : public EMathParserError {
 public:
  using EMathParserError::EMathParserError;
};
class EMissMatchingBracket : public EMathParserError {
 public:
  using EMathParserError::EMathParserError;
};
class EBadName : public EMathParserError {
 public:
  using EMathParserError::EMathParserError;
};
class EParserInternalError : public EMathParserError {
 public:
  using EMathParserError::EMathParserError;
};
// Raised while evaluating a compiled expression (division by zero and the like). The parser stays
// compiled; the next evaluation with other values may well succeed.
class EMathEvaluationError : public EMathParserError {
 public:
  using EMathParserError::EMathParserError;
};

// ---- compiled operations ----------------------------------------------------------------------

using TParserFloat = double;
using PParserFloat = TParserFloat*;

enum class TToken {
  variab,
  constant,
  minus,
  sum,
  diff,
  prod,
  divis,
  modulo,
  IntDiv,
  integerpower,
  realpower,
  square,
  third,
  fourth,
  FuncOneVar,
  FuncTwoVar
};

struct TMathOperation;
// Reads *Arg1 (and *Arg2) and writes *Dest. Built-in and user functions have this shape; a
// function that cannot compute its result throws EMathEvaluationError.
using TMathProcedure = void (*)(TMathOperation&);

struct TMathOperation {
  PParserFloat Arg1 = nullptr;
  PParserFloat Arg2 = nullptr;  // not read by one-operand operations
  PParserFloat Dest = nullptr;
  TMathOperation* NextOperation = nullptr;  // none after the last
  TMathProcedure Operation = nullptr;
  TToken Token = TToken::variab;
};

class TCustomParser;

// Called when a compile fails, instead of letting the error propagate.
using TParserExceptionEvent = std::function<void(TCustomParser* Sender, const std::exception& E)>;
// Asked, while compiling, whether Sname (in capitals) is a variable. The handler answers CheckOK
// True for a name it knows, after creating or updating it with Sender->SetVar, and sets VarIsNull
// when the value is missing. It is also asked about texts that are no names; it must answer False
// for those. CheckOK arrives False. Without a handler, the names already set with SetVar are the
// variables an expression may use.
using TOnCheckVariableEvent = std::function<void(TCustomParser* Sender, const std::string& Sname,
                                                 bool& CheckOK, bool& VarIsNull)>;

// Variable names in capitals, each with the cell that holds its value.
using TParserVariables = std::map<std::string, std::unique_ptr<TParserFloat>>;

class TCustomParser {
 public:
  TCustomParser();
  virtual ~TCustomParser();
  TCustomParser(const TCustomParser&) = delete;
  TCustomParser& operator=(const TCustomParser&) = delete;

  // Compiles AnExpression. True when a non-empty expression compiled; False for an empty one (no
  // error, Value is then 0) and for a failed compile (reported to OnParserError when assigned,
  // otherwise raised).
  bool ParseExpression(const std::string& AnExpression);
  // Evaluates the compiled list; 0 when nothing is compiled.
  double CalcValue();
  // Releases the compiled list (variables stay).
  void FreeExpression();

  static bool IsValidParserIdent(const std::string& S);

  // Creates or updates a variable (name taken in capitals) and returns its cell, which stays the
  // same for the variable's life. Raises EBadName for an illegal new name.
  PParserFloat SetVariable(const std::string& VarName, double Value);
  void SetVar(const std::string& VarName, double Value) { SetVariable(VarName, Value); }
  double GetVariable(const std::string& VarName) const;
  bool VariableExists(const std::string& AVarName) const;
  void ClearVariable(const std::string& AVarName);
  void ClearVariables();

  void AddFunctionOneParam(const std::string& AFunctionName, TMathProcedure Func);
  void AddFunctionTwoParam(const std::string& AFunctionName, TMathProcedure Func);
  void ClearFunctions();
  void ClearFunction(const std::string& AFunctionName);

  // Properties.
  double Value() { return CalcValue(); }
  const std::string& Expression() const { return FExpression; }
  void SetExpression(const std::string& Value) { ParseExpression(Value); }
  std::string GetIDstring() const { return FIDstring.empty() ? FName : FIDstring; }
  std::string IDstring() const { return GetIDstring(); }
  void SetIDstring(const std::string& Value) { FIDstring = Value; }
  bool PascalNumberformat() const { return FPascalNumberformat; }
  void SetPascalNumberformat(bool Value) { FPascalNumberformat = Value; }
  bool ParserError() const { return FParserError; }
  const TMathOperation* LinkedOperationList() const { return FStartOperationList; }
  const TParserVariables& Variables() const { return FVariables; }
  // The component's name, shown in messages when no IDstring is given.
  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value) { FName = Value; }

  TParserExceptionEvent OnParserError;
  TOnCheckVariableEvent OnCheckVariable;

  // Set by the last compile when the check handler reported a variable without value.
  bool NullsInExpression = false;

 protected:
  // Function names in capitals with their procedures.
  std::map<std::string, TMathProcedure, std::less<>> FunctionOne;
  std::map<std::string, TMathProcedure, std::less<>> FunctionTwo;

 private:
  friend class TParserCompiler;

  std::string FExpression;
  std::string FIDstring;
  std::string FName;
  bool FPascalNumberformat = false;
  bool FParserError = false;
  TParserVariables FVariables;
  TMathOperation* FStartOperationList = nullptr;

  // The compiled list: operations in evaluation order (linked through NextOperation as well) and
  // one block with the cells of its constants and results. Variables' cells are not in it.
  std::vector<TMathOperation> FOperations;
  std::unique_ptr<TParserFloat[]> FCells;
};

// The parser the program instantiates: TCustomParser with the built-in functions TAN, SIN, COS,
// SINH, COSH, ARCTAN, EXP, LN, SQRT, ABS, HEAV, SIGN, ZERO, PH, RND (one argument) and MAX, MIN
// (two arguments). RND draws from the thread's random service (support/random.h).
class TJzParser : public TCustomParser {
 public:
  TJzParser();
};

}  // namespace vyn
