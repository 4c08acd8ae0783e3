// The links a component shows follow its stored options wherever the options come from: a drop
// from the palette, a project opened again, and a click in its window. Over every palette
// component: after the drop and after each click on an option box of its window, the model shows
// the same links, and a run answers the same, as the file saved then does when it is opened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/allclasses.h"
#include "appfixture.h"
#include "kernel/compbase/vyncompform.h"
#include "model/modelform.h"
#include "model/project/compcatalogue.h"
#include "model/project/complib.h"
#include "kernel/thermo/vyntypes.h"
#include "numfields/simplefields.h"

namespace vyn::apptest {
namespace {

// What the model of a single component shows and answers: the shown state of each of its links,
// and how a design point run ends (with the last message it gave).
struct TAnswer {
  std::vector<bool> Shown;
  bool RunOk = false;
  std::string Said;
  bool operator==(const TAnswer&) const = default;
};

std::string Text(const TAnswer& A) {
  std::string S = "links";
  for (bool V : A.Shown) S += V ? " shown" : " hidden";
  return S + (A.RunOk ? ", run ok" : ", run refused: " + A.Said);
}

TVyncomp* OnlyComponent(const TModelform& M) {
  for (const auto& P : M.ModelBox())
    if (P->Compform()) return P.get();
  return nullptr;
}

TAnswer Answer(TModelform& M, const THeadlessMessageService& Msgs) {
  TAnswer A;
  if (const TVyncomp* P = OnlyComponent(M))
    for (const auto& L : P->Links()) A.Shown.push_back(L->Visible);
  const std::size_t Before = Msgs.Messages().size();
  A.RunOk = M.CalcDesign("Design Point", false, false, false);
  if (Msgs.Messages().size() > Before) A.Said = Msgs.Messages().back().Text;
  // A component dropped is numbered by the first save: its number in a message is no answer.
  const std::size_t Nr = A.Said.find("Nr. ");
  if (Nr != std::string::npos)
    A.Said.erase(Nr + 4, A.Said.find_first_not_of("0123456789", Nr + 4) - (Nr + 4));
  return A;
}

// Saves M under File and opens it in a fresh model; what that model shows and answers.
TAnswer Reopened(TModelform& M, const std::string& File, const THeadlessMessageService& Msgs) {
  if (!M.SaveProjectAs(File)) return {{}, false, "not saved: " + M.LastSaveError};
  TModelform Opened;
  if (!Opened.OpenProjectFile(File)) return {{}, false, "not opened: " + Opened.LastLoadError};
  return Answer(Opened, Msgs);
}

TEST(PaletteComponents, LinksAndRunsFollowTheStoredOptionsAtDropLoadAndClick) {
  TScopedHome Home;
  InitKernel();
  RegisterAllClasses();
  const std::string File = (Home.Dir / "one.xml").string();
  int Tried = 0;
  for (const std::string& Name : VyncompformRegistry().Names()) {
    const TVyncomp* Panel = ComponentPalette().FindPanel(Name);
    if (IsBaseFormClass(Name) || !Panel) continue;
    SCOPED_TRACE(Name);
    TModelform M;
    M.ProjectFileName = File;
    M.SaveProjectToNewXML();
    TVyncomp* P = M.DropPaletteComp(*Panel, 200, 200);
    if (!P || !P->Compform()) continue;
    ++Tried;
    TVyncompform& F = *P->Compform();
    auto Same = [&](const std::string& After) {
      const TAnswer Here = Answer(M, *Home.Messages);
      const TAnswer There = Reopened(M, File, *Home.Messages);
      EXPECT_TRUE(Here == There) << Name << ", " << After << "\n  here:     " << Text(Here)
                                 << "\n  reopened: " << Text(There);
    };
    Same("dropped");
    // Each option box with a handler, changed in the shown window and confirmed, and back.
    std::vector<TControlBase*> Options;
    for (INumFld* Fld : F.OwnFields()) {
      auto* C = dynamic_cast<TControlBase*>(Fld);
      if ((dynamic_cast<TCheckFld*>(C) || dynamic_cast<TRadioGrpFld*>(C)) && C->OnClick)
        Options.push_back(C);
    }
    for (TControlBase* C : Options) {
      for (int Turn = 0; Turn < 2; ++Turn) {
        Home.Presenter.OnShow = [&](TFieldForm&) {
          if (auto* Box = dynamic_cast<TCheckFld*>(C)) {
            Box->SetChecked(!Box->Checked());
          } else if (auto* Group = dynamic_cast<TRadioGrpFld*>(C)) {
            const int n = static_cast<int>(Group->Items().size());
            if (n > 1) Group->SetItemIndex((Group->ItemIndex() + (Turn == 0 ? 1 : n - 1)) % n);
          }
        };
        M.EditComp(*P);
        Home.Presenter.OnShow = nullptr;
        Same(C->Name() + (Turn == 0 ? " changed" : " changed back"));
      }
    }
  }
  EXPECT_GT(Tried, 50);
}

}  // namespace
}  // namespace vyn::apptest
