// Types of the model and its solver: failure kinds with their status texts, detail levels, solver
// step kinds, the kinds of states, change kinds, and the fixed-size state and error tables.
//
// States and errors are numbered from 1 as the solver and the components count them; the tables
// hold MaxStates entries and never grow, so nothing on the solver's hot path allocates.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "kernel/compbase/vyncalclist.h"
#include "kernel/numerics/matrix.h"

namespace vyn {

// The largest number of solver states (and errors) a model may register.
inline constexpr int MaxStates = 50;
static_assert(MaxStates == MatrixDim, "the Jacobian routines are sized for the state tables");

// TSimulationError, the kind of the last failure of a run, is declared with the component
// protocol's broadcasts.
// Status-bar texts of the failure kinds, by TSimulationError.
inline constexpr std::array<std::string_view, 17> SimErrorStr = {
    "",
    "Aborted",
    "Init. Error",
    "State/Error Def. Error",
    "DP State/Error Def. Error",
    "Set State from Comp.Data Error",
    "Comp.Calc Error",
    "Model Calc Error",
    "Iter.Error",
    "Jac.Inv.Error",
    "Broyden Error",
    "CalcListBegin Error",
    "CalcModelGlobals Error",
    "CalcListEnd Error",
    "CalcEnd Error",
    "Outp.Error",
    "ABCD error"};

enum TDetailLevel : int { dlLow, dlHigh };
enum TSteptype : int { stFirstStep, stStep, stBroyden, stJacobian };
enum TStatesType : int { stDPstates, stODstates };
enum TChangetype : int { ctModel, ctInput, ctOptions, ctVersion };
// How AddComponentCopy places a copy: where it was, centred on a point, or moved by an offset.
enum TXYadjOption : int { xyaNone, xyaAbs, xyaRel };

inline constexpr std::array<std::string_view, 2> TDetailLevelNames = {"dlLow", "dlHigh"};
inline constexpr std::array<std::string_view, 4> TSteptypeNames = {"stFirstStep", "stStep",
                                                                   "stBroyden", "stJacobian"};
inline constexpr std::array<std::string_view, 2> TStatesTypeNames = {"stDPstates", "stODstates"};
inline constexpr std::array<std::string_view, 4> TChangetypeNames = {"ctModel", "ctInput",
                                                                     "ctOptions", "ctVersion"};
constexpr const auto& EnumNames(TDetailLevel) { return TDetailLevelNames; }
constexpr const auto& EnumNames(TSteptype) { return TSteptypeNames; }
constexpr const auto& EnumNames(TStatesType) { return TStatesTypeNames; }
constexpr const auto& EnumNames(TChangetype) { return TChangetypeNames; }

// The state and error values are the solver's vectors (Dvector: operator() from 1, operator[] the
// raw storage from 0) with the index of operator() checked: components reach their states and
// errors by the numbers AddState / AddError handed them, and a model that registered more than
// MaxStates (refused by DefineStatesAndErrors, but the counts stay) must not write beyond the
// table. The matrix routines work on the storage itself. The Jacobian is the solver's matrix
// (Dmatrix, row = error, column = state).
struct TStateVector : Dvector {
  double& operator()(int i) {
    CheckIndex(i);
    return v[std::size_t(i - 1)];
  }
  double operator()(int i) const {
    CheckIndex(i);
    return v[std::size_t(i - 1)];
  }

 private:
  static void CheckIndex(int i) {
    if (i < 1 || i > MaxStates) IndexOutOfRange(i);
  }
  [[noreturn]] static void IndexOutOfRange(int i);
};
using TStateMatrix = Dmatrix;

// Texts registered with each state or error, numbered from 1 like the values.
struct TStateTexts {
  std::array<std::string, MaxStates> v;
  std::string& operator()(int i) { return v[i - 1]; }
  const std::string& operator()(int i) const { return v[i - 1]; }
  void Clear() {
    for (std::string& s : v) s.clear();
  }
};

}  // namespace vyn
