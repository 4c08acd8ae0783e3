// Pictures of the option dialogs for a reviewer, every page of each, written into
// $VYN_SCREENS_DIR by scripts/screens.sh (skipped without it). The output options show two
// components that differ in one output (a grey box) and a calculated column with an invalid status.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

#include <functional>

#include "model/options/genoptions.h"
#include "model/options/passphrasedlg.h"
#include "model/options/projectoptions.h"
#include "model/options/runoptions.h"
#include "model/ui/graphframeui.h"
#include "model/ui/outpoptwidgets.h"
#include "tests/common/screens.h"
#include "tests/model/optionsfixture.h"
#include "tests/model/outpoptfixture.h"
#include "tests/model_ui/windowpresenter.h"

namespace vyn {
namespace {

using screens::Save;
using screens::ScreensDir;

// The tab widget Page lies in most closely.
QTabWidget* OwningTabs(QWidget* W) {
  // The walk starts at the parent, so a tab widget passed in is not taken for its own owner. Null
  // therefore means outermost, which is how SaveEveryPage finds where to begin.
  for (QWidget* P = W->parentWidget(); P; P = P->parentWidget())
    if (auto* T = qobject_cast<QTabWidget*>(P)) return T;
  return nullptr;
}

// Every page of every tab widget of the window, inner pages shown inside their outer page.
void SaveEveryPage(QWidget& W, const QString& Name) {
  // Walk is a std::function captured by reference because it calls itself for nested tab widgets.
  // Each level adds "_" and the page's object name, so an inner page's picture carries the names
  // of the pages around it.
  std::function<void(QTabWidget*, const QString&)> Walk = [&](QTabWidget* Tabs, const QString& Prefix) {
    for (int i = 0; i < Tabs->count(); ++i) {
      if (!Tabs->isTabVisible(i)) continue;
      // The outer page has to be in front before the walk goes into it, otherwise the inner pages
      // would be switched while hidden and the picture would show another page.
      Tabs->setCurrentIndex(i);
      QWidget* Page = Tabs->widget(i);
      const QString PageName = Prefix + "_" + Page->objectName();
      bool Inner = false;
      // findChildren searches at every depth. Only tab widgets whose nearest owner is Tabs are
      // walked here; deeper ones get their turn in the recursive call, so no page is saved twice.
      for (QTabWidget* T : Page->findChildren<QTabWidget*>())
        if (OwningTabs(T) == Tabs) {
          Inner = true;
          Walk(T, PageName);
        }
      // A page that holds further tabs gets no picture of its own, as those of its inner pages
      // already show it. Pending events are handled first so that the page just switched to is
      // laid out.
      if (!Inner) {
        QApplication::processEvents();
        Save(W, PageName);
      }
    }
  };
  bool Any = false;
  for (QTabWidget* T : W.findChildren<QTabWidget*>())
    if (!OwningTabs(T)) {
      Any = true;
      Walk(T, Name);
    }
  // A dialog without tab widgets gives one picture under its plain name.
  if (!Any) Save(W, Name);
}

TEST(Screens, OptionDialogs) {
  if (ScreensDir().isEmpty()) GTEST_SKIP() << "VYN_SCREENS_DIR not set";
  optionstest::TScopedSettings Settings;
  RegisterOutputOptionsWidgets();
  RegisterGraphSettingsWidgets();
  modeltest::TModelBuilder B;
  VyncompformRegistry().RegisterClass<optionstest::TOutTestForm>("TOutTestForm");
  auto& Hpc = B.Form<optionstest::TOutTestForm>(B.Add("HPC", "TOutTestForm", {}));
  B.Form<optionstest::TOutTestForm>(B.Add("LPT", "TOutTestForm", {}));
  // Only HPC has Optin set, and this difference from LPT is what turns the box grey once both are
  // selected.
  Hpc.Optin->SetChecked(true);
  optionstest::TCalcTables Tables;
  B.M.OutputTableServices = &Tables;
  TOutputOptions& O = *B.M.OutpOptions;
  TNumGrid& G = *O.CalcColGrid;
  // Grid row 0 holds the headings, so two columns need three rows and Rows[r] goes into grid row r
  // + 1.
  G.SetRowCount(3);
  const char* const Rows[2][4] = {{"", "FN_kN", "FN/1000", "kN"}, {"invalid", "SFC2", "WF/FN_kN/", "g/kNs"}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c) G.SetCells(c, r + 1, Rows[r][c]);

  const struct {
    const char* Name;
    TFieldForm* Form;
  } Dialogs[] = {{"IterationOptions", B.M.IterOptions.get()},   {"TransientOptions", B.M.TransOptions.get()},
                 {"ThermodynamicOptions", B.M.ThermoDynOptions.get()}, {"GeneralOptions", B.M.GenOptions.get()},
                 {"OutputOptions", &O},                              {"ProjectOptions", B.M.ProjectOptions.get()}};
  for (const auto& D : Dialogs) {
    uitest::TWindowPresenter P([&](TFieldFormWindow& W) {
      // Only a window with this combo box takes the branch. setCurrentIndex does not emit
      // activated, which Qt keeps for a user's choice, so the signal is sent by hand.
      if (auto* Combo = W.findChild<QComboBox*>("ComponentsComboBoxFld")) {
        Combo->setCurrentIndex(Combo->findText(TOutputOptions::AllGasPathComponents));
        emit Combo->activated(Combo->currentIndex());
      }
      SaveEveryPage(W, D.Name);
    });
    D.Form->ShowModal();
  }

  TProjectPassphraseDialogForm Pass;
  Pass.FormCreate();
  Pass.SetCaption("Enter default passphrase to encrypt model file");
  uitest::TWindowPresenter P([&](TFieldFormWindow& W) {
    for (TStringFld* Box : {Pass.boxPassphrase, Pass.boxConfirmPassphrase})
      if (auto* E = W.WidgetAs<QLineEdit>(Box)) QTest::keyClicks(E, "secret");
    Save(W, "PassphraseDialog");
  });
  Pass.ShowModal();
}

}  // namespace
}  // namespace vyn
