// The lift fan inlet and exhaust nozzle of lift-system models.
//
// The lift fan inlet draws from the air around the aircraft: its entry total state is the ambient
// static state (no ram pressure), whatever the flight speed. The lift fan nozzle is the exhaust
// nozzle with a form of its own.
#pragma once

#include <string>

#include "components/gaspath/exhnozz.h"
#include "components/gaspath/inlet.h"

namespace vyn {

class TSTOVLLiftFanInletForm : public TInlet {
 public:
  explicit TSTOVLLiftFanInletForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TSTOVLLiftFanInletForm"; }
  void GetInputConditionsFromLinkedComponents(TCalcMode Mode) override;
};

class TSTOVLLFNozzleForm : public TExhNozzleForm {
 public:
  explicit TSTOVLLFNozzleForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TSTOVLLFNozzleForm"; }
};

}  // namespace vyn
