// A small engine of test components on the component palette, and a project built from it
// through the project tree's own operations: a reference model, a configuration "Hot" with a
// case of every type (and a sub-case), and a configuration "Extra" that adds one component and
// hides another.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "kernel/compbase/kernelutils.h"
#include "model/modelform.h"
#include "model/project/complib.h"
#include "model/vynmodelcompf.h"
#include "numfields/numfld.h"
#include "support/messages.h"

namespace vyn::modeltest {

// A model component with a design input and an off-design input.
class TPjForm : public TVynmodelcompform {
 public:
  explicit TPjForm(TVyncomp* AOwner) : TVynmodelcompform(AOwner) {
    Wdes = &Add<TNumFld>(&Design(), "Wdes");
    Value = &Add<TNumFld>(&General(), "Value");
    for (TNumFld* F : {Wdes, Value}) F->SetBounds(-1e9, 1e9);
  }
  std::string ClassName() const override { return "TPjForm"; }
  TNumFld *Wdes, *Value;
  int AfterModelLoadCalls = 0;
  bool VetoWrite = false;
  void AfterModelLoad() override {
    TVynmodelcompform::AfterModelLoad();
    ++AfterModelLoadCalls;
  }
  bool BeforeWriteToXmlCheck() override { return !VetoWrite; }
  // Run as the form shows and as it writes its data (a test throws here).
  std::function<void()> OnFormShow, OnWrite;
  void FormShow() override {
    TVynmodelcompform::FormShow();
    if (OnFormShow) OnFormShow();
  }
  void CustomWriteToXML(TXmlNode Node) override {
    TVynmodelcompform::CustomWriteToXML(Node);
    if (OnWrite) OnWrite();
  }
};

class TPjInlet : public TPjForm, public IInletForm {
 public:
  using TPjForm::TPjForm;
  std::string ClassName() const override { return "TPjInlet"; }
  int InletNumber() const override { return 1; }
};

// Registers a test class (its form a TPjForm, or a TPjInlet for "TPjInlet") with its palette
// panel: 70 x 70 with an inlet at (0, 30) and an outlet at (60, 30), so that panels placed 70
// pixels apart link.
inline void RegisterPjClass(const char* Class, TCompType Type, std::initializer_list<TLinktype> Links,
                            TCfgType ConfigType = ctCfgNone) {
  if (std::string(Class) == "TPjInlet")
    VyncompformRegistry().RegisterClass<TPjInlet>(Class);
  else
    VyncompformRegistry().RegisterClass<TPjForm>(Class);
  auto P = std::make_unique<TVyncomp>();
  P->Formclassname = Class;
  P->CompType = Type;
  P->ModelConfigType = ConfigType;
  for (TLinktype L : Links) P->AddLink(L, L == ltIn1 ? 0 : 60, 30);
  ComponentPalette().AddPanel(std::move(P));
}

inline void RegisterProjectPalette() {
  RegisterPjClass("TPjInlet", ctModelComp, {ltOut1});
  RegisterPjClass("TPjDuct", ctModelComp, {ltIn1, ltOut1});
  RegisterPjClass("TPjNozzle", ctModelComp, {ltIn1});
  RegisterPjClass("TPjCtrl", ctNoLink, {});
  RegisterPjClass("TPjCaseComp", ctNoLink, {}, ctCfgCase);
}

// How many messages shown so far hold Part.
inline int MessagesContaining(const THeadlessMessageService& S, const std::string& Part) {
  int n = 0;
  for (const TMessageRecord& R : S.Messages()) n += R.Text.find(Part) != std::string::npos;
  return n;
}

// A message service with somebody to ask: questions that are never asked unattended are asked,
// and answered from the script (else with the default button).
class TAttendedMessages : public THeadlessMessageService {
 public:
  bool Unattended() const override { return false; }
};

// Installs one for its lifetime.
struct TAttended {
  TAttendedMessages Service;
  IMessageService* Previous = &MessageService();
  TAttended() { SetMessageService(&Service); }
  ~TAttended() { SetMessageService(Previous); }
  TAttended(const TAttended&) = delete;
  TAttended& operator=(const TAttended&) = delete;
};

struct TProjectModel {
  TScopedHeadlessMessages Msgs;
  TModelform M;

  TProjectModel() {
    RegisterProjectPalette();
    M.Options.WarnIfNotLinked = false;
  }

  static TPjForm& Form(const TModelform& Model, const std::string& Name) {
    auto* F = dynamic_cast<TPjForm*>(Model.FindVyncompform(Name));
    if (!F) throw std::logic_error("no component " + Name);
    return *F;
  }
  TPjForm& Form(const std::string& Name) const { return Form(M, Name); }

  // Inlet -> Duct -> line link -> Nozzle, and an unlinked control, with stations 2 and 3.
  void PlaceEngine() {
    TVyncomp& In = PlacePaletteComponent(M, "TPjInlet", "Inlet", 0, 0);
    TVyncomp& Duct = PlacePaletteComponent(M, "TPjDuct", "Duct", 70, 0);
    PlaceLineLink(M, "LineLink1", 140, 30, 50, 10);
    TVyncomp& Noz = PlacePaletteComponent(M, "TPjNozzle", "Nozzle", 190, 0);
    PlacePaletteComponent(M, "TPjCtrl", "Ctrl", 0, 100);
    In.GetLink(ltOut1)->SetStation(2);
    Duct.GetLink(ltIn1)->SetStation(2);
    Duct.GetLink(ltOut1)->SetStation(3);
    Noz.GetLink(ltIn1)->SetStation(3);
    M.TryAlllinks();
    Form("Duct").Wdes->SetValue(10);
    Form("Duct").Value->SetValue(1);
  }

  // An edit of the loaded model, as the model window reports it.
  void SetValue(const std::string& Comp, bool Design, double V) {
    (Design ? Form(Comp).Wdes : Form(Comp).Value)->SetValue(V);
    M.SetChangeStatus(true, ctInput);
  }

  TVynXmlNode Find(const std::string& Element, const std::string& ID) const {
    return TModelform::FindXmlTreeNode(M.ProjectXmlDoc.Root(), Element, "ID", ID);
  }

  // Adds a node named ID below the focused one (a case of that type when Mode is given).
  TVynXmlNode AddNode(const std::string& ID, const std::string& Mode = "") {
    Msgs->QueueInput(true, ID);
    const bool Ok = Mode.empty() ? M.AddConfigExecute() : M.AddCaseExecute();
    if (!Ok) throw std::logic_error("node " + ID + " not added");
    if (!Mode.empty()) M.EditCaseType(M.GetFocusedXmlNode(), Mode);
    return M.GetFocusedXmlNode();
  }

  // The fixture project (see the top of this file).
  void BuildProject() {
    PlaceEngine();
    M.ConfCaseNotesMemo = "first line\r\nsecond line";
    M.ModelDescriptionEdit = "The reference";
    M.SaveProjectToNewXML();
    const TVynXmlNode Ref = M.RefModelNode();

    const TVynXmlNode Hot = AddNode("Hot");
    SetValue("Duct", true, 20);
    Save();
    const struct {
      const char* ID;
      const char* Mode;
    } Cases[] = {{"DP", "Design"},
                 {"DPS", "Design Series"},
                 {"SS", "Steady-State"},
                 {"SSS", "St.St. Series"},
                 {"TR", "Transient"}};
    for (const auto& C : Cases) {
      Select(Hot);
      AddNode(C.ID, C.Mode);
      if (std::string(C.ID) == "SS") {
        SetValue("Duct", false, 5);
        Save();
        AddNode("SS_sub", "Steady-State");
        SetValue("Duct", false, 6);
        Save();
      }
    }
    Select(Ref);
    AddNode("Extra");
    PlacePaletteComponent(M, "TPjCtrl", "Extra1", 100, 100);
    TVyncomp& Ctrl = *Form("Ctrl").Owner();
    Ctrl.Deleted = true;
    Ctrl.Visible = false;
    Ctrl.Left = Ctrl.Top = -100;
    M.SetChangeStatus(true, ctModel);
    Save();
    Select(Ref);
  }

  void Save() {
    if (!M.SaveCfg()) throw std::logic_error("node not saved: " + M.LastLoadError);
  }
  void Select(const TVynXmlNode& Node) {
    if (!M.SelectXmlNode(Node)) throw std::logic_error("node not loaded: " + M.LastLoadError);
  }
};

}  // namespace vyn::modeltest
