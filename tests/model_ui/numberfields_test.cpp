// The number fields of the option dialogs and the ambient conditions as the user meets them:
// Escape undoes the edit in progress and, with none, cancels the dialog (it never empties the
// field); a field the user empties is refused by name when it is left and at OK, and never taken
// as 0.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <string>

#include "model/modelform.h"
#include "model/options/flycon.h"
#include "model/options/runoptions.h"
#include "model/ui/flyconwidgets.h"
#include "numfields/ui/fieldformwindow.h"
#include "numfields/ui/numedit.h"
#include "support/messages.h"
#include "support/xmlnode.h"
#include "tests/model/optionsfixture.h"
#include "tests/model_ui/windowpresenter.h"

namespace vyn {
namespace {

using uitest::TWindowPresenter;

// Options > "Iteration...", "Transient/Series..." and Run > "Ambient Conditions", each with one of
// its number fields set to a value of the test's (a plain number, so the texts compare).
struct TFieldCase {
  const char* Name;
  TFieldForm* (*Form)(TModelform&);
  TNumFld* (*Field)(TModelform&);
  double Value;
};
const TFieldCase Cases[] = {
    {"Iteration", [](TModelform& M) -> TFieldForm* { return M.IterOptions.get(); },
     [](TModelform& M) { return M.IterOptions->Acrcy; }, 0.002},
    {"Transient", [](TModelform& M) -> TFieldForm* { return M.TransOptions.get(); },
     [](TModelform& M) { return M.TransOptions->dtdef; }, 0.02},
    {"AmbientConditions", [](TModelform& M) -> TFieldForm* { return M.FlightConditionsForm.get(); },
     [](TModelform& M) { return M.FlightConditionsForm->OffDesign.Fields.Zp; }, 5000},
};

// The field's edit with the focus, in the window in front, as a click into it gives it.
TNumEdit* Focus(TFieldFormWindow& W, TNumFld& F) {
  auto* E = W.WidgetAs<TNumEdit>(&F);
  if (!E) return nullptr;
  QApplication::setActiveWindow(&W);
  E->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  return E;
}

// A model whose focused case is a transient, so that the ambient conditions' off-design page
// takes input.
struct TCaseModel {
  TCaseModel() {
    Doc.LoadFromString(R"(<Project><Case ID="1" Mode="Transient"/></Project>)");
    M.SetFocusedXmlNode(Doc.Root().Elements()[0]);
    M.FlightConditionsForm->InitializeControlStates();
  }
  TModelform M;
  TXmlDocument Doc;
};

// A case's model with its field set to the case's value, and the text the field then shows.
struct TFieldUnderTest {
  explicit TFieldUnderTest(const TFieldCase& C) : Form(*C.Form(Case.M)), F(*C.Field(Case.M)) {
    F.SetValue(C.Value);
    Shown = F.Text();
  }
  TCaseModel Case;  // made before the references into it
  TFieldForm& Form;
  TNumFld& F;
  std::string Shown;
};

struct NumberFields : ::testing::Test {
  NumberFields() { RegisterFlightConditionsWidgets(); }
  optionstest::TScopedSettings Settings;
  TScopedHeadlessMessages Msgs;
};

TEST_F(NumberFields, EscapeUndoesTheEditThenCancelsTheDialog) {
  for (const TFieldCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TFieldUnderTest U(C);
    TFieldForm& Form = U.Form;
    TNumFld& F = U.F;
    const std::string& Shown = U.Shown;

    // Escape with nothing typed is the dialog's: it cancels, the field as it was.
    bool ClosedByEscape = false;
    {
      TWindowPresenter P([&](TFieldFormWindow& W) {
        TNumEdit* E = Focus(W, F);
        ASSERT_NE(E, nullptr);
        QTest::keyClick(E, Qt::Key_Escape);
        ClosedByEscape = !W.isVisible();
        EXPECT_EQ(E->text().toStdString(), Shown);
      });
      EXPECT_EQ(Form.ShowModalFocused(F.Name()), mrCancel);
    }
    EXPECT_TRUE(ClosedByEscape);
    EXPECT_EQ(F.Text(), Shown);
    EXPECT_DOUBLE_EQ(F.Value(), C.Value);

    // While typing, Escape brings back what the field showed and the dialog stays; the next one
    // cancels it.
    bool OpenAfterUndo = false;
    ClosedByEscape = false;
    {
      TWindowPresenter P([&](TFieldFormWindow& W) {
        TNumEdit* E = Focus(W, F);
        ASSERT_NE(E, nullptr);
        E->selectAll();
        QTest::keyClicks(E, "7");
        ASSERT_EQ(E->text(), "7");
        QTest::keyClick(E, Qt::Key_Escape);
        OpenAfterUndo = W.isVisible();
        EXPECT_EQ(E->text().toStdString(), Shown);
        EXPECT_EQ(F.Text(), Shown);
        QTest::keyClick(E, Qt::Key_Escape);
        ClosedByEscape = !W.isVisible();
      });
      EXPECT_EQ(Form.ShowModalFocused(F.Name()), mrCancel);
    }
    EXPECT_TRUE(OpenAfterUndo);
    EXPECT_TRUE(ClosedByEscape);
    EXPECT_DOUBLE_EQ(F.Value(), C.Value);
    EXPECT_TRUE(Msgs->Messages().empty()) << Msgs->Messages().front().Text;
  }
}

TEST_F(NumberFields, AnEmptiedFieldIsRefusedByNameAndNeverTakenAsZero) {
  for (const TFieldCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TFieldUnderTest U(C);
    TFieldForm& Form = U.Form;
    TNumFld& F = U.F;
    const std::string& Shown = U.Shown;
    const std::string Refusal = "Field \"" + F.ShownCaption() + "\" in " + Form.ShownName() + " is empty";
    Msgs->Clear();
    TWindowPresenter P([&](TFieldFormWindow& W) {
      TNumEdit* E = Focus(W, F);
      ASSERT_NE(E, nullptr);
      E->selectAll();
      QTest::keyClick(E, Qt::Key_Delete);
      ASSERT_TRUE(E->text().isEmpty());

      // Leaving the field (a click on OK moves the focus) says which field is empty; the dialog
      // stays open with the field focused again.
      QTest::mouseClick(W.OKButton(), Qt::LeftButton);
      QApplication::processEvents();
      EXPECT_TRUE(W.isVisible());
      ASSERT_FALSE(Msgs->Messages().empty());
      EXPECT_EQ(Msgs->Messages().front().Text.rfind(Refusal, 0), 0u) << Msgs->Messages().front().Text;
      EXPECT_TRUE(E->text().isEmpty());
      EXPECT_EQ(QApplication::focusWidget(), E);

      // OK (Enter on the dialog) with the field still empty: refused again.
      Msgs->Clear();
      QTest::keyClick(E, Qt::Key_Return);
      QApplication::processEvents();
      EXPECT_TRUE(W.isVisible());
      ASSERT_FALSE(Msgs->Messages().empty());
      EXPECT_EQ(Msgs->Messages().front().Text.rfind(Refusal, 0), 0u) << Msgs->Messages().front().Text;
      EXPECT_DOUBLE_EQ(F.Value(), C.Value);

      // Escape brings the number back, and OK takes it.
      QTest::keyClick(E, Qt::Key_Escape);
      EXPECT_EQ(E->text().toStdString(), Shown);
      QTest::mouseClick(W.OKButton(), Qt::LeftButton);
      EXPECT_FALSE(W.isVisible());
    });
    EXPECT_EQ(Form.ShowModalFocused(F.Name()), mrOk);
    EXPECT_EQ(F.Text(), Shown);
    EXPECT_DOUBLE_EQ(F.Value(), C.Value);
  }
}

}  // namespace
}  // namespace vyn
