// Every field says what it is: in the window of every component a palette makes, and of the
// environment options, each field that shows has a caption beside it (a number its caption, a text
// or a choice its label), and no unit column shows the placeholder "Unit".
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <string>

#include "app/allclasses.h"
#include "app/envoptionsform.h"
#include "model/modelform.h"
#include "model/project/compcatalogue.h"
#include "kernel/compbase/vyncompform.h"
#include "model/project/complib.h"
#include "numfields/containers.h"
#include "numfields/numinp.h"
#include "numfields/ui/fieldformwindow.h"
#include "numfields/ui/numedit.h"
#include "tests/app/appfixture.h"

namespace vyn {
namespace {

void Collect(const TOwnerControl& Owner, std::vector<TControlBase*>& Out) {
  for (const auto& C : Owner.Components()) {
    Out.push_back(C.get());
    if (auto* Inner = dynamic_cast<const TOwnerControl*>(C.get())) Collect(*Inner, Out);
  }
}

// Shown when the form shows: the control and every container above it visible, every page a tab.
bool Showing(const TControlBase* C) {
  for (const TControlBase* P = C; P; P = P->Parent()) {
    if (!P->Visible()) return false;
    if (auto* T = dynamic_cast<const TTabSheet*>(P); T && !T->TabVisible()) return false;
  }
  return true;
}

// The fields of a shown form window without a caption, as "form: field" lines.
std::string Unlabelled(TFieldFormWindow& W) {
  TFieldForm& Form = W.Form();
  std::string Missing;
  const QList<QLabel*> Labels = W.findChildren<QLabel*>();
  std::vector<TControlBase*> All;
  Collect(Form, All);
  for (TControlBase* C : All) {
    if (!Showing(C)) continue;
    QWidget* Shown = W.WidgetOf(C);
    if (!Shown) continue;  // a container, or a control with a drawn widget of its own
    const std::string Where = Form.Caption() + ": " + C->Name();
    if (auto* E = qobject_cast<TNumEdit*>(Shown)) {
      if (E->CaptionLabel()->text().trimmed().isEmpty()) Missing += Where + "\n";
      if (E->UnitLabel()->text() == "Unit") Missing += Where + " (unit \"Unit\")\n";
      continue;
    }
    if (!qobject_cast<QLineEdit*>(Shown) && !qobject_cast<QComboBox*>(Shown)) continue;
    bool Captioned = false;
    for (QLabel* L : Labels)
      if (L->buddy() == Shown && !L->text().trimmed().isEmpty()) Captioned = true;
    if (!Captioned) Missing += Where + "\n";
  }
  return Missing;
}

// Opens each form as the program does (its show handlers set captions that follow options) and
// notes what its window leaves unlabelled; then cancels it.
class TLabelCheck : public IFormPresenter {
 public:
  TLabelCheck() : FPrevious(&FormPresenter()) { SetFormPresenter(this); }
  ~TLabelCheck() override { SetFormPresenter(FPrevious); }
  TModalResult ShowModal(TFieldForm& Form) override {
    TFieldFormWindow W(Form);
    W.show();
    QApplication::processEvents();
    Missing += Unlabelled(W);
    Form.CloseWith(mrCancel);
    return mrCancel;
  }
  void ShowHelp(int) override {}
  std::string Missing;

 private:
  IFormPresenter* FPrevious;
};

TEST(FormLabels, EveryFieldOfEveryComponentAndOfTheOptionsSaysWhatItIs) {
  apptest::TScopedHome Home;
  RegisterAllClasses();
  TLabelCheck Check;
  for (const TCatalogueEntry& E : ComponentCatalogue()) {
    if (E.FormClass.empty() || !VyncompformRegistry().Find(E.FormClass)) continue;  // a hidden icon of no class
    TModelform M;
    TVyncompform* Form = nullptr;
    try {
      Form = PlacePaletteComponent(M, E.FormClass, std::string(E.IconName), 0, 0).Compform();
    } catch (const std::exception& X) {
      ADD_FAILURE() << E.FormClass << ": " << X.what();
    }
    if (Form) Form->ShowModal();
  }
  TJzRegistry Reg, Machine;
  TEnvOptionsForm Options(Reg, Machine);
  Options.ShowModal();
  EXPECT_EQ(Check.Missing, "");
}

}  // namespace
}  // namespace vyn
