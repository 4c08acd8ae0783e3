// The output options, the project options and the passphrase dialog driven as a user drives them:
// the component page over several components, the flight conditions' outputs and clearing, the
// calculated-column grid (red status, insertion at the cell editor's caret, its messages and row
// moves), the table file dialog, enforced security markings, the default passphrase, and
// "Revert To Default" on the general options' "Units" page.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <filesystem>

#include "kernel/xml/passphrase.h"
#include "model/options/envoptions.h"
#include "model/options/flycon.h"
#include "model/options/genoptions.h"
#include "model/options/passphrasedlg.h"
#include "model/options/projectoptions.h"
#include "model/ui/outpoptwidgets.h"
#include "numfields/ui/gridview.h"
#include "tests/model/optionsfixture.h"
#include "tests/model/outpoptfixture.h"
#include "tests/model_ui/uifixture.h"
#include "tests/model_ui/windowpresenter.h"

namespace vyn {
namespace {

using optionstest::TCalcTables;
using optionstest::TOutTestForm;
using uitest::TWindowPresenter;

template <class T>
T* Child(QWidget& W, const char* Name) {
  // EXPECT is used because the ASSERT macros return without a value and so need a void function. A
  // missing child is reported here but still returned as null, so callers that go on to use the
  // pointer should assert it first.
  T* C = W.findChild<T*>(QString::fromLatin1(Name));
  EXPECT_NE(C, nullptr) << Name;
  return C;
}

// Brings the page named Name to the front, and the pages holding it.
void ShowPage(QWidget& W, const char* Name) {
  QWidget* Page = Child<QWidget>(W, Name);
  // A QTabWidget keeps its pages in an inner stacked widget, so the tab widget is the page's
  // grandparent and not its parent. Climbing on to the window also turns the outer tab widgets to
  // the page that holds this one.
  for (QWidget* P = Page; P && P != &W; P = P->parentWidget())
    if (auto* Tabs = qobject_cast<QTabWidget*>(P->parentWidget() ? P->parentWidget()->parentWidget() : nullptr))
      Tabs->setCurrentWidget(P);
}

// Picks an entry of a combo box as the user does.
void Pick(QComboBox* Combo, const QString& Text) {
  // findText gives -1 for an unknown entry. The ASSERT then leaves only Pick, and the calling test
  // runs on with the failure recorded.
  const int i = Combo->findText(Text);
  ASSERT_GE(i, 0) << Text.toStdString();
  // setCurrentIndex alone does not emit activated, the signal of a choice made by the user, so
  // code listening for it would miss the pick without the explicit emit.
  Combo->setCurrentIndex(i);
  emit Combo->activated(i);
}

// Reading also empties the list, so each call gives just the messages since the previous one. A
// test that compares with a one-element vector thereby checks that nothing else was said in
// between.
std::vector<std::string> Texts(TScopedHeadlessMessages& Msgs) {
  std::vector<std::string> R;
  for (const auto& M : Msgs->Messages()) R.push_back(M.Text);
  Msgs->Clear();
  return R;
}

// Two components that differ in Optin alone: HPC has it set and LPT does not. O refers into B, so
// B has to stay declared before it.
class OutputOptionsDialog : public ::testing::Test {
 protected:
  OutputOptionsDialog() {
    // The widgets and the form class are registered before the components are added and before the
    // window is shown, so that both can be found by then.
    RegisterOutputOptionsWidgets();
    VyncompformRegistry().RegisterClass<TOutTestForm>("TOutTestForm");
    Hpc = &B.Form<TOutTestForm>(B.Add("HPC", "TOutTestForm", {}));
    Lpt = &B.Form<TOutTestForm>(B.Add("LPT", "TOutTestForm", {}));
    Lpt->Turbo = true;
    Hpc->Optin->SetChecked(true);
    B.M.OutputTableServices = &Tables;
  }
  // Act runs inside ShowModal, while the dialog is open. The wait for an active window matters
  // because key presses and QApplication::focusWidget() depend on it; without it the cell editor
  // might not be found.
  TModalResult Show(TWindowPresenter::TAct Act) {
    TWindowPresenter P([&](TFieldFormWindow& W) {
      W.activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(&W));
      Act(W);
    });
    return O.ShowModal();
  }
  modeltest::TModelBuilder B;
  TOutputOptions& O = *B.M.OutpOptions;
  TOutTestForm *Hpc, *Lpt;
  TCalcTables Tables;
};

// Optin goes through three states: checked for HPC alone, grey for both, and unchecked after a
// click. Ottin is changed in between, to show that applying one box does not write the grey one.
TEST_F(OutputOptionsDialog, AMixedSelectionShowsAPartlyCheckedBoxAndApplyKeepsBothValues) {
  TFormFlyCon& Fly = *B.M.FlightConditionsForm;
  const TModalResult R = Show([&](TFieldFormWindow& W) {
    auto* Combo = Child<QComboBox>(W, "ComponentsComboBoxFld");
    auto* Apply = Child<QPushButton>(W, "ApplyParamSettingButton");
    auto* Optin = Child<QCheckBox>(W, "Optin");
    auto* Optout = Child<QCheckBox>(W, "Optout");
    auto* Ottin = Child<QCheckBox>(W, "Ottin");
    ASSERT_TRUE(Combo && Apply && Optin && Optout && Ottin);
    EXPECT_EQ(Combo->count(), 4);  // HPC, LPT and the two sets
    Pick(Combo, "HPC");
    EXPECT_EQ(Optin->checkState(), Qt::Checked);
    Pick(Combo, "All Gas Path Components");
    EXPECT_EQ(Optin->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(Optout->checkState(), Qt::Unchecked);
    // Merely selecting components is no change, so there is nothing to apply yet, even with a grey
    // box on the page.
    EXPECT_FALSE(Apply->isEnabled());

    // Ottin is the only box touched before Apply. Afterwards both components must have it, while
    // Optin must still be true in HPC and false in LPT.
    Ottin->click();
    EXPECT_TRUE(Apply->isEnabled());
    Apply->click();
    EXPECT_FALSE(Apply->isEnabled());
    EXPECT_TRUE(Hpc->Optin->Checked());  // the grey box leaves both as they were
    EXPECT_FALSE(Lpt->Optin->Checked());
    EXPECT_TRUE(Hpc->Ottin->Checked());
    EXPECT_TRUE(Lpt->Ottin->Checked());
    Pick(Combo, "All Gas Path Components");  // read again: still different
    EXPECT_EQ(Optin->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(Ottin->checkState(), Qt::Checked);

    // A click on the grey box makes it one setting for all.
    Optin->click();
    // HPC is the component to look at after this Apply: its Optin was true, so false proves the
    // write. LPT's was false all along.
    EXPECT_EQ(Optin->checkState(), Qt::Unchecked);
    Apply->click();
    EXPECT_FALSE(Hpc->Optin->Checked());

    // The flight conditions' page has its own "Apply Changes".
    ShowPage(W, "FlAmbTSheet");
    // This button is separate from the component page's: it starts disabled although the other one
    // has just been used, and Ozp reaches the flight conditions only through it.
    auto* FlApply = Child<QPushButton>(W, "ApplyFlAmbCondButton");
    auto* Ozp = Child<QCheckBox>(W, "Ozp");
    ASSERT_TRUE(FlApply && Ozp);
    EXPECT_FALSE(FlApply->isEnabled());
    Ozp->click();
    EXPECT_FALSE(Fly.Ozp->Checked());  // not before it is applied
    EXPECT_TRUE(FlApply->isEnabled());
    FlApply->click();
    EXPECT_TRUE(Fly.Ozp->Checked());
    EXPECT_FALSE(FlApply->isEnabled());
    W.OKButton()->click();
  });
  EXPECT_EQ(R, mrOk);
  EXPECT_TRUE(Texts(B.Msgs).empty());
}

TEST_F(OutputOptionsDialog, ClearingTheFlightConditionsClearsTheirOutputsButNotTheirActiveInput) {
  TFormFlyCon& Fly = *B.M.FlightConditionsForm;
  Fly.Ozp->SetChecked(true);
  Fly.Omach->SetChecked(true);
  // Asserted beforehand so that the last check of the test means something: TransEnable has to be
  // on before the clearing for its survival to show anything.
  ASSERT_TRUE(Fly.TransEnable->Checked());
  Show([&](TFieldFormWindow& W) {
    auto* Omn = Child<QCheckBox>(W, "Omn");
    ASSERT_TRUE(Omn);
    EXPECT_TRUE(Omn->isChecked());  // shown from the flight conditions
    // The radio button directs the clearing to the flight conditions. Neither Apply button is
    // pressed afterwards, so the cleared values must reach the flight conditions through the
    // clearing and OK alone.
    Child<QRadioButton>(W, "FlAmbCondRadioButtonFld")->click();
    Child<QPushButton>(W, "ClearOutpParamButton")->click();
    EXPECT_FALSE(Omn->isChecked());
    W.OKButton()->click();
  });
  EXPECT_FALSE(Fly.Ozp->Checked());
  EXPECT_FALSE(Fly.Omach->Checked());
  EXPECT_TRUE(Fly.TransEnable->Checked());
}

TEST_F(OutputOptionsDialog, CalculatedColumnGrid) {
  TNumGrid& G = *O.CalcColGrid;
  // Fills the grid from its row 1 on, as row 0 holds the headings. SetCells takes the column first
  // and then the row.
  const auto Rows = [&G](const std::vector<std::array<const char*, 3>>& R) {  // status, name, expression
    G.SetRowCount(int(R.size()) + 1);
    for (std::size_t i = 0; i < R.size(); ++i)
      for (int c = 0; c < 3; ++c) G.SetCells(c, int(i) + 1, R[i][std::size_t(c)]);
  };
  Rows({{"invalid", "FN2", "FN"}, {"OK", "X", "W2"}});
  Show([&](TFieldFormWindow& W) {
    ShowPage(W, "CalcExprTSheet");
    auto* View = Child<TNumGridView>(W, "CalcColGrid");
    auto* Names = Child<QComboBox>(W, "DataFieldComboBox");
    ASSERT_TRUE(View && Names);
    // The view's model counts from the first data row and takes the row first, the grid counts the
    // heading and takes the column first. Thus M.index(0, 2) and G.Cells(2, 1) are the same cell,
    // the expression of the first calculated column.
    QAbstractItemModel& M = *View->model();
    // A row whose status is neither empty nor "OK" is drawn in red throughout.
    EXPECT_EQ(M.index(0, 0).data().toString(), "invalid");
    for (int c : {0, 1, 2}) EXPECT_EQ(M.index(0, c).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red)) << c;
    EXPECT_NE(M.index(1, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));

    // A column name and an operator go in at the caret of the cell editor.
    const QModelIndex Cell = M.index(0, 2);
    // The click makes the expression cell current and F2 opens its editor, which then has the
    // focus and is found through it.
    QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, View->visualRect(Cell).center());
    QTest::keyClick(View, Qt::Key_F2);
    auto* Editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(Editor, nullptr);
    EXPECT_EQ(Editor->text(), "FN");
    // With the caret at 0 the name must land in front of "FN"; appending would give "FNTt4$5"
    // instead. The point in "Tt4.5" is written as "$" in the expression.
    Editor->setCursorPosition(0);
    Pick(Names, "Tt4.5");
    EXPECT_EQ(G.Cells(2, 1), "Tt4$5FN");
    // A real mouse click is needed here, since click() would leave the focus in the editor and the
    // case of a button taking it away would go untested.
    QTest::mouseClick(Child<QPushButton>(W, "AddBtn3"), Qt::LeftButton);  // "*", taking the focus
    EXPECT_EQ(G.Cells(2, 1), "Tt4$5*FN");
    // The editor is looked up again because the earlier pointer may belong to an editor that
    // closed when the button took the focus.
    Editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(Editor, nullptr);  // open again, the caret behind the operator
    EXPECT_EQ(Editor->text(), "Tt4$5*FN");
    // "Tt4$5" is five characters long and "*" the sixth, so the caret stands at 6. The "2" typed
    // next must therefore fall between "*" and "FN".
    EXPECT_EQ(Editor->cursorPosition(), 6);
    QTest::keyClicks(Editor, "2");
    // Clicking another cell ends the editing, which puts the typed text into the grid.
    QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, View->visualRect(M.index(1, 1)).center());
    EXPECT_EQ(G.Cells(2, 1), "Tt4$5*2FN");

    // OK checks the grid it was entered: a circular reference keeps the dialog open.
    G.SetCells(2, 1, "2*FN2");
    // FN2 is now defined as 2*FN2, that is by itself, so OK has to refuse it.
    W.OKButton()->click();
    EXPECT_TRUE(W.isVisible());
    EXPECT_EQ(Texts(B.Msgs),
              std::vector<std::string>{"Parameter name FN2 not allowed in expression\r\n(circular reference)"});
    // A column used above its own row: the order message; Ctrl+D moves the user below it.
    G.SetCells(2, 1, "X/2");
    // FN2 in the first row now uses X, which is only calculated in the second.
    W.OKButton()->click();
    EXPECT_TRUE(W.isVisible());
    EXPECT_EQ(Texts(B.Msgs), std::vector<std::string>{
                                 "Parameter X is used in the expression of parameter FN2, which is calculated earlier "
                                 "than X.\r\n\r\nPlease move parameter FN2 below parameter X. (right click on table or "
                                 "Ctrl-U/D)."});
    // The move acts on the current row, so FN2's row is clicked first. Ctrl+D puts it below X,
    // Ctrl+U brings it back, and the second Ctrl+D leaves the order that OK accepts.
    QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, View->visualRect(M.index(0, 1)).center());
    QTest::keyClick(View, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(G.Cells(1, 1), "X");
    EXPECT_EQ(G.Cells(1, 2), "FN2");
    QTest::keyClick(View, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(G.Cells(1, 1), "FN2");
    QTest::keyClick(View, Qt::Key_D, Qt::ControlModifier);
    // Emptied just before the last OK, so that the list compared at the end holds only what this
    // OK adds: X and then FN2, in their new order.
    Tables.Added.clear();
    W.OKButton()->click();
    EXPECT_FALSE(W.isVisible());
  });
  EXPECT_TRUE(Texts(B.Msgs).empty());
  EXPECT_EQ(Tables.Added, (std::vector<std::string>{"X||", "FN2||"}));
}

TEST_F(OutputOptionsDialog, AnEmptyColumnNameListSaysWhy) {
  // The fixture's tables with an empty list of names, put in place of the ones set by the
  // constructor before the dialog opens.
  struct : TCalcTables {
    std::vector<std::string> OutputParameterNames() const override { return {}; }
  } NoNames;
  B.M.OutputTableServices = &NoNames;
  Show([&](TFieldFormWindow& W) {
    ShowPage(W, "CalcExprTSheet");
    // Opening the list is what brings the message.
    Child<QComboBox>(W, "DataFieldComboBox")->showPopup();
  });
  EXPECT_EQ(Texts(B.Msgs), std::vector<std::string>{"No Table Column names known at this time,\r\nopen output "
                                                     "table with results first."});
}

// ---- project options and the passphrase dialog ---------------------------------------------------

class ProjectOptionsDialog : public ::testing::Test {
 protected:
  // The global tables path is saved in the initializer list, before the body replaces it, and the
  // destructor puts it back so that later tests do not see this test's folder.
  ProjectOptionsDialog() : SavedTables(MyVynDocTablesPath) {
    Env.SecClassifPhrases = {"Restricted", "Secret"};
    Env.SecCaveatPhrases = {"Internal"};
    Env.SecCodewordPhrases = {"Blue", "Green"};
    SetEnvironmentOptions(&Env);
    std::filesystem::create_directories(S.Dir / "tables" / "sub");
    // The path ends in a slash because file names are appended to it directly, as in Tables +
    // "sub/run1.DB".
    MyVynDocTablesPath = (S.Dir / "tables").string() + "/";
    InstallTableFileDialog(M);
  }
  ~ProjectOptionsDialog() override {
    // Env is a member and is destroyed after this body, so the global pointer to it is cleared
    // here while it still points to a living object.
    SetEnvironmentOptions(nullptr);
    MyVynDocTablesPath = SavedTables;
  }
  optionstest::TScopedSettings S;
  TScopedHeadlessMessages Msgs;
  TEnvironmentOptions Env;
  std::string SavedTables;
  TModelform M;
  TProjectOptions& P = *M.ProjectOptions;
};

TEST_F(ProjectOptionsDialog, EnforcedMarkingsHoldOkAndBrowseNamesATableInTheTablesFolder) {
  M.DoEnforceSecureMarkings = true;
  TWindowPresenter Presenter([&](TFieldFormWindow& W) {
    // With markings enforced the dialog opens on the security page. OK stays disabled after two of
    // the three choices and is enabled by the third.
    EXPECT_EQ(Child<QTabWidget>(W, "PageControl1")->currentWidget()->objectName(), "SecurityTSheet");
    EXPECT_FALSE(W.OKButton()->isEnabled());
    Pick(W.WidgetAs<QComboBox>(P.SecClassifComboBoxFld), "Restricted");
    Pick(W.WidgetAs<QComboBox>(P.SecCaveatComboBoxFld), "Internal");
    EXPECT_FALSE(W.OKButton()->isEnabled());
    Pick(W.WidgetAs<QComboBox>(P.SecCodewordComboBoxFld), "Blue");
    EXPECT_TRUE(W.OKButton()->isEnabled());

    ShowPage(W, "GeneralTSheet");
    auto* Browse = W.WidgetAs<QPushButton>(P.StStTableBrowseButton);
    auto* Name = W.WidgetAs<QLineEdit>(P.SaveStStOutpTableNameStringFld);
    ASSERT_TRUE(Browse && Name);
    EXPECT_FALSE(Browse->isEnabled());
    W.WidgetAs<QCheckBox>(P.SaveOutpTablesCheckFld)->click();
    ASSERT_TRUE(Browse->isEnabled());
    const QString Tables = QString::fromStdString(MyVynDocTablesPath);
    // Browse->click() does not return until the file dialog is closed, so the steps inside that
    // dialog are passed as a second function that runs while it is open.
    uitest::WithModalDialog([&] { Browse->click(); },
                            [&](QDialog& D) {
                              auto& F = dynamic_cast<QFileDialog&>(D);
                              EXPECT_EQ(F.windowTitle(), "Open path and enter table file name");
                              EXPECT_EQ(F.acceptMode(), QFileDialog::AcceptSave);
                              // Canonical paths are compared because the same folder can be
                              // written differently, for instance with a final slash or through a
                              // symbolic link.
                              EXPECT_EQ(QDir(F.directory()).canonicalPath(), QDir(Tables).canonicalPath());
                              F.selectFile(Tables + "sub/run1.DB");
                              // accept() is protected in QFileDialog but public in QDialog, hence
                              // the cast. The call is virtual, so the file dialog's own handling
                              // still runs.
                              static_cast<QDialog&>(F).accept();  // as the dialog's Save button
                            });
    EXPECT_EQ(Name->text(), "sub/run1.DB");
    uitest::WithModalDialog([&] { Browse->click(); }, [](QDialog& D) { D.reject(); });
    EXPECT_EQ(Name->text(), "sub/run1.DB");  // Cancel leaves the name
    W.OKButton()->click();
  });
  EXPECT_EQ(P.ShowModal(), mrOk);
  EXPECT_EQ(P.SaveStStOutpTableNameStringFld->Text(), "sub/run1.DB");
  // The three choices are joined with single spaces in the order classification, caveat, codeword.
  // Confirming them also ends the enforcement.
  EXPECT_EQ(M.Options.SecurityMarking, "Restricted Internal Blue");
  EXPECT_FALSE(M.DoEnforceSecureMarkings);
}

TEST_F(ProjectOptionsDialog, ATableNameOutsideTheTablesFolderIsRefused) {
  // Stands in for open tables whose files lie in Folder. RenameTable would succeed and notes each
  // request, so an empty Renamed shows that no rename was attempted, and not that one failed.
  struct TTables : TCalcTables {
    std::string Folder;
    std::string TableFileName(TVynOutputTableType K) const override {
      return Folder + (K == ttSteadyState ? "St1.DB" : "Tr1.DB");
    }
    std::vector<std::string> Renamed;
    bool RenameTable(TVynOutputTableType, const std::string& File) override {
      Renamed.push_back(File);
      return true;
    }
  } Tables;
  Tables.Folder = MyVynDocTablesPath;
  M.OutputTableServices = &Tables;
  // The answer is queued before the dialog is shown, ready for the question about re-creating the
  // tables that follows the refusal.
  Msgs->QueueAnswer(mrNo);  // not re-created
  TWindowPresenter Presenter([&](TFieldFormWindow& W) {
    W.WidgetAs<QCheckBox>(P.SaveOutpTablesCheckFld)->click();
    auto* Name = W.WidgetAs<QLineEdit>(P.SaveStStOutpTableNameStringFld);
    ASSERT_NE(Name, nullptr);
    Name->setFocus();
    Name->selectAll();
    // Two steps up from the tables folder lead out of the test's own directory.
    QTest::keyClicks(Name, "../../etc/run.DB");
    W.OKButton()->click();
  });
  P.ShowModal();
  const auto Shown = Texts(Msgs);
  // Exactly two messages are expected, in this order: the refusal naming the path, then the
  // question that the queued No answers.
  ASSERT_EQ(Shown.size(), 2u);
  EXPECT_NE(Shown[0].find("../../etc/run.DB lies outside the tables folder"), std::string::npos) << Shown[0];
  EXPECT_EQ(Shown[1], "Errors opening output table. Re-create output tables?");
  EXPECT_TRUE(Tables.Renamed.empty());  // the table stays where it is, and the field says so
  // The fields fall back to the files the tables report, shown relative to the folder: Folder +
  // "St1.DB" becomes "St1.DB".
  EXPECT_EQ(P.SaveStStOutpTableNameStringFld->Text(), "St1.DB");
  EXPECT_EQ(P.SaveTransOutpTableNameStringFld->Text(), "Tr1.DB");
}

TEST_F(ProjectOptionsDialog, SetAndUnsetTheDefaultPassphrase) {
  TWindowPresenter Presenter([&](TFieldFormWindow& W) {
    auto* Status = W.WidgetAs<QLabel>(P.PasswordStatusLabel);
    auto* Set = W.WidgetAs<QPushButton>(P.SetPassWordButton);
    ASSERT_TRUE(Status && Set);
    ShowPage(W, "SecurityTSheet");
    // The button needs both boxes, encryption on saving and use of the default passphrase, and is
    // disabled until they are checked.
    EXPECT_FALSE(Set->isEnabled());
    W.WidgetAs<QCheckBox>(P.EncryptOnSaveCheckFld)->click();
    W.WidgetAs<QCheckBox>(P.UseDefPassCheckFld)->click();
    EXPECT_TRUE(Set->isEnabled());
    // Each click returns only after the passphrase dialog has closed, so the label can be checked
    // right behind it.
    Set->click();  // the passphrase dialog below cancels
    EXPECT_EQ(Status->text(), "No password set!");
    Set->click();  // ... and then confirms
    EXPECT_EQ(Status->text(), "Password set!");
    W.OKButton()->click();
  });
  // Counts the showings of the inner dialog: the first (0) is cancelled and the second confirmed.
  // The handler is registered before P.ShowModal(), as the clicks that open the inner dialog
  // happen inside that call.
  int Shown = 0;
  Presenter.On("TProjectPassphraseDialogForm", [&](TFieldFormWindow& W) {
    auto& D = dynamic_cast<TProjectPassphraseDialogForm&>(W.Form());
    EXPECT_EQ(W.windowTitle(), "Enter default passphrase to encrypt model file");
    for (TStringFld* Box : {D.boxPassphrase, D.boxConfirmPassphrase}) {
      auto* E = W.WidgetAs<QLineEdit>(Box);
      ASSERT_NE(E, nullptr);
      EXPECT_EQ(E->echoMode(), QLineEdit::Password);
      QTest::keyClicks(E, "our shared secret");
    }
    ASSERT_TRUE(W.OKButton()->isEnabled());
    (Shown++ == 0 ? W.CancelButton() : W.OKButton())->click();
  });
  EXPECT_EQ(P.ShowModal(), mrOk);
  EXPECT_EQ(Shown, 2);
  // What is stored is the key derived from the passphrase and not the text that was typed.
  EXPECT_EQ(S.Settings.ReadString(DefaultPasswordSetting, ""), ProjectKeyOfPassphrase("our shared secret"));
}

// Typing into the two boxes in any order: OK only while both hold the same non-empty text; what
// is handed on is the passphrase enciphered, and nothing after Cancel.
TEST(PassphraseDialogWindow, OkForEveryTypingOrderAndCancelGivesNone) {
  struct TStep {
    int Box;  // 0 passphrase, 1 confirmation
    const char* Typed;
    bool OkAfter;
  };
  // Text is added to what a box already holds. In the third order the boxes go "s" and "", "s" and
  // "s", "se" and "s", "se" and "se", so OK is enabled, disabled and enabled again. The last order
  // differs only in case, "ab" against "aB", and must not match.
  const std::vector<std::vector<TStep>> Orders = {
      {{0, "se", false}, {1, "s", false}, {1, "e", true}},
      {{1, "se", false}, {0, "se", true}},
      {{0, "s", false}, {1, "s", true}, {0, "e", false}, {1, "e", true}},
      {{1, "ab", false}, {0, "aB", false}},
  };
  for (std::size_t i = 0; i < Orders.size(); ++i)
    for (const bool Ok : {true, false}) {
      SCOPED_TRACE(testing::Message() << "order " << i << (Ok ? " OK" : " Cancel"));
      TProjectPassphraseDialogForm D;
      D.FormCreate();
      std::string Typed;
      TWindowPresenter Presenter([&](TFieldFormWindow& W) {
        EXPECT_FALSE(W.OKButton()->isEnabled());
        for (const TStep& S : Orders[i]) {
          auto* E = W.WidgetAs<QLineEdit>(S.Box == 0 ? D.boxPassphrase : D.boxConfirmPassphrase);
          ASSERT_NE(E, nullptr);
          EXPECT_EQ(E->echoMode(), QLineEdit::Password);
          QTest::keyClicks(E, S.Typed);
          EXPECT_EQ(W.OKButton()->isEnabled(), S.OkAfter) << S.Box << " " << S.Typed;
          // Only the first box is collected, as the passphrase handed on is compared with it; in
          // the orders that end with OK enabled the second box holds the same text.
          if (S.Box == 0) Typed += S.Typed;
        }
        (Ok ? W.OKButton() : W.CancelButton())->click();
      });
      const TModalResult R = D.ShowModal();
      // In the last order OK is still disabled, and click() on a disabled button does nothing.
      // That run therefore belongs with the cancelled ones and must hand on nothing.
      if (Ok && Orders[i].back().OkAfter) {
        EXPECT_EQ(R, mrOk);
        EXPECT_EQ(DecipherPassphrase(D.EncPassWord), Typed);
      } else {
        EXPECT_TRUE(D.EncPassWord.empty());
      }
    }
}

TEST(GeneralOptionsDialog, RevertToDefaultOnTheUnitsPageResetsOnlyTheUnitSystem) {
  TScopedHeadlessMessages Msgs;
  TModelform M;
  TGenOptions& G = *M.GenOptions;
  TWindowPresenter Presenter([&](TFieldFormWindow& W) {
    // Changed before the revert and on another page, so that the checks at the end can tell a
    // reset of the unit system from a reset of everything.
    W.WidgetAs<QCheckBox>(G.ConfirmGridRowDel)->click();
    ShowPage(W, "UnitsTSheet");
    auto* Units = W.WidgetAs<QGroupBox>(G.UnitSystemRGrpFld);
    ASSERT_NE(Units, nullptr);
    // The second radio button is taken to be entry 1 of the group; the assertion behind it
    // confirms this and that the value really left its default of 0.
    Units->findChildren<QRadioButton*>()[1]->click();
    ASSERT_EQ(G.UnitSystemRGrpFld->ItemIndex(), 1);
    W.WidgetAs<QPushButton>(G.RevertToDefaultButton)->click();
    // Both the field and the radio button are checked, because a revert that changed only the
    // field would leave the window showing the old choice.
    EXPECT_EQ(G.UnitSystemRGrpFld->ItemIndex(), 0);
    EXPECT_TRUE(Units->findChildren<QRadioButton*>()[0]->isChecked());
    EXPECT_TRUE(G.ConfirmGridRowDel->Checked());
    EXPECT_TRUE(W.WidgetAs<QCheckBox>(G.ConfirmGridRowDel)->isChecked());
  });
  G.ShowModal();
}

}  // namespace
}  // namespace vyn
