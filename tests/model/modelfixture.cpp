/*
 * Registers the small test component classes and assembles model panels from them, so that a test
 * can create, link and list components in a few calls. The builder's constructor registers the
 * classes first, because a panel is later asked for by the name of its form class.
 */
#include "modelfixture.h"

#include "model/options/genoptions.h"
#include "tests/common/panelbuilder.h"

namespace vyn::modeltest {

void RegisterTestForms() {
  TVyncompformRegistry& R = VyncompformRegistry();
  R.RegisterClass<TTestForm>("TTestForm");
  R.RegisterClass<TTestInlet>("TTestInlet");
  R.RegisterClass<TTestHX>("TTestHX");
  R.RegisterClass<TTestGasPath>("TTestGasPath");
  R.RegisterClass<TTestConstants>("TTestConstants");
}

TModelBuilder::TModelBuilder() {
  RegisterTestForms();
  // Through the general options, which keep the model's option record in step.
  M.GenOptions->WarnIfNotLinkedCheckFld->SetChecked(false);
}

TVyncomp& TModelBuilder::Add(const std::string& Name, const std::string& FormClass,
                             std::initializer_list<TLinktype> Links, TCompType Type) {
  // The last argument grows by 100 from panel to panel: 0 for the first, 100 for the second, 200
  // for the third.
  return test::AddPanel(M, Name, FormClass, Links, Type, 100 * FCount++);
}

void TModelBuilder::Link(TVyncomp& A, TLinktype La, TVyncomp& B, TLinktype Lb, double Station) {
  test::LinkPanels(A, La, B, Lb, Station);
}

std::string TModelBuilder::Order() const {
  std::string s;
  for (const TVyncomp* C : M.CalcList) s += (s.empty() ? "" : " ") + C->Name();
  return s;
}

std::string TModelBuilder::Inlets() const {
  std::string s;
  for (const TVyncomp* C : M.InletList) s += (s.empty() ? "" : " ") + C->Name();
  return s;
}

}  // namespace vyn::modeltest
