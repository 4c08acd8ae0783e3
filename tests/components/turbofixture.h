// A compressor on a stub model: a source of air at given total conditions (the gas path tests'
// source) feeding a compressor whose map is the example map examples/maps/compressor.map. The
// model's project tree holds one steady-state case, focused, so that runs compute and scale the
// map at the design point and iterate off-design the way the program does.
#pragma once

#include <string>

#include "components/turbo/compr.h"
#include "components/turbo/turbcompregistration.h"
#include "gaspathfixture.h"
#include "support/xmlnode.h"

namespace vyn::turbotest {

using gaspathtest::TGasPathModel;
using gaspathtest::TTestSource;

// A file of examples/maps.
inline std::string ExampleMapPath(const std::string& Name) {
  return std::string(VYN_EXAMPLES_DIR) + "/maps/" + Name;
}

struct TTurboModel : TGasPathModel {
  TXmlDocument Doc;
  TTurboModel() {
    RegisterTurbomachineryClasses();
    Doc.LoadFromString(
        "<Project><ReferenceModel><Config ID=\"c\"><Case ID=\"SS\" Mode=\"Steady-State\"/>"
        "</Config></ReferenceModel></Project>");
    M.SetFocusedXmlNode(Doc.Root().NodeByName("ReferenceModel").NodeByName("Config").NodeByName(
        "Case"));
  }
  // Joins point La of A to point Lb of B at Station, B placed right of A with the two points on
  // each other: the link survives the run's re-linking of the panel (TryAlllinks).
  void Join(TVyncomp& A, TLinktype La, TVyncomp& B, TLinktype Lb, double Station) {
    TVynLink& a = *A.GetLink(La);
    TVynLink& b = *B.GetLink(Lb);
    a.Left = A.Width;
    B.Left = A.Left + A.Width;
    B.Top = A.Top + a.Top - b.Top;
    b.Left = 0;
    Link(A, La, B, Lb, Station);
  }
  // A compressor on shaft "1" with the example map, design beta 0.5 on the design speed line, at
  // a user specified speed (no speed state: nothing in these models balances shaft power).
  TComprform& AddCompressor(const std::string& Name) {
    auto& C = Form<TComprform>(Add(Name, "TComprform", {ltIn1, ltOut1, ltCtrlin}));
    C.ShaftID().SetText("1");
    C.Map1ControlFrame().SetMapFileNameText(ExampleMapPath("compressor.map"));
    C.Betamapdes().SetValue(0.5);
    C.ModelOpt().SetItemIndex(1);
    return C;
  }
};

// Sea-level standard air, 20 kg/s, into the compressor at station 2.
struct TComprModel : TTurboModel {
  TVyncomp& SrcPanel = Add("Inlet", "TTestSource", {ltOut1, ltOut2});
  TTestSource& Src = Form<TTestSource>(SrcPanel);
  TComprform& C = AddCompressor("HPC");
  TComprModel() {
    Join(SrcPanel, ltOut1, *C.Owner(), ltIn1, 2);
    SrcPanel.GetLink(ltOut2)->SetStation(-1);  // unlinked: no station of its own
    C.Owner()->GetLink(ltOut1)->SetStation(3);
    Src.Tt = 288.15;
    Src.Pt = 101325;
    Src.W = 20;
  }
  // The design point as a run computes it (no table output).
  bool Design() { return M.CalcDesign("Design Point", false, false, true); }
  // One converged off-design point with the present inputs (no table output).
  bool SteadyState() { return M.CalcSteadyState(false, false); }
};

}  // namespace vyn::turbotest
