// The ARP4868 interface on the example turbojet, as a host program drives it: one round (the
// flight Mach number set through list 999, a run of the steady-state case, 20 values read from a
// defined list) against the run alone (the same number written into the API interface
// component's grid, the same run), and the interface's parts alone, so that its own share of a
// round shows. The Mach number alternates between 0.30 and 0.31, so that every point is solved
// anew.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "api/apilibrary.h"
#include "api/vyn_api.h"
#include "api/vyn_arp4868.h"
#include "model/modelform.h"
#include "model/modelintf.h"
#include "numfields/numgrid.h"

namespace vyn {
namespace {

struct TArpTurbojet {
  int32_t ListID = 0;
  TModelform* Model = nullptr;
  IApiInterfaceForm* Api = nullptr;

  std::string Why;  // what could not be prepared

  TArpTurbojet() {
    std::string File = VYN_EXAMPLES_DIR "/turbojet.xml";
    char Load[] = "-loadmodel";
    char* Argv[] = {Load, File.data()};
    if (const int32_t Code = d4868initProg(2, Argv); Code < 0 || !ModelLoaded(0, 0)) {
      char Msg[200] = "";
      d4868getErrorMsg(Msg, sizeof Msg);
      Why = File + " not loaded (" + std::to_string(Code) + " " + Msg + ")";
      return;
    }
    if (!ConfigureModel() || !CalculateDesignPoint(0, 0, 1)) {
      Why = "no design point";
      return;
    }
    // 20 values: the model's outputs in turn.
    int32_t n = 0;
    if (!GetOutputValuesArraySize(&n) || n <= 0) {
      Why = "no outputs";
      return;
    }
    std::vector<std::vector<char>> Names(std::size_t(n), std::vector<char>(VYN_API_TEXT_MAX + 1));
    std::vector<char*> Out;
    for (auto& N : Names) Out.push_back(N.data());
    std::vector<char*> List;
    for (int k = 0; k < 20; ++k) List.push_back(Out[std::size_t(k % n)]);
    if (!GetOutputNames(Out.data(), n) || d4868defineDataList(List.data(), 20, "D", &ListID) != 0) {
      Why = "no data list";
      return;
    }
    api::TApiLibrary* Lib = api::TApiLibrary::Started();
    Model = Lib ? Lib->Model() : nullptr;
    Api = Model ? Model->Find1stComponentbyClass<IApiInterfaceForm>() : nullptr;
    if (!Api) Why = "no API interface component";
  }
  bool Ready() const { return Why.empty(); }
};

// A program starts the interface once (a second d4868initProg is refused): one session serves
// every benchmark of the process.
TArpTurbojet& Session() {
  static TArpTurbojet T;
  return T;
}

void BM_Arp4868ListRound(benchmark::State& St) {
  TArpTurbojet& T = Session();
  if (!T.Ready()) St.SkipWithError(T.Why.c_str());
  double Values[20];
  bool High = false;
  for (auto _ : St) {
    High = !High;
    const double Mach = High ? 0.31 : 0.30;
    if (d4868setDataListD(999, 1, &Mach) != 0 || d4868run() != 0 ||
        d4868getDataListD(T.ListID, 20, Values) != 0) {
      St.SkipWithError("a call of the round failed");
      break;
    }
    benchmark::DoNotOptimize(Values);
  }
}
BENCHMARK(BM_Arp4868ListRound)->Unit(benchmark::kMicrosecond);

// The same points without the interface: the input cell written, the case run.
void BM_Arp4868PointAlone(benchmark::State& St) {
  TArpTurbojet& T = Session();
  if (!T.Ready()) St.SkipWithError(T.Why.c_str());
  bool High = false;
  for (auto _ : St) {
    High = !High;
    T.Api->InputControlGrid().SetDValues(IApiInterfaceForm::InValueCol, 1, High ? 0.31 : 0.30);
    T.Model->RunSimulationExecute(false, false, false, true);
  }
}
BENCHMARK(BM_Arp4868PointAlone)->Unit(benchmark::kMicrosecond);

// The interface's parts of a round alone: the input through list 999, and 20 values read.
void BM_Arp4868SetInput(benchmark::State& St) {
  TArpTurbojet& T = Session();
  if (!T.Ready()) St.SkipWithError(T.Why.c_str());
  const double Mach = 0.30;
  for (auto _ : St)
    if (d4868setDataListD(999, 1, &Mach) != 0) {
      St.SkipWithError("the input was refused");
      break;
    }
}
BENCHMARK(BM_Arp4868SetInput);

void BM_Arp4868ReadList20(benchmark::State& St) {
  TArpTurbojet& T = Session();
  if (!T.Ready()) St.SkipWithError(T.Why.c_str());
  double Values[20];
  for (auto _ : St) {
    if (d4868getDataListD(T.ListID, 20, Values) != 0) {
      St.SkipWithError("the list was not read");
      break;
    }
    benchmark::DoNotOptimize(Values);
  }
}
BENCHMARK(BM_Arp4868ReadList20);

}  // namespace
}  // namespace vyn
