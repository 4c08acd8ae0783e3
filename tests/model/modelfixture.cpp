#include "modelfixture.h"

#include "model/options/genoptions.h"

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
  auto P = std::make_unique<TVyncomp>(&M);
  P->SetName(Name);
  P->CompType = Type;
  P->Left = 100 * FCount++;
  int y = 0;
  for (TLinktype Lt : Links) {
    P->AddLink(Lt, 0, y);
    y += 12;
  }
  if (Type != ctLineLink) {
    P->Formclassname = FormClass;
    if (!P->CompformCreate()) throw std::logic_error("no form class " + FormClass);
    P->Compform()->SetCompNameText(Name);
  }
  return M.AddComponent(std::move(P));
}

void TModelBuilder::Link(TVyncomp& A, TLinktype La, TVyncomp& B, TLinktype Lb, double Station) {
  TVynLink* a = A.GetLink(La);
  TVynLink* b = B.GetLink(Lb);
  if (!a || !b) throw std::logic_error("no such link on " + A.Name() + " or " + B.Name());
  a->SetStation(Station);
  b->SetStation(Station);
  bool Changed = false;
  a->SetLinked(*b, Changed);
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
