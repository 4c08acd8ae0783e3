// The operating envelope graph: every point of the flight conditions table that the operating
// envelope scheduler generated, as a symbol and a point number in the speed-altitude plane, and,
// when speed limits are set, the minimum and maximum limit lines.
//
// The graph reads the scheduler through IOperEnvSchedule (below), which the scheduler component
// implements. The limits of an altitude are worked out on a copy of the scheduler's state for the
// altitude being drawn, so drawing the graph never changes the next envelope the scheduler
// generates.
#pragma once

#include <string>
#include <vector>

#include "kernel/thermo/vyntypes.h"
#include "model/graphframes/graphframe.h"
#include "model/graphframes/graphwindows.h"

namespace vyn {

class TNumGrid;

// The usable speeds at one altitude, in the unit of the speed list.
struct TEnvelopeSpeedLimits {
  double Vvaluemin_env = 0;  // the minimum limit clipped to the speed list
  double Vvaluemax_env = 0;  // the maximum limit clipped to the speed list
};

// What the envelope graph reads of the operating envelope scheduler.
class IOperEnvSchedule {
 public:
  enum TLimitType { ltNoLimits, ltVcLimits, ltQLimits };
  virtual ~IOperEnvSchedule() = default;

  // Captions of the altitude (P) and speed (V) groups, e.g. "Zp [m]" and "Mach".
  virtual std::string PGroupCaption() const = 0;
  virtual std::string VGroupCaption() const = 0;
  // The value lists (display units) and their increments.
  virtual std::vector<double> PList() const = 0;
  virtual std::vector<double> VList() const = 0;
  virtual double PIncrement() const = 0;
  // The "Active" boxes of the altitude, temperature, speed and power/control lists, and the number
  // of power/control values.
  virtual bool PActive() const = 0;
  virtual bool TActive() const = 0;
  virtual bool VActive() const = 0;
  virtual bool CtrlActive() const = 0;
  virtual int CtrlCount() const = 0;
  virtual TLimitType LimitType() const = 0;
  // The altitude at or below which the minimum limit is zero ("min=0 below Zp").
  virtual double Zpqmin0() const = 0;
  // The altitude at which the maximum limit reaches the largest listed speed; -1e12 when none.
  virtual double Zp_Vmaxlimit_intersect() const = 0;
  // The limits at Altitude for the conditions given (pressure altitude or, with the custom
  // atmosphere, static pressure), computed on a copy of the scheduler's state.
  virtual TEnvelopeSpeedLimits DetermineVlimits(const TAmbConditions& Conditions, double Altitude) const = 0;
  // The flight conditions form's table of the generated points (column 0 point number, 1 Zp,
  // 3 Ps, 8 Mach, 9 Vt, 10 Vc), its atmosphere model (0 ISA, 1 ISA+, 2 custom) and speed type
  // (0 Mach, 1 Vt, 2 Vc), and its design conditions.
  virtual TNumGrid& FlightConditionsTable() const = 0;
  virtual int AtmosModelType() const = 0;
  virtual int SpeedType() const = 0;
  virtual TAmbConditions DesignAmbConditions() const = 0;
  // The model window's caption (the graph's second title).
  virtual std::string ModelCaption() const = 0;
};

class TOperEnvGraphFrame : public TGraphFrame {
 public:
  explicit TOperEnvGraphFrame(std::string AName = "OperEnvGraphFrame");
  std::string ClassName() const override { return "TOperEnvGraphFrame"; }

  IOperEnvSchedule* Schedule = nullptr;  // not owned
  TGraphAction PointNrsAction, PointSymbolsAction;
  std::vector<TGraphAction*> Actions() override;

  // The marker drawn when the graph's symbol is a blank (a star).
  static constexpr const char* StarSymbol = "\xE2\x98\x85";
  static constexpr int StarSize = 14;

  void GraphBeforePaint();
  void GraphBeforeGraph(int igraph) override;
  void GraphAfterGraph(int igraph) override;
  void PointNrsActionExecute();
  void PointSymbolsActionExecute();

 protected:
  void GraphSetsFormCreated() override;

 private:
  void DrawLimitLines();
  void DrawPoints();
};

// The window of the envelope graph ("Operating envelope graph"). The scheduler makes it with itself
// as the schedule and initialises the frame with the model; its "&Graph" button shows it.
class TOperEnvGraphForm : public TGraphHostForm {
 public:
  TOperEnvGraphForm(IOperEnvSchedule& ASchedule, TModelform* AModel);
  ~TOperEnvGraphForm() override;
  TOperEnvGraphFrame OperEnvGraphFrame;
};

}  // namespace vyn
