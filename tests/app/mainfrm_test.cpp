// The main window's core: the start sequence, opening projects (plain and enciphered) and what
// goes wrong on the way, closing with several model windows, new models with enforced security
// markings, the command line and files handed over by a second start.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/appfolders.h"
#include "app/mainfrm.h"
#include "app/recentfiles.h"
#include "app/userid.h"
#include "kernel/xml/passphrase.h"
#include "model/options/passphrasedlg.h"
#include "model/options/projectoptions.h"
#include "model/output/outputpaths.h"
#include "model/output/vyntable.h"
#include "tests/app/appfixture.h"

namespace vyn {
namespace {

namespace fs = std::filesystem;
using apptest::Said;
using apptest::TScopedHome;

// Project text whose last selected node (index path .1.5.0) is the configuration "c1".
const char* ProjectText =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Project ID=\"p\"><Vynversion>10.2.0.0</Vynversion><Options/><LayoutStyle>Blue</LayoutStyle>"
    "<Docking><Site name=\"d\"/></Docking>"
    "<ProjectTreeView><LastNodeIndexPath>.1.5.0</LastNodeIndexPath></ProjectTreeView>"
    "<ReferenceModel ID=\"Ref\"><Config ID=\"c1\"/></ReferenceModel></Project>\n";

class MainFrm : public ::testing::Test {
 protected:
  // Settings stored before the program starts (a running program stores its own at the end).
  void StoreSettings(const std::vector<std::string>& Checked) {
    TJzRegistry Reg;
    apptest::OnApplicationKey(Reg);
    for (const std::string& Name : Checked) Reg.WriteBool(Name, true);
  }
  TScopedHome Home;
};

TEST_F(MainFrm, CancelledUserIDEndsTheProgramWithoutSessionLine) {
  StoreSettings({"ConfirmUserID", "WriteSessionData"});
  TMainFrm M;
  Home.Presenter.QueueAnswer(mrCancel);
  EXPECT_FALSE(M.FormShow({}));
  EXPECT_TRUE(M.Terminated);
  EXPECT_TRUE(M.SessionFileName.empty());
  EXPECT_FALSE(fs::exists(UserAppPath + "Vynsession.txt"));
  EXPECT_EQ(Home.Presenter.Shown(), std::vector<std::string>{"Vyn User ID "});
}

TEST_F(MainFrm, ConfirmedUserIDStartsTheSessionLog) {
  StoreSettings({"ConfirmUserID", "WriteSessionData"});
  TMainFrm M;
  M.FileVersion = "11.0.0";
  int Shown = 0;
  Home.Presenter.OnShow = [&Shown](TFieldForm& F) {
    auto& D = dynamic_cast<TUserIDdlgform&>(F);
    D.UserNamemaskEdit->SetText("Jane Doe");
    D.UserIDmaskEdit->SetText(++Shown == 1 ? "  " : "J01");  // a blank ID is asked again
  };
  struct TAttended : THeadlessMessageService {
    bool Unattended() const override { return false; }
  } Person;
  SetMessageService(&Person);
  EXPECT_TRUE(M.FormShow({}));
  SetMessageService(&*Home.Messages);
  EXPECT_EQ(Shown, 2);
  EXPECT_TRUE(Said(Person, "Empty User Name or ID not allowed"));
  EXPECT_EQ(M.Reg.ReadString("UserID", ""), "J01");
  EXPECT_EQ(VynUserIDstr, "Jane Doe J01");
  ASSERT_EQ(M.SessionFileName, UserAppPath + "Vynsession.txt");
  const std::string Log = apptest::ReadFile(M.SessionFileName);
  EXPECT_NE(Log.find(", Jane Doe J01 - Vyn (11.0.0) session started\n"), std::string::npos) << Log;
  M.FormClose();
  EXPECT_NE(apptest::ReadFile(M.SessionFileName).find("Vyn session stopped"), std::string::npos);
}

// A crashed session's result tables do not pile up: the next start removes them and says so; a
// table in use stays.
TEST_F(MainFrm, StartRemovesTheTemporaryTablesOfEndedSessions) {
  StoreSettings({"WriteSessionData"});
  const std::string Temp = OutputTableTempFolder();
  fs::create_directories(Temp);
  const auto Make = [](TVynTable& T, const std::string& File) {
    std::string Error;
    T.SetFileName(File);
    return T.CreateTable({{"Point", TVynFieldKind::fkFloat, 0}}, Error) && T.Open(Error);
  };
  {
    TVynTable Left;
    ASSERT_TRUE(Make(Left, Temp + "StStOutputTable4.DB"));
  }
  TVynTable InUse;
  ASSERT_TRUE(Make(InUse, Temp + "StStOutputTable5.DB"));
  TMainFrm M;
  ASSERT_TRUE(M.FormShow({}));
  EXPECT_FALSE(fs::exists(Temp + "StStOutputTable4.DB"));
  EXPECT_TRUE(fs::exists(Temp + "StStOutputTable5.DB"));
  const std::string Log = apptest::ReadFile(M.SessionFileName);
  EXPECT_NE(Log.find("Temporary table of an ended session removed " + Temp + "StStOutputTable4.DB"),
            std::string::npos) << Log;
  EXPECT_EQ(Log.find("StStOutputTable5"), std::string::npos) << Log;
}

TEST_F(MainFrm, OpensAProject) {
  TMainFrm M;
  const std::string File = Home.Write("p/x.mxl", ProjectText);
  TModelWindow* W = M.OpenModel(File, true, true);
  ASSERT_NE(W, nullptr) << (Home.Messages->Messages().empty() ? "" : Home.Messages->Messages()[0].Text);
  EXPECT_TRUE(Home.Messages->Messages().empty());
  EXPECT_EQ(M.ModelWindows().size(), 1u);
  EXPECT_EQ(W->ProjectFileName, File);
  EXPECT_EQ(W->Caption, File);
  EXPECT_EQ(W->ProjectFileVynversion, "10.2.0.0");
  EXPECT_EQ(W->LayoutStyle, "Blue");
  EXPECT_EQ(W->DockingLayoutXml, "<Docking><Site name=\"d\"/></Docking>");
  EXPECT_EQ(W->FocusedNodeIndexPath, ".1.5.0");  // the node selected when it was saved
  EXPECT_EQ(W->Model().GetFocusedXmlNode().AttributeByName("ID"), "c1");
  EXPECT_TRUE(W->Visible && W->Enabled && !W->Model().Loading);
  EXPECT_FALSE(M.ProgressBox.Visible());

  // Without case management the reference model is opened.
  M.EnvOptions().UseCaseMgmnTCheckFld->SetChecked(false);
  TModelWindow* W2 = M.OpenModel(File, false, false);
  ASSERT_NE(W2, nullptr);
  EXPECT_EQ(W2->Model().GetFocusedXmlNode().Name(), "ReferenceModel");
  EXPECT_FALSE(W2->Visible);
}

// A project without the optional XML declaration is a project too (the library opens it), and
// comments before or inside its root move no node: each opens on the node it was saved on.
TEST_F(MainFrm, OpensAProjectWithoutDeclarationOrWithComments) {
  const std::string Text = ProjectText;
  const std::string Bare = Text.substr(Text.find('\n') + 1);
  const std::size_t Root = Bare.find('>') + 1;
  const struct {
    const char* Name;
    std::string Text;
  } Cases[] = {
      {"no declaration", Bare},
      {"byte order mark and blank lines", "\xEF\xBB\xBF\n\n" + Bare},
      {"comment before the root", "<!-- by hand -->\n" + Bare},
      {"comment in the root", Text.substr(0, Text.find('\n') + 1 + Root) + "<!-- c -->" +
                                  Bare.substr(Root)},
  };
  TMainFrm M;
  int n = 0;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Home.Messages->Clear();
    const std::string File = Home.Write("p/x" + std::to_string(++n) + ".mxl", C.Text);
    TModelWindow* W = M.OpenModel(File, false, false);
    ASSERT_NE(W, nullptr) << (Home.Messages->Messages().empty() ? "" : Home.Messages->Messages()[0].Text);
    EXPECT_TRUE(Home.Messages->Messages().empty());
    EXPECT_EQ(W->Model().GetFocusedXmlNode().AttributeByName("ID"), "c1");
    EXPECT_EQ(W->FocusedNodeIndexPath, ".1.5.0");
  }
}

TEST_F(MainFrm, UnreadableFilesGiveAnErrorAndNoWindow) {
  TMainFrm M;
  fs::create_directories(Home.Dir / "folder.mxl");
  // Far larger than any project (sparse: takes no disk): refused before its first line is read.
  fs::resize_file(Home.Write("huge.mxl", "<?xml version=\"1.0\"?>\n"), 300u << 20);
  struct TCase {
    std::string File, Said;
  };
  const TCase Cases[] = {
      {(Home.Dir / "missing.mxl").string(), "the file does not exist"},
      {(Home.Dir / "folder.mxl").string(), "it is no file"},
      {(Home.Dir / "huge.mxl").string(), "holds 300 MB, more than such a file can (256 MB at most)"},
      {Home.Write("empty.mxl", ""), "the file is empty"},
      {Home.Write("text.mdl", "just some text\n"), "is neither a Vyn project nor a Vyn model file of an older version"},
      {Home.Write("broken.mxl", "<?xml version=\"1.0\"?>\n<Project><ReferenceModel></Project>"),
       "Exception loading project from file"},
      {Home.Write("noref.mxl", "<?xml version=\"1.0\"?>\n<Project><Options/></Project>"), "no reference model"},
  };
  for (const TCase& C : Cases) {
    Home.Messages->Clear();
    EXPECT_EQ(M.OpenModel(C.File, true, true), nullptr) << C.File;
    ASSERT_EQ(Home.Messages->Messages().size(), 1u) << C.File;
    const TMessageRecord& R = Home.Messages->Messages()[0];
    EXPECT_EQ(R.Kind, TMsgDlgType::mtError);
    EXPECT_NE(R.Text.find(C.File), std::string::npos) << R.Text;
    EXPECT_NE(R.Text.find(C.Said), std::string::npos) << R.Text;
  }
  EXPECT_TRUE(M.ModelWindows().empty());
  EXPECT_FALSE(M.ProgressBox.Visible());
}

TEST_F(MainFrm, CancelInTheProgressBoxLeavesNoWindow) {
  TMainFrm M;
  const std::string File = Home.Write("x.mxl", ProjectText);
  M.ProgressBox.OnProcessMessages = [&M] { M.ProgressBox.CancelBtnClick(); };
  EXPECT_EQ(M.OpenModel(File, true, true), nullptr);
  EXPECT_TRUE(M.ModelWindows().empty());
  EXPECT_TRUE(Home.Messages->Messages().empty());
}

TEST_F(MainFrm, EncipheredProject) {
  TMainFrm M;
  const std::string Envelope = "<?xml version=\"1.0\"?>\n<Project ID=\"encrypted\"><Vynversion>11.0.0</Vynversion>"
                               "<EncryptedProject>" + EncipherProjectText(ProjectText, "s3cret") +
                               "</EncryptedProject></Project>";
  const std::string File = Home.Write("enc.mxl", Envelope);
  const auto Type = [this](const std::string& Passphrase) {
    Home.Presenter.OnShow = [Passphrase](TFieldForm& F) {
      auto& D = dynamic_cast<TProjectPassphraseDialogForm&>(F);
      EXPECT_EQ(D.Caption(), "Enter passphrase to decrypt project file");
      EXPECT_FALSE(D.boxConfirmPassphrase->Visible());
      D.boxPassphrase->SetText(Passphrase);
    };
  };
  Type("wrong");
  EXPECT_EQ(M.OpenModel(File, true, true), nullptr);
  EXPECT_TRUE(Said(*Home.Messages, "Decryption failed!\r\n\r\nPassword might be incorrect."));
  Home.Messages->Clear();
  Home.Presenter.QueueAnswer(mrCancel);
  EXPECT_EQ(M.OpenModel(File, true, true), nullptr);
  EXPECT_TRUE(Home.Messages->Messages().empty());
  Type("s3cret");
  TModelWindow* W = M.OpenModel(File, true, true);
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(W->ProjectFileVynversion, "10.2.0.0");  // read from the deciphered project
  EXPECT_EQ(W->Model().GetFocusedXmlNode().AttributeByName("ID"), "c1");
  EXPECT_EQ(M.ModelWindows().size(), 1u);
  // Nothing of the passphrase is kept in the settings.
  EXPECT_EQ(apptest::ReadFile(TJzRegistry::UserSettingsFile()).find("s3cret"), std::string::npos);
}

TEST_F(MainFrm, DesktopClamp) {
  struct TCase {
    int Left, Top, Width, Height, ExpLeft, ExpTop;
  };
  const TCase Cases[] = {{100, 100, 800, 600, 100, 100},
                         {1500, 700, 800, 600, 1120, 480},
                         {50, 50, 2500, 1200, 0, 0}};
  for (const TCase& C : Cases) {
    TModelWindow W;
    W.Left = C.Left, W.Top = C.Top, W.Width = C.Width, W.Height = C.Height;
    W.ClampToDesktop(1920, 1080);
    EXPECT_EQ(W.Left, C.ExpLeft);
    EXPECT_EQ(W.Top, C.ExpTop);
  }
}

TEST_F(MainFrm, ClosingAsksEveryWindowAndStopsAtTheFirstRefusal) {
  TMainFrm M;
  const std::string File = Home.Write("x.mxl", ProjectText);
  TModelWindow* A = M.OpenModel(File, true, false);
  TModelWindow* B = M.OpenModel(File, true, false);
  ASSERT_TRUE(A && B);
  std::vector<TModelWindow*> Asked;
  const auto Answer = [&Asked](bool Yes) {
    return [&Asked, Yes](TModelWindow& W) {
      Asked.push_back(&W);
      return Yes;
    };
  };
  // The first refuses: the second is still asked, nothing is closed, the main window stays.
  A->OnCloseQuery = Answer(false);
  B->OnCloseQuery = Answer(true);
  EXPECT_FALSE(M.FormCloseQuery());
  EXPECT_EQ(Asked, (std::vector<TModelWindow*>{A, B}));
  EXPECT_EQ(M.ModelWindows().size(), 2u);
  // The first agrees, the second refuses: only the first goes.
  Asked.clear();
  A->OnCloseQuery = Answer(true);
  B->OnCloseQuery = Answer(false);
  EXPECT_FALSE(M.FormCloseQuery());
  ASSERT_EQ(M.ModelWindows().size(), 1u);
  EXPECT_EQ(M.ModelWindows()[0].get(), B);
  // Without a window's own question a changed model asks before it is closed unsaved.
  B->OnCloseQuery = nullptr;
  B->Model().Modified = true;
  Home.Messages->QueueAnswer(mrNo);
  EXPECT_FALSE(M.FormCloseQuery());
  EXPECT_TRUE(Said(*Home.Messages, "has been changed"));
  EXPECT_TRUE(M.FormCloseQuery());  // Yes (the default)
  EXPECT_TRUE(M.ModelWindows().empty());
}

TEST_F(MainFrm, NewModelWithEnforcedSecurityMarkings) {
  TMainFrm M;
  TModelWindow* Plain = M.NewModel();
  ASSERT_NE(Plain, nullptr);
  EXPECT_EQ(Plain->Caption, "Untitled");
  EXPECT_EQ(Plain->Model().GetFocusedXmlNode().Name(), "ReferenceModel");
  EXPECT_TRUE(Home.Presenter.Shown().empty());

  M.EnvOptions().EnfSecMarkSettingCheckBox->SetChecked(true);
  Home.Presenter.QueueAnswer(mrCancel);
  EXPECT_EQ(M.NewModel(), nullptr);
  EXPECT_EQ(M.ModelWindows().size(), 1u);  // the new window is freed again
  EXPECT_EQ(Home.Presenter.Shown().back(), "Project Options");

  Home.Presenter.OnShow = [](TFieldForm& F) {
    auto& P = dynamic_cast<TProjectOptions&>(F);
    for (TComboBoxFld* C : {P.SecClassifComboBoxFld, P.SecCaveatComboBoxFld, P.SecCodewordComboBoxFld}) {
      C->SetText(C == P.SecClassifComboBoxFld ? "SECRET" : "X");
      C->Change();
    }
  };
  TModelWindow* Marked = M.NewModel();
  ASSERT_NE(Marked, nullptr);
  EXPECT_TRUE(Marked->Model().ProjectModified);
  EXPECT_EQ(Marked->Caption, "Untitled    SECRET X X");
  EXPECT_EQ(M.ModelWindows().size(), 2u);
}

TEST_F(MainFrm, CommandLine) {
  const std::string Spaced = Home.Write("my project.mxl", ProjectText);
  const std::string A = Home.Write("a.xml", ProjectText), B = Home.Write("b.xml", ProjectText);
  const std::string My = (Home.Dir / "my").string();
  struct TCase {
    std::vector<std::string> Params, Names;
    bool Hide;
  };
  const TCase Cases[] = {
      {{My, "project.mxl"}, {Spaced}, false},  // a name with blanks, unquoted: the joined name exists
      {{A, B}, {A, B}, false},                 // the shell split two names: each on its own
      {{"-h", "a.XML"}, {"-h", "a.XML"}, true},
      {{"a.mxl", "-h"}, {"a.mxl", "-h"}, true},
      {{"-H"}, {"-H"}, false},  // only "-h" exactly hides the window
      {{}, {}, false},
  };
  for (const TCase& C : Cases) {
    EXPECT_EQ(CommandLineNames(C.Params), C.Names);
    EXPECT_EQ(HideMainWindowSwitch(C.Params), C.Hide);
  }
  for (const auto& [Name, Model] : {std::pair{"a.XML", true}, {"m.MDL", true}, {"x.mxl", true}, {"notes.txt", false}})
    EXPECT_EQ(IsModelFileName(Name), Model) << Name;

  TMainFrm M;
  M.ProcessCommandLine({My, "project.mxl"});
  ASSERT_NE(M.ParamProjectForm, nullptr);
  EXPECT_EQ(M.ParamProjectForm->ProjectFileName, Spaced);
  int Shown = 0;
  M.OnShowModelWindow = [&Shown](TModelWindow&) { ++Shown; };
  M.FormActivate();
  M.FormActivate();
  EXPECT_EQ(Shown, 1);  // shown once, at the first activation
  // "vyn a.xml b.xml -h": both projects open, in order; the switch is no file.
  M.ProcessCommandLine({A, B, "-h"});
  ASSERT_EQ(M.ModelWindows().size(), 3u);
  EXPECT_EQ(M.ModelWindows()[1]->ProjectFileName, A);
  EXPECT_EQ(M.ModelWindows()[2]->ProjectFileName, B);
  EXPECT_EQ(M.ParamProjectForm->ProjectFileName, B);
}

TEST_F(MainFrm, HandedOverFilesOpenInOrderWhenTheyAreFiles) {
  TMainFrm M;
  const std::string A = Home.Write("a.mxl", ProjectText), B = Home.Write("b.txt", ProjectText);
  fs::create_directories(Home.Dir / "dir.mxl");
  int Restored = 0;
  M.OnEnsureRestored = [&Restored] { ++Restored; };
  TInstanceMessage Msg;
  Msg.Identifier = CopyDataIdentifier;
  Msg.Params = {fs::current_path().string() + "/-h", A, (Home.Dir / "dir.mxl").string(), "/dev/null",
                (Home.Dir / "gone.mxl").string(), B};
  M.WMCopyData(Msg);
  ASSERT_EQ(M.ModelWindows().size(), 2u);  // whatever the extension, only existing regular files
  EXPECT_EQ(M.ModelWindows()[0]->ProjectFileName, A);
  EXPECT_EQ(M.ModelWindows()[1]->ProjectFileName, B);
  EXPECT_TRUE(Home.Messages->Messages().empty());
  EXPECT_EQ(Restored, 0);
  M.WMCopyData({EnsureRestoredMessage, {}});
  EXPECT_EQ(Restored, 1);
}

TEST_F(MainFrm, ReopenMenus) {
  TMainFrm M;
  const std::string A = Home.Write("R&D.mxl", ProjectText);
  M.UpdateClosedModelFilesRegistryList((Home.Dir / "gone.mxl").string());
  M.UpdateClosedModelFilesRegistryList(A);
  std::vector<TReopenMenuItem> Items = M.ReopenMenu(ModelFilesListPrefix);
  ASSERT_EQ(Items.size(), 2u);
  M.ReopenFileClick(Items[0].Caption);
  ASSERT_EQ(M.ModelWindows().size(), 1u);
  EXPECT_EQ(M.ModelWindows()[0]->ProjectFileName, A);
  M.ReopenFileClick(Items[1].Caption);
  EXPECT_TRUE(Said(*Home.Messages, "Cannot find model file " + (Home.Dir / "gone.mxl").string()));
  M.EnvOptions().RemoveInvalidFilesCheckFld->SetChecked(true);
  EXPECT_EQ(M.ReopenMenu(ModelFilesListPrefix).size(), 1u);
}

// A table file is shown by one window at a time: a column deleted in a second window would be gone
// behind the first, whose every row written or restructure then fails.
TEST_F(MainFrm, ATableFileOpenInAWindowIsNotOpenedInAnother) {
  TMainFrm M;
  const std::string File = (Home.Dir / "series.DB").string();
  {
    TVynTable T;
    T.SetFileName(File);
    std::string Error;
    ASSERT_TRUE(T.CreateTable({{"Point", TVynFieldKind::fkFloat, 0}}, Error)) << Error;
  }
  std::string Chosen;
  M.OnSelectOpenFile = [&](const TFileDialogProperties&, std::string& Name) {
    Name = Chosen;
    return true;
  };
  Chosen = File;
  M.OpenTable();
  ASSERT_EQ(M.TableWindows().size(), 1u);
  EXPECT_TRUE(Home.Messages->Messages().empty());
  M.OpenTable();
  M.ReopenTableClick(M.ReopenMenu(TableFilesListPrefix).at(0).Caption);
  EXPECT_EQ(M.TableWindows().size(), 1u);
  EXPECT_EQ(Home.Messages->Messages().size(), 2u);
  EXPECT_TRUE(Said(*Home.Messages, "Table file " + File + " is open already in the window Vyn Output Table   series"));

  // A model window's result table, by another name of the same file.
  TModelWindow* W = M.OpenModel(Home.Write("p/x.mxl", ProjectText), true, true);
  ASSERT_NE(W, nullptr);
  W->Model().DefineModelOutputTables("", "");  // as its first run does
  const std::string Own = W->Model().OutputDataModule->StStOutputTable.FileName();
  ASSERT_FALSE(Own.empty());
  Chosen = (fs::path(Own).parent_path() / "." / fs::path(Own).filename()).string();
  M.OpenTable();
  EXPECT_EQ(M.TableWindows().size(), 1u);
  EXPECT_TRUE(Said(*Home.Messages, "is open already in the result tables of " + W->Caption));

  // Closed there, it opens.
  M.CloseTableWindow(M.TableWindows()[0].get());
  Chosen = File;
  M.OpenTable();
  EXPECT_EQ(M.TableWindows().size(), 1u);
}

// "Revert sample projects" puts the user's copy aside (to the trash, here under a dated name) and
// makes it anew from the program's samples, which it only reads.
TEST_F(MainFrm, RevertSampleProjectsMakesTheUsersCopyAnew) {
  TMainFrm M;
  M.RevertSampleProjectsActionExecute();
  EXPECT_TRUE(Said(*Home.Messages, "Could not locate the original model files!"));

  Home.Write("prog/examples/turbojet.xml", "tj");
  Home.Write("prog/examples/maps/fan.map", "fan");
  const std::string Projects = UserSampleFolder(SampleProjectsFolder);
  Home.Write("Documents/Vyn/projects/Sample Projects/turbojet.xml", "edited");
  Home.Write("Documents/Vyn/projects/Sample Projects/mine.xml", "mine");
  Home.Messages->QueueAnswer(mrCancel);
  M.RevertSampleProjectsActionExecute();
  EXPECT_EQ(apptest::ReadFile(Projects + "turbojet.xml"), "edited");

  std::vector<std::string> Trashed;
  M.OnMoveToTrash = [&](const std::string& Folder) {
    Trashed.push_back(Folder);
    fs::rename(Folder, Folder + ".trashed");
    return true;
  };
  Home.Messages->QueueAnswer(mrOk);
  M.RevertSampleProjectsActionExecute();
  EXPECT_EQ(Trashed, std::vector<std::string>{MyVynDocProjectsPath + "Sample Projects"});
  EXPECT_EQ(apptest::ReadFile(Projects + "turbojet.xml"), "tj");
  EXPECT_EQ(apptest::ReadFile(Projects + "maps/fan.map"), "fan");
  EXPECT_EQ(apptest::ReadFile(UserSampleFolder(SampleMapsFolder) + "fan.map"), "fan");
  EXPECT_FALSE(fs::exists(Projects + "mine.xml"));
  EXPECT_EQ(apptest::ReadFile(MyVynDocProjectsPath + "Sample Projects.trashed/mine.xml"), "mine");
  EXPECT_FALSE(Said(*Home.Messages, "Error reverting"));

  // A copy that cannot be made (the folder said to be in the trash is there still), or a folder
  // that cannot be moved, is named with the reason, as the start-up names it.
  const std::string Maps = MyVynDocProjectsPath + "Sample Maps";
  const struct {
    bool Moves;
    std::string Said;
  } Failures[] = {
      {true, "Could not make your copy of the sample projects in " + Maps + "/:\r\n" + Maps + " exists already"},
      {false, "Could not move your copy " + Maps + " to the trash"},
  };
  for (const auto& F : Failures) {
    M.OnMoveToTrash = [&](const std::string&) { return F.Moves; };
    Home.Messages->QueueAnswer(mrOk);
    M.RevertSampleProjectsActionExecute();
    EXPECT_TRUE(Said(*Home.Messages, "Error reverting sample maps and projects\r\n\r\n" + F.Said)) << F.Said;
    EXPECT_EQ(apptest::ReadFile(UserSampleFolder(SampleMapsFolder) + "fan.map"), "fan");
  }
}

}  // namespace
}  // namespace vyn
