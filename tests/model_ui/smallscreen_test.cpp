// Every option dialog fits the screen it opens on, with OK and Cancel in view: where the controls
// need more height than the screen has, they scroll above the buttons. ctest runs this once more
// on a screen 1000 pixels high (test_model_ui_screen1000, VYN_TEST_SCREEN_HEIGHT names the height
// the run must have).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <cstdlib>

#include "model/graphframes/graphsetsform.h"
#include "model/options/flycon.h"
#include "model/options/genoptions.h"
#include "model/options/projectoptions.h"
#include "model/options/runoptions.h"
#include "model/ui/flyconwidgets.h"
#include "model/ui/graphframeui.h"
#include "model/ui/outpoptwidgets.h"
#include "tests/model/optionsfixture.h"
#include "tests/model/outpoptfixture.h"
#include "tests/model_ui/windowpresenter.h"

namespace vyn {
namespace {

// Where a widget lies on the screen.
QRect OnScreen(const QWidget& W) { return {W.mapToGlobal(QPoint(0, 0)), W.size()}; }

TEST(SmallScreen, OptionDialogsKeepOkAndCancelOnTheScreen) {
  QScreen* Screen = QGuiApplication::primaryScreen();
  ASSERT_NE(Screen, nullptr);
  if (const char* H = std::getenv("VYN_TEST_SCREEN_HEIGHT")) {
    ASSERT_EQ(Screen->geometry().height(), std::atoi(H)) << "the screen of this run was not set up";
  }
  const QRect Avail = Screen->availableGeometry();

  optionstest::TScopedSettings Settings;
  RegisterOutputOptionsWidgets();
  RegisterGraphSettingsWidgets();
  RegisterFlightConditionsWidgets();
  // Components whose output boxes the output options show, as an engine's model has them.
  modeltest::TModelBuilder B;
  VyncompformRegistry().RegisterClass<optionstest::TOutTestForm>("TOutTestForm");
  for (const char* Name : {"Inlet", "HPC", "Combustor", "HPT", "Nozzle"})
    B.Form<optionstest::TOutTestForm>(B.Add(Name, "TOutTestForm", {}));
  TModelform& M = B.M;
  optionstest::TCalcTables Tables;
  M.OutputTableServices = &Tables;

  const struct {
    const char* Name;
    TFieldForm* Form;
  } Dialogs[] = {{"Project", M.ProjectOptions.get()},
                 {"General", M.GenOptions.get()},
                 {"Thermodynamic", M.ThermoDynOptions.get()},
                 {"Iteration", M.IterOptions.get()},
                 {"Transient/Series", M.TransOptions.get()},
                 {"Output", M.OutpOptions.get()},
                 {"St.St.Graph", M.StStGraphSets.get()},
                 {"Trans.Graph", M.TransGraphSets.get()},
                 {"Ambient Conditions", M.FlightConditionsForm.get()}};
  for (const auto& D : Dialogs) {
    SCOPED_TRACE(D.Name);
    ASSERT_NE(D.Form, nullptr);
    bool Shown = false;
    uitest::TWindowPresenter P([&](TFieldFormWindow& W) {
      Shown = true;
      // The output options' component page at its fullest: every gas path component.
      if (auto* Combo = W.findChild<QComboBox*>("ComponentsComboBoxFld")) {
        Combo->setCurrentIndex(Combo->findText(TOutputOptions::AllGasPathComponents));
        emit Combo->activated(Combo->currentIndex());
      }
      const QRect Window = W.frameGeometry();
      EXPECT_TRUE(Avail.contains(Window)) << Window.top() << ".." << Window.bottom() << " on " << Avail.top()
                                          << ".." << Avail.bottom();
      for (QPushButton* Button : {W.OKButton(), W.CancelButton()}) {
        ASSERT_NE(Button, nullptr);
        EXPECT_TRUE(Button->isVisible());
        EXPECT_TRUE(Avail.contains(OnScreen(*Button))) << Button->text().toStdString() << " at "
                                                       << OnScreen(*Button).bottom();
      }
      // What does not fit scrolls: the controls' area reaches every control.
      QScrollArea* Area = W.BodyArea();
      ASSERT_NE(Area, nullptr);
      if (Area->widget()->height() > Area->viewport()->height()) {
        EXPECT_GE(Area->verticalScrollBar()->maximum(), Area->widget()->height() - Area->viewport()->height());
      }
    });
    D.Form->ShowModal();
    EXPECT_TRUE(Shown);
  }
}

}  // namespace
}  // namespace vyn
