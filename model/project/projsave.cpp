// Saving the project file: the root data brought up to date, the file name and extension chosen,
// the docking layout kept in the project, and the document written plain or enciphered.
//
// A project is saved to the file it was opened from; only a legacy model (or a file of another
// kind) takes a project name of its own, and an existing file of that name is replaced only on
// request. Saved into another folder, the project's file names (maps, component files) are given
// anew so that they name the same files from there.
//
// The file is written whole through a temporary file in its folder that replaces it only once it
// is complete on disk: a save that fails, or is cut short, leaves the previous file as it was.
// Nothing is written when the user abandons the save at one of its questions or dialogs, the
// passphrase dialog included.
#include <algorithm>
#include <filesystem>

#include "kernel/xml/passphrase.h"
#include "kernel/xml/projenvelope.h"
#include "model/modelform.h"
#include "model/options/envoptions.h"
#include "model/options/passphrasedlg.h"
#include "model/options/projectoptions.h"
#include "model/project/compnames.h"
#include "model/project/projfiles.h"
#include "support/fileutil.h"
#include "support/jzutil.h"
#include "support/projectpaths.h"
#include "support/registry.h"
#include "support/strutils.h"

namespace vyn {

namespace {

namespace fs = std::filesystem;

std::string WithExtension(const std::string& FileName, const std::string& Ext) {
  return fs::path(FileName).replace_extension("." + Ext).string();
}

std::string WithoutFolder(const std::string& FileName) {
  return fs::path(FileName).filename().string();
}

// Whether the program opens a file of that name as a project: ".xml" and ".mxl", any case.
bool IsProjectFileName(const std::string& FileName) {
  const std::string Ext = UpperCase(fs::path(FileName).extension().string());
  return Ext == ".XML" || Ext == ".MXL";
}

// The project key to encipher under, asked for as the project options say; empty when the user
// abandoned the save.
std::string AskProjectKey(const TModelform& M) {
  if (M.Options.UseDefPass)
    if (TJzRegistry* Settings = ApplicationSettings())
      if (std::string Key = DefaultProjectKey(*Settings); !Key.empty()) {
        if (MessageDlg("Project will be saved encrypted\r\nusing the default specified password!"
                       "\r\n\r\nContinue?",
                       TMsgDlgType::mtWarning, mbOK | mbAbort, 0) == mrOk)
          return Key;
        BurnString(Key);
        return {};
      }
  // A new passphrase is typed twice, so that a typing error cannot lock the project away.
  TProjectPassphraseDialogForm Dlg;
  Dlg.FormCreate();
  Dlg.SetCaption("Enter passphrase to encrypt project file");
  Dlg.boxConfirmPassphrase->SetEnabled(true);
  Dlg.lblConfirmPassphrase->SetEnabled(true);
  if (Dlg.ShowModal() != mrOk || Dlg.EncPassWord.empty()) {
    BurnString(Dlg.EncPassWord);
    return {};
  }
  std::string Passphrase = DecipherPassphrase(Dlg.EncPassWord, KeyTextInForce());
  BurnString(Dlg.EncPassWord);
  std::string Key = Passphrase.empty() ? std::string() : ProjectKeyOfPassphrase(Passphrase);
  BurnString(Passphrase);
  return Key;
}

}  // namespace

std::string ProjectSaveFileName(const std::string& FileName, std::string_view DefExt) {
  // The project the user opened is the one saved: writing it under another extension would
  // leave the file they know unchanged (and replace whatever file has the other name).
  if (FileName == "Untitled" || IsProjectFileName(FileName)) return FileName;
  if (DefExt.starts_with('.')) DefExt.remove_prefix(1);
  return WithExtension(FileName, std::string(DefExt));
}

void TModelform::SetModelFormCaption(const std::string& FileName) {
  Caption = WithoutFolder(FileName);
  if (const std::string Node = CaseIDforOutput(); Node.size() > 1) Caption += "     -     " + Node;
  if (!Options.SecurityMarking.empty()) Caption += "     -     " + Options.SecurityMarking;
}

bool TModelform::SaveProjectDataToXML() {
  if (!CheckConfigSave(FFocusedXmlNode)) return false;
  TXmlNode Root = ProjectXmlDoc.Root();
  if (!Root) return false;
  Root.SetName("Project");
  Root.SetAttribute("ID", fs::path(ProjectFileName).stem().string());
  Root.WriteDateTime("WriteDateTime", ProjectClock());
  Root.WriteString("Vynversion", ProgramFileVersion());
  Root.WriteString("LayoutStyle", LayoutStyle);
  TXmlNode View = Root.NodeFindOrCreate("ProjectTreeView");
  View.WriteString("ColWidths", ProjectTreeColWidths);
  if (FFocusedXmlNode) View.WriteString("LastNodeIndexPath", FFocusedXmlNode.GetIndexPath());
  if (ProjectOptions && ProjectOptions->SaveOutpTablesCheckFld->Checked()) {
    ProjectOptions->TakeTableNames();
    WriteProjectOptionsToXML();
  }
  return true;
}

bool TModelform::SaveProject(bool DoSaveAs) {
  LastSaveError.clear();
  std::string FileName = ProjectFileName;
  const auto Log = [this](const std::string& Line, const std::string& Name) {
    if (OnSessionEvent) OnSessionEvent(Line + Name);
  };
  const auto Abandon = [&] {
    Log("Saving project aborted ", FileName);
    return false;
  };

  if (!SaveProjectDataToXML()) return Abandon();
  const std::string DefExt = EnvironmentOptions().DefProjFileExt.empty()
                                 ? std::string("mxl")
                                 : EnvironmentOptions().DefProjFileExt;
  const bool Untitled = FileName == "Untitled";
  // A legacy model (or a file of another kind) becomes a project of the same name with the default
  // extension: an existing file of that name is only replaced on request. A project keeps its
  // file. (A new project always goes through the save dialog, which asks itself.)
  if (!DoSaveAs && !Untitled && !IsProjectFileName(FileName)) {
    const std::string Candidate = WithExtension(FileName, DefExt);
    std::error_code Ec;
    int Answer = mrYes;
    if (fs::exists(fs::symlink_status(Candidate, Ec)))
      Answer = MessageDlg("File \"" + WithoutFolder(Candidate) + "\" exists!\r\nOverwrite?",
                          TMsgDlgType::mtWarning, mbYesNoCancel, 0);
    if (Answer == mrCancel) return Abandon();
    if (Answer == mrNo)
      DoSaveAs = true;
    else
      FileName = Candidate;
  }

  // The docking layout travels inside the project (and so inside the cipher text).
  if (OnGetDockingLayoutXml)
    if (const std::string Layout = OnGetDockingLayoutXml(); !TrimView(Layout).empty()) {
      TXmlDocument LayoutDoc;
      try {
        LayoutDoc.LoadFromString(Layout);
      } catch (const EXmlError& E) {
        LastSaveError = std::string("The docking layout cannot be stored: ") + E.what();
        MessageDlg(LastSaveError, TMsgDlgType::mtError, mbOK, 0);
        return Abandon();
      }
      TXmlNode Root = ProjectXmlDoc.Root();
      TXmlNode Old = Root.NodeByName("Docking");
      TXmlNode New = Root.NodeAppendCopy(LayoutDoc.Root());
      if (Old) {
        Root.Handle().insert_move_before(New.Handle(), Old.Handle());
        Root.NodeRemove(Old);
      }
    }

  if (Untitled || DoSaveAs) {
    std::string Chosen = fs::path(FileName).replace_extension().string();
    if (!OnSelectSaveFile || !OnSelectSaveFile(Chosen)) return Abandon();
    FileName = AbsoluteProjectFileName(Chosen);
  }
  return WriteProjectFile(FileName);
}

bool TModelform::SaveProjectAs(const std::string& AFileName) {
  LastSaveError.clear();
  const std::string FileName = AbsoluteProjectFileName(AFileName);
  if (!SaveProjectDataToXML()) {
    if (OnSessionEvent) OnSessionEvent("Saving project aborted " + FileName);
    return false;
  }
  return WriteProjectFile(FileName);
}

bool TModelform::WriteProjectFile(const std::string& FileName) {
  const auto Log = [this](const std::string& Line, const std::string& Name) {
    if (OnSessionEvent) OnSessionEvent(Line + Name);
  };
  // No file is written that the project reader refuses (two components of one name in a node),
  // nor one whose names it would change: the project could not be opened from it again as it is.
  // The file stays as it was.
  if (const std::string Problem = ProjectWriteProblem(ProjectXmlDoc.Root()); !Problem.empty()) {
    LastSaveError = "Saving project " + FileName +
                    " refused: the project could not be opened again from it. The file is as it "
                    "was before.\r\n" +
                    Problem;
    MessageDlg(LastSaveError, TMsgDlgType::mtError, mbOK, 0);
    Log("Saving project aborted ", FileName);
    return false;
  }
  const std::string OldFileName = ProjectFileName;
  // The root's "ID" is the file's name, also of a project saved under another name. Both it and
  // the rebased file names are undone when the save does not complete.
  TXmlNode Root = ProjectXmlDoc.Root();
  const std::string OldID = Root ? Root.AttributeByName("ID") : std::string();
  if (Root) Root.SetAttribute("ID", fs::path(FileName).stem().string());
  const auto Abandon = [&] {
    if (Root) Root.SetAttribute("ID", OldID);
    Log("Saving project aborted ", FileName);
    return false;
  };
  TProjectFileNameRebase Rebase(*this, ProjectFolder(FileName));

  std::string FileText;
  if (Options.EncryptOnSave) {
    std::string Key = AskProjectKey(*this);
    if (Key.empty()) return Abandon();
    std::string Plain = ProjectXmlDoc.SaveToString();
    const std::string Cipher = EncipherProjectTextWithKey(Plain, Key);
    BurnString(Plain);
    BurnString(Key);
    FileText = ProjectEnvelopeText(Cipher, ProjectClock(), ProgramFileVersion());
  } else {
    FileText = ProjectXmlDoc.SaveToString();
  }
  std::string Error;
  if (!WriteFileAtomically(FileName, FileText, Error)) {
    // Saved under the name of a model file of an older version (".mdl"), the file is named as
    // what the user asked for.
    const char* Kind = IsProjectFileName(FileName) ? "Saving project " : "Saving model file ";
    LastSaveError = Kind + FileName + " failed; the file is as it was before.\r\n" + Error;
    MessageDlg(LastSaveError, TMsgDlgType::mtError, mbOK, 0);
    return Abandon();
  }
  Rebase.Commit();
  ProjectFileName = FileName;
  ProjectModified = false;
  if (ProjectFileName != OldFileName) {
    SetModelFormCaption(ProjectFileName);
    RegenerateXmlTree();  // the tree's root shows the name the project was saved under
  }
  Log("Project saved ", ProjectFileName);
  return true;
}

}  // namespace vyn
