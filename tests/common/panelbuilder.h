// Building model panels for the tests of the layers that hold components: a panel with its
// connection points and its form, and two points joined at a station.
#pragma once

#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>

#include "kernel/compbase/vyncomp.h"
#include "kernel/compbase/vyncompform.h"
#include "model/modelform.h"

namespace vyn::test {

// A panel of the model at Left with points of the given types (stacked), its form of class
// FormClass (none for a line link) named Name.
inline TVyncomp& AddPanel(TModelform& M, const std::string& Name, const std::string& FormClass,
                          std::initializer_list<TLinktype> Links, TCompType Type, int Left) {
  auto P = std::make_unique<TVyncomp>(&M);
  P->SetName(Name);
  P->CompType = Type;
  P->Left = Left;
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

// Joins the two points directly; both take the station number.
inline void LinkPanels(TVyncomp& A, TLinktype La, TVyncomp& B, TLinktype Lb, double Station) {
  TVynLink* a = A.GetLink(La);
  TVynLink* b = B.GetLink(Lb);
  if (!a || !b) throw std::logic_error("no such link on " + A.Name() + " or " + B.Name());
  a->SetStation(Station);
  b->SetStation(Station);
  bool Changed = false;
  a->SetLinked(*b, Changed);
}

// The same with B's point moved onto A's: the run drivers join the points of the panel anew by
// where they lie, and keep this link.
inline void JoinPanels(TVyncomp& A, TLinktype La, TVyncomp& B, TLinktype Lb, double Station) {
  TVynLink* a = A.GetLink(La);
  TVynLink* b = B.GetLink(Lb);
  if (!a || !b) throw std::logic_error("no such link on " + A.Name() + " or " + B.Name());
  b->Left = A.Left + a->Left - B.Left;
  b->Top = A.Top + a->Top - B.Top;
  LinkPanels(A, La, B, Lb, Station);
}

// The same with both points put at a place of the station's own, away from every panel: a model
// of branches and junctions is linked again exactly as joined.
inline void JoinAtStation(TVyncomp& A, TLinktype La, TVyncomp& B, TLinktype Lb, double Station) {
  TVynLink* a = A.GetLink(La);
  TVynLink* b = B.GetLink(Lb);
  if (!a || !b) throw std::logic_error("no such link on " + A.Name() + " or " + B.Name());
  const int X = static_cast<int>(40 * Station), Y = 5000;
  a->Left = X - A.Left;
  a->Top = Y - A.Top;
  b->Left = X - B.Left;
  b->Top = Y - B.Top;
  LinkPanels(A, La, B, Lb, Station);
}

}  // namespace vyn::test
