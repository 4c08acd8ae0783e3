// Saving project files: a saved project reads back and saves to the same bytes; enciphered files
// keep every character and only open with their passphrase; an abandoned, refused or failed save
// leaves the previous file as it was.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "kernel/xml/passphrase.h"
#include "model/output/outputpaths.h"
#include "kernel/xml/projenvelope.h"
#include "model/options/passphrasedlg.h"
#include "model/options/projectoptions.h"
#include "projectfixture.h"
#include "outputfixture.h"
#include "support/fileutil.h"

namespace vyn::modeltest {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& P) {
  std::ifstream In(P, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

struct TSaveFolder {
  fs::path Dir = fs::temp_directory_path() / ("vyn_projsave_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  TSaveFolder() {
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }
  ~TSaveFolder() { fs::remove_all(Dir); }
  std::string File(const std::string& Name) const { return (Dir / Name).string(); }
  int FileCount() const {
    return int(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()));
  }
};

// A fixed clock for "WriteDateTime": 2024-03-05 14:07:09.250.
TDateTime FixedClock() { return EncodeDateTime(2024, 3, 5, 14, 7, 9, 250); }

struct TSaving : TProjectModel {
  std::vector<std::string> Session;
  TSaving() {
    M.ProjectClock = FixedClock;
    M.OnSessionEvent = [this](const std::string& Line) { Session.push_back(Line); };
  }
};

// Types the passphrase into the dialog (twice when it asks for confirmation).
struct TTypedPassphrase {
  THeadlessFormPresenter Presenter;
  std::vector<std::string> Captions;
  explicit TTypedPassphrase(const std::string& Passphrase) {
    Presenter.OnShow = [this, Passphrase](TFieldForm& F) {
      auto& D = dynamic_cast<TProjectPassphraseDialogForm&>(F);
      Captions.push_back(D.Caption());
      D.boxPassphrase->SetText(Passphrase);
      if (D.boxConfirmPassphrase->Visible()) D.boxConfirmPassphrase->SetText(Passphrase);
    };
    SetFormPresenter(&Presenter);
  }
  ~TTypedPassphrase() { SetFormPresenter(nullptr); }
};

TEST(ProjectSave, SaveLoadSaveGivesTheSameBytes) {
  TSaveFolder Folder;
  const std::string File = Folder.File("engine.mxl");
  std::string First;
  {
    TSaving B;
    B.BuildProject();
    B.Select(B.Find("Case", "SS"));
    B.M.ProjectFileName = File;
    ASSERT_TRUE(B.M.SaveProject(false)) << B.M.LastSaveError;
    EXPECT_FALSE(B.M.ProjectModified);
    EXPECT_EQ(B.Session.back(), "Project saved " + File);
    First = ReadFile(File);
  }
  EXPECT_NE(First.find("<WriteDateTime>2024-03-05T14:07:09.250Z</WriteDateTime>"), std::string::npos);
  EXPECT_EQ(First.find("EncryptedProject"), std::string::npos);

  TSaving L;
  ASSERT_TRUE(L.M.OpenProjectFile(File)) << L.M.LastLoadError;
  // The node the project was saved on is the one opened.
  EXPECT_EQ(L.M.GetFocusedXmlNode(), L.Find("Case", "SS"));
  EXPECT_EQ(L.Form("Duct").Value->Value(), 5);
  ASSERT_TRUE(L.M.SaveProject(false)) << L.M.LastSaveError;
  EXPECT_EQ(ReadFile(File), First);
  EXPECT_EQ(Folder.FileCount(), 1);
}

TEST(ProjectSave, FileNameAndExtension) {
  TSaveFolder Folder;
  TSaving B;
  B.BuildProject();
  TAttended Ask;
  // A new project goes through the save dialog; cancelled, nothing is written.
  EXPECT_FALSE(B.M.SaveProject(false));
  EXPECT_EQ(B.Session.back(), "Saving project aborted Untitled");
  std::string Proposed;
  B.M.OnSelectSaveFile = [&](std::string& Name) {
    Proposed = Name;
    Name = Folder.File("new.mxl");
    return true;
  };
  ASSERT_TRUE(B.M.SaveProject(false));
  EXPECT_EQ(Proposed, "Untitled");
  EXPECT_EQ(B.M.ProjectFileName, Folder.File("new.mxl"));
  EXPECT_EQ(B.M.Caption, "new.mxl     -     RefModel : ");
  B.M.OnSelectSaveFile = nullptr;

  // A legacy model becomes a project of its name with the default extension; an existing one is
  // replaced only on request.
  const std::string Existing = Folder.File("model.mxl");
  std::ofstream(Existing) << "keep me";
  struct TCase {
    int Answer;
    bool Saved;
  };
  for (const TCase C : {TCase{mrCancel, false}, TCase{mrNo, false}, TCase{mrYes, true}}) {
    B.M.ProjectFileName = Folder.File("model.mdl");
    Ask.Service.Clear();
    Ask.Service.QueueAnswer(C.Answer);
    EXPECT_EQ(B.M.SaveProject(false), C.Saved) << C.Answer;
    EXPECT_EQ(MessagesContaining(Ask.Service, "File \"model.mxl\" exists!\r\nOverwrite?"), 1);
    EXPECT_EQ(ReadFile(Existing) == "keep me", !C.Saved);
  }
  EXPECT_EQ(B.M.ProjectFileName, Existing);

  // A project is saved to the file it was opened from, whatever the default extension; a file of
  // the default extension beside it is none of its business.
  const std::string Unrelated = Folder.File("p.mxl");
  std::ofstream(Unrelated) << "mine";
  for (const char* Name : {"p.xml", "Q.XML", "r.Mxl"}) {
    B.M.ProjectFileName = Folder.File(Name);
    Ask.Service.Clear();
    ASSERT_TRUE(B.M.SaveProject(false)) << Name;
    EXPECT_TRUE(Ask.Service.Messages().empty()) << Name;
    EXPECT_EQ(B.M.ProjectFileName, Folder.File(Name));
    EXPECT_NE(ReadFile(Folder.File(Name)).find("<ReferenceModel"), std::string::npos) << Name;
  }
  EXPECT_FALSE(fs::exists(Folder.File("Q.mxl")));
  EXPECT_FALSE(fs::exists(Folder.File("r.mxl")));
  // A file of another kind becomes a project of its name, as a legacy model does: the existing
  // file of that name is replaced only on request.
  B.M.ProjectFileName = Folder.File("p.txt");
  Ask.Service.Clear();
  Ask.Service.QueueAnswer(mrCancel);
  EXPECT_FALSE(B.M.SaveProject(false));
  EXPECT_EQ(MessagesContaining(Ask.Service, "File \"p.mxl\" exists!\r\nOverwrite?"), 1);
  EXPECT_EQ(ReadFile(Unrelated), "mine");
  EXPECT_EQ(B.M.ProjectFileName, Folder.File("p.txt"));
}

// "WriteDateTime" carries the UTC designator "Z": the time written is UTC, also where the local
// time is hours away from it.
TEST(ProjectSave, WriteDateTimeIsUniversalTime) {
  struct TZone {
    std::string Old;
    bool Had;
    TZone() : Had(std::getenv("TZ") != nullptr) {
      if (Had) Old = std::getenv("TZ");
      ::setenv("TZ", "VYN-5:30", 1);  // 5 h 30 min east of UTC
      ::tzset();
    }
    ~TZone() {
      Had ? (void)::setenv("TZ", Old.c_str(), 1) : (void)::unsetenv("TZ");
      ::tzset();
    }
  } Zone;
  TSaveFolder Folder;
  TProjectModel B;
  B.BuildProject();
  B.M.ProjectFileName = Folder.File("utc.mxl");
  const auto Unix = [] {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  };
  const double Before = Unix();
  ASSERT_TRUE(B.M.SaveProject(false)) << B.M.LastSaveError;
  const double After = Unix();
  TXmlDocument Doc;
  Doc.LoadFromFile(Folder.File("utc.mxl"));
  const std::string Text = Doc.Root().ReadString("WriteDateTime");
  ASSERT_EQ(Text.back(), 'Z') << Text;
  // Days since 1899-12-30, the Unix epoch being day 25569.
  const double Written = (XmlTextToDateTime(Text) - 25569.0) * 86400.0;
  EXPECT_GE(Written, Before - 1) << Text;
  EXPECT_LE(Written, After + 1) << Text;
}

// With "Save Output tables" checked, the project names the model's present result tables, and a
// temporary table (removed when the program ends) first moves into the tables folder.
TEST(ProjectSave, KeptOutputTablesAreNamedInTheProject) {
  TTableFolders Tables;
  TSaveFolder Folder;
  TSaving B;
  B.BuildProject();
  B.M.DefineModelOutputTables("", "");
  TOutpDmod& D = *B.M.OutputDataModule;
  const std::string TempSt = D.StStOutputTable.FileName(), TempTr = D.TransOutputTable.FileName();
  ASSERT_TRUE(fs::exists(TempSt));
  B.M.ProjectOptions->SaveOutpTablesCheckFld->SetChecked(true);
  const std::string File = Folder.File("tables.mxl");
  B.M.ProjectFileName = File;
  ASSERT_TRUE(B.M.SaveProject(false)) << B.M.LastSaveError;
  const std::string St = D.StStOutputTable.FileName(), Tr = D.TransOutputTable.FileName();
  EXPECT_FALSE(fs::exists(TempSt));
  EXPECT_FALSE(fs::exists(TempTr));
  ASSERT_TRUE(fs::exists(St));
  ASSERT_TRUE(fs::exists(Tr));
  EXPECT_EQ(fs::path(St).parent_path(), fs::path(MyVynDocTablesPath).parent_path());
  TXmlDocument Doc;
  Doc.LoadFromFile(File);
  const TXmlNode Options = Doc.Root().NodeByName("Options");
  ASSERT_TRUE(Options);
  const auto Stored = [&](const char* ID) {
    const TXmlNode F = Options.NodeByAttributeValue("INumFld", "ID", ID);
    return F ? F.ReadString("Value") : std::string("(none)");
  };
  EXPECT_EQ(Stored("SaveStStOutpTableNameStringFld"), fs::path(St).filename().string());
  EXPECT_EQ(Stored("SaveTransOutpTableNameStringFld"), fs::path(Tr).filename().string());

  // Opened again, the project finds the same tables.
  TSaving L;
  ASSERT_TRUE(L.M.OpenProjectFile(File)) << L.M.LastLoadError;
  EXPECT_TRUE(L.M.Options.Output.SaveOutpTables);
  EXPECT_TRUE(SameFile(ConfineToTablesFolder(L.M.Options.Output.SaveStStOutpTableName), St));
  EXPECT_TRUE(SameFile(ConfineToTablesFolder(L.M.Options.Output.SaveTransOutpTableName), Tr));
}

// A temporary table that cannot move into a tables folder (none is set) is no name the project
// can keep: the names stay empty rather than carrying this session's private folder.
TEST(ProjectSave, ATemporaryTableLeftWhereItIsIsNotNamed) {
  TTableFolders Tables;
  TSaveFolder Folder;
  TSaving B;
  B.BuildProject();
  B.M.DefineModelOutputTables("", "");
  const std::string TempSt = B.M.OutputDataModule->StStOutputTable.FileName();
  B.M.ProjectOptions->SaveOutpTablesCheckFld->SetChecked(true);
  MyVynDocTablesPath.clear();  // put back by the folders' fixture
  const std::string File = Folder.File("tables.mxl");
  B.M.ProjectFileName = File;
  ASSERT_TRUE(B.M.SaveProject(false)) << B.M.LastSaveError;
  EXPECT_EQ(B.M.OutputDataModule->StStOutputTable.FileName(), TempSt);
  TXmlDocument Doc;
  Doc.LoadFromFile(File);
  const TXmlNode Options = Doc.Root().NodeByName("Options");
  ASSERT_TRUE(Options);
  for (const char* ID : {"SaveStStOutpTableNameStringFld", "SaveTransOutpTableNameStringFld"}) {
    const TXmlNode F = Options.NodeByAttributeValue("INumFld", "ID", ID);
    EXPECT_EQ(F ? F.ReadString("Value") : std::string(), "") << ID;
  }
}

TEST(ProjectSave, EncipheredRoundTripKeepsEveryCharacter) {
  TSaveFolder Folder;
  const std::string File = Folder.File("secret.mxl");
  const std::string Passphrase = "p\xC3\xA4ss \xCE\xA9";
  const std::string Notes = "\xCE\xA9 \xE4\xB8\xAD\xE6\x96\x87 \xE2\x82\xAC caf\xC3\xA9";
  {
    TSaving B;
    B.BuildProject();
    B.M.ConfCaseNotesMemo = Notes;
    B.M.SetChangeStatus(true, ctInput);
    B.Save();
    B.M.Options.EncryptOnSave = true;
    B.M.OnGetDockingLayoutXml = [] { return std::string("<Docking Style=\"x\"><Panel ID=\"Project\"/></Docking>"); };
    B.M.ProjectFileName = File;
    TTypedPassphrase Typed(Passphrase);
    ASSERT_TRUE(B.M.SaveProject(false)) << B.M.LastSaveError;
    ASSERT_EQ(Typed.Captions.size(), 1u);
  }
  const std::string Text = ReadFile(File);
  TXmlDocument Envelope;
  Envelope.LoadFromString(Text);
  const TXmlNode Root = Envelope.Root();
  EXPECT_EQ(Root.Name(), "Project");
  EXPECT_EQ(Root.AttributeByName("ID"), "encrypted");
  std::vector<std::string> Names;
  for (const TXmlNode& C : Root.Elements()) Names.push_back(C.Name());
  EXPECT_EQ(Names, (std::vector<std::string>{"WriteDateTime", "Vynversion", "EncryptedProject"}));
  EXPECT_EQ(Text.find("Docking"), std::string::npos);
  EXPECT_EQ(Text.find('\n', Text.find("<Project")), std::string::npos);  // compact

  std::string Plain, Error;
  ASSERT_EQ(OpenProjectEnvelope(Text, ProjectKeyOfPassphrase(Passphrase), Plain, Error),
            TEnvelopeOpen::Opened)
      << Error;
  EXPECT_NE(Plain.find("<Docking Style=\"x\">"), std::string::npos);
  EXPECT_EQ(OpenProjectEnvelope(Text, ProjectKeyOfPassphrase("p\xC3\xA4ss"), Plain, Error),
            TEnvelopeOpen::Refused);
  EXPECT_TRUE(Plain.empty());

  TSaving L;
  std::string Typed = Passphrase;
  L.M.OnDecryptProject = [&](const std::string& Cipher, std::string& Out) {
    return TryDecipherProjectText(Cipher, Typed, Out);
  };
  ASSERT_TRUE(L.M.OpenProjectFile(File)) << L.M.LastLoadError;
  EXPECT_EQ(L.M.ConfCaseNotesMemo, Notes);

  // A wrong passphrase opens nothing and changes neither the open project nor the file.
  Typed = "wrong";
  EXPECT_FALSE(L.M.OpenProjectFile(File));
  EXPECT_EQ(L.M.ConfCaseNotesMemo, Notes);
  EXPECT_EQ(ReadFile(File), Text);

  // Saved again without enciphering, the plain document is written.
  L.M.Options.EncryptOnSave = false;
  ASSERT_TRUE(L.M.SaveProject(false));
  EXPECT_EQ(ReadFile(File).find("EncryptedProject"), std::string::npos);
  EXPECT_NE(ReadFile(File).find(Notes), std::string::npos);
}

TEST(ProjectSave, AbandonedOrFailedSaveKeepsThePreviousFile) {
  TSaveFolder Folder;
  const std::string File = Folder.File("keep.mxl");
  TSaving B;
  B.BuildProject();
  B.M.ProjectFileName = File;
  ASSERT_TRUE(B.M.SaveProject(false));
  const std::string Before = ReadFile(File);
  B.SetValue("Duct", true, 99);
  B.Save();
  ASSERT_TRUE(B.M.ProjectModified);

  // The passphrase dialog cancelled.
  B.M.Options.EncryptOnSave = true;
  {
    TTypedPassphrase Typed("unused");
    Typed.Presenter.QueueAnswer(mrCancel);
    EXPECT_FALSE(B.M.SaveProject(false));
  }
  EXPECT_EQ(B.Session.back(), "Saving project aborted " + File);
  EXPECT_EQ(ReadFile(File), Before);
  B.M.Options.EncryptOnSave = false;

  // The disk fills up halfway through the file.
  SetWriteFaultHook([](std::size_t Done, std::size_t Remaining) {
    return Done == 0 ? Remaining / 2 : std::size_t(0);
  });
  EXPECT_FALSE(B.M.SaveProject(false));
  SetWriteFaultHook(nullptr);
  EXPECT_NE(B.M.LastSaveError.find(File), std::string::npos);
  EXPECT_EQ(ReadFile(File), Before);
  EXPECT_EQ(Folder.FileCount(), 1);  // no temporary file left behind
  EXPECT_TRUE(B.M.ProjectModified);
  EXPECT_EQ(B.M.ProjectFileName, File);

  ASSERT_TRUE(B.M.SaveProject(false));
  EXPECT_NE(ReadFile(File), Before);
}

}  // namespace
}  // namespace vyn::modeltest
