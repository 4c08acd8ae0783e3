// The content of a configuration node: the model's components with their data forms and links,
// the notes, log and description, the ambient conditions and the option sets; its writer and its
// reader.
//
// A node is read over what the model already holds, so reading the reference model and then
// every configuration and case down to a node gives that node's model. Before anything of a node
// is read its content is checked (CheckCfgNodeContent): a malformed node is refused whole, with
// the element and the problem named, instead of being read halfway.
#include <algorithm>
#include <cmath>
#include <set>

#include "kernel/compbase/kernelutils.h"
#include "model/modelform.h"
#include "model/graphframes/graphsetsform.h"
#include "model/options/envoptions.h"
#include "model/options/flycon.h"
#include "model/options/genoptions.h"
#include "model/options/outpopt.h"
#include "model/options/runoptions.h"
#include "model/project/cfgwalk.h"
#include "model/project/complib.h"
#include "model/project/compnames.h"
#include "model/project/panelorder.h"
#include "model/project/storedforms.h"
#include "model/vynmodelcompf.h"
#include "numfields/fieldform.h"
#include "numfields/numgrid.h"
#include "support/messages.h"
#include "support/strutils.h"

namespace vyn {

namespace {

constexpr int NotStored = -2147483647;  // a position or size the element does not hold

std::string ElementName(TCfgReadComponent Part) { return std::string(CfgReadComponent_ids[Part]); }

bool IsModelType(TCompType T) { return T == ctModelComp || T == ctNoLink || T == ctNoGpLink; }

// The full ID path of an element, for messages.
std::string PathOf(const TXmlNode& N) { return TVynXmlNode(N).GetIDPath(TXmlNode()); }

// "Configuration "Cfg1"" / "Reference Model" for messages.
std::string NodeTitle(const TXmlNode& CfgNode) {
  std::string S = CfgTypeName(TModelform::GetXmlNodeType(CfgNode));
  if (CfgNode.HasAttribute("ID")) S += " \"" + CfgNode.AttributeByName("ID") + "\"";
  return S;
}

[[noreturn]] void Refuse(const TXmlNode& CfgNode, const std::string& Problem, const TXmlNode& At) {
  throw EProjectError("Cannot read " + NodeTitle(CfgNode) + ":\r\n" + Problem + "\r\n(at " +
                      PathOf(At) + ")");
}

// A whole number stored as the value of child Name; NotStored when there is none. The content
// check has made sure it reads.
int StoredInt(const TXmlNode& El, std::string_view Name) {
  const TXmlNode C = El.NodeByName(Name);
  return C ? static_cast<int>(C.ValueAsInteger()) : NotStored;
}

// The problem with one component element, empty when there is none.
std::string ComponentProblem(const TXmlNode& El, TCompType& Type) {
  const std::string ID = El.AttributeByName("ID");
  const std::string Named = "Component \"" + ID + "\"";
  if (!EnumFromName(El.AttributeByName("CompType"), Type))
    return "Illegal Comptype \"" + El.AttributeByName("CompType") + "\" of " + Named + ".";
  if (Type != ctLineLink && TrimView(ID).empty()) return "A component has no \"ID\".";
  if (El.HasAttribute("Deleted")) {
    try {
      XmlTextToBool(El.AttributeByName("Deleted"));
    } catch (const EConvertError&) {
      return "\"" + El.AttributeByName("Deleted") + "\" is no valid Deleted value of " + Named + ".";
    }
  }
  for (std::string_view Name : {"Left", "Top", "RotAngle", "Width", "Height"}) {
    const TXmlNode C = El.NodeByName(Name);
    if (!C) continue;
    std::int64_t V = 0;
    try {
      V = C.ValueAsInteger();
    } catch (const EConvertError&) {
      return "\"" + C.Value() + "\" is no valid " + std::string(Name) + " value of " + Named + ".";
    }
    const bool Size = Name == "Width" || Name == "Height";
    if (V < (Size ? 0 : -1000000) || V > 1000000)
      return std::string(Name) + " " + std::to_string(V) + " of " + Named + " is out of range.";
  }
  if (const TXmlNode Links = El.NodeByName("Links"))
    for (const TXmlNode& L : Links.NodesByName("TVynLink"))
      if (const TXmlNode St = L.NodeByName("Station")) {
        double V = 0;
        if (!TryXmlTextToFloat(St.Value(), V) || !std::isfinite(V))
          return "\"" + St.Value() + "\" is no valid station number of " + Named + ", " +
                 L.AttributeByName("ID") + ".";
      }
  return {};
}

void ReadStationNumbers(TVyncomp& P, const TXmlNode& El) {
  const TXmlNode Links = El.NodeByName("Links");
  if (!Links) return;
  for (const TXmlNode& L : Links.NodesByName("TVynLink")) {
    TLinktype Type;
    if (!EnumFromName(L.AttributeByName("ID"), Type)) continue;
    TVynLink* Link = P.GetLink(Type);
    const TXmlNode St = L.NodeByName("Station");
    double V = 0;
    if (Link && St && TryXmlTextToFloat(St.Value(), V)) Link->SetStation(V);
  }
}

bool WarnUpgrade() { return EnvironmentOptions().WarnUpgrade; }

}  // namespace

void RestackByCalcNr(TModelform& M) {
  std::vector<TVyncomp*> Stack;
  for (const auto& P : M.ModelBox())
    if (IsModelType(P->CompType) && P->Compform()) Stack.push_back(P.get());
  std::stable_sort(Stack.begin(), Stack.end(),
                   [](const TVyncomp* A, const TVyncomp* B) { return A->CalcNr() < B->CalcNr(); });
  // Each one sent to the back goes in front of those sent before: the last first.
  for (auto P = Stack.rbegin(); P != Stack.rend(); ++P) M.SendToBack(*P);
}

// ---- data sets ------------------------------------------------------------------------------------

TFieldForm* TModelform::CfgReadComponentForm(TCfgReadComponent Part) const {
  switch (Part) {
    case crcAmbConditions:
      return FlightConditionsForm.get();
    case crcGenOptions:
      return GenOptions.get();
    case crcIterOptions:
      return IterOptions.get();
    case crcThermoDynOptions:
      return ThermoDynOptions.get();
    case crcTransOptions:
      return TransOptions.get();
    case crcOutpOptions:
      return OutpOptions.get();
    case crcStStGraphSets:
      return StStGraphSets.get();
    case crcTransGraphSets:
      return TransGraphSets.get();
    default:
      return nullptr;
  }
}

// ---- checking ------------------------------------------------------------------------------------

std::string TModelform::CheckCfgNodeContent(const TXmlNode& CfgNode) {
  const TXmlNode Comps = CfgNode ? CfgNode.NodeByName("Components") : TXmlNode();
  if (!Comps) return {};
  std::set<std::string> Seen;
  for (const TXmlNode& El : Comps.NodesByName("TVyncomp")) {
    TCompType Type = ctModelComp;
    std::string Problem = ComponentProblem(El, Type);
    // Components are found by name (compnames.h): two elements of one name would both be read
    // into the same panel.
    const std::string ID = ComponentName(El.AttributeByName("ID"));
    if (Problem.empty() && !ID.empty() &&
        !Seen.insert(ComponentNameKey(ID, Type == ctLineLink)).second)
      Problem = "Component \"" + ID + "\" is stored twice.";
    if (!Problem.empty())
      return "Cannot read " + NodeTitle(CfgNode) + ":\r\n" + Problem + "\r\n(at " + PathOf(El) +
             ")";
  }
  return {};
}

std::string TModelform::CheckProjectDocument(const TXmlNode& Root) {
  if (!Root) return "The file holds no XML element.";
  if (Root.Name() != "Project")
    return "The file is no project: its root element is \"" + Root.Name() + "\", not \"Project\".";
  bool HasRefModel = false;
  std::string Problem;
  ForEachCfgNodeBelow(Root, [&](const TVynXmlNode& N) {
    if (GetXmlNodeType(N) == ctCfgRefModel && N.Parent() == Root) HasRefModel = true;
    Problem = CheckCfgNodeContent(N);
    return Problem.empty();
  });
  if (!Problem.empty()) return Problem;
  if (!HasRefModel) return "The project has no \"ReferenceModel\" element.";
  return {};
}

// ---- writing -------------------------------------------------------------------------------------

void TModelform::WriteModelDataToXmlNode(TVynXmlNode ModelDataXmlNode) {
  LastConfirmPropChangesAnswer = mrNone;
  LastConfirmDependingParResetAnswer = mrNone;
  RemoveDeletedVyncomponentsFromXml(ModelDataXmlNode);
  CheckCaseConfig();

  ModelDataXmlNode.WriteInteger("NrOfModelComponents", Nr_of_TVyncomps());
  const bool InCase = GetXmlNodeType(ModelDataXmlNode) == ctCfgCase;
  TXmlNode Comps = ModelDataXmlNode.NodeFindOrCreate("Components");
  // Cases inherit the panel layout of their configuration: only unlinked components are placed.
  ForEachStoredForm(*this, [&](TFieldForm*, TVyncomp* P, std::string_view, bool) {
    if (P) WriteVyncompToXml(Comps, *P, !InCase || P->CompType == ctNoLink);
  });
  if (!Comps.HasChildElements()) ModelDataXmlNode.NodeRemove(Comps);

  // A node's own texts: an empty one is stored only where the node stored one before.
  const auto WriteText = [&](const char* Name, const std::string& Text) {
    if (!Text.empty() || ModelDataXmlNode.NodeByName(Name))
      ModelDataXmlNode.WriteString(Name, EncodeXmlLineBreaks(Text));
  };
  WriteText("Notes", ConfCaseNotesMemo);
  WriteCfgCaseLogToXml(ModelDataXmlNode, LogMemoText());
  WriteText("Description", ModelDescriptionEdit);
  ForEachStoredForm(*this, [&](TFieldForm* F, TVyncomp* P, std::string_view Set, bool InOptions) {
    if (P) return;
    TXmlNode Parent = InOptions ? ModelDataXmlNode.NodeFindOrCreate("Options") : ModelDataXmlNode;
    F->WriteToXML(Parent.NodeFindOrCreate(Set));
  });
  if (TXmlNode Options = ModelDataXmlNode.NodeByName("Options"); Options && !Options.HasChildElements())
    ModelDataXmlNode.NodeRemove(Options);
  if (!Loading) ProjectModified = true;
}

void TModelform::WriteVyncompToXml(TVynXmlNode ComponentsNode, TVyncomp& Vyncomp,
                                   bool WriteLocation_and_Size) {
  const std::string ID = Vyncomp.ShortIDstr();
  // The element is found by the rule the reader and RemoveDeletedVyncomponentsFromXml find its
  // component by: an element that neither would take for another component, nor this write
  // rewrote, would stay beside the one written (the component stored twice).
  const bool LineLink = Vyncomp.CompType == ctLineLink;
  TVynXmlNode El = ComponentElement(ComponentsNode, ID, LineLink, Vyncomp.Formclassname);
  if (!El) El = TVynXmlNode(ComponentsNode.NodeNew("TVyncomp"));
  Vyncomp.WriteToXML(El, WriteLocation_and_Size);
  if (!WriteLocation_and_Size) {
    for (std::string_view Name : {"Left", "Top", "RotAngle"}) El.NodeDeleteByName(Name);
    if (Vyncomp.CompType == ctLineLink)
      for (std::string_view Name : {"Width", "Height"}) El.NodeDeleteByName(Name);
  }
  // A renamed component: the copies that child configurations and cases hold of it (by its old
  // name and its class: an element of another class is a component of its own) follow the name.
  const std::string& Old = Vyncomp.SavedXmlIDstr;
  if (!TrimView(Old).empty() && Old != ID)
    RenameComponentBelow(El.CfgRootNode(), Old, LineLink, Vyncomp.Formclassname, ID);
  // The next rename starts from the name now stored.
  Vyncomp.SavedXmlIDstr = ID;
}

void TModelform::RemoveDeletedVyncomponentsFromXml(TVynXmlNode CfgNode) {
  TXmlNode Comps = CfgNode ? CfgNode.NodeByName("Components") : TXmlNode();
  if (!Comps) return;
  for (TXmlNode C : Comps.Elements())
    if (!VyncompFromCfgNode(C)) Comps.NodeRemove(C);
}

// ---- reading ------------------------------------------------------------------------------------

TVyncomp* TModelform::VyncompFromCfgNode(const TXmlNode& VyncompXmlNode) const {
  if (!VyncompXmlNode || VyncompXmlNode.Name() != "TVyncomp") return nullptr;
  TCompType Type;
  if (!EnumFromName(VyncompXmlNode.AttributeByName("CompType"), Type)) return nullptr;
  // By name and class (compnames.h): a line link only as a line link, a line link stored without
  // a name as none (it is named as it is read), and a component only as one of its class.
  const bool LineLink = Type == ctLineLink;
  if (TrimView(VyncompXmlNode.AttributeByName("ID")).empty()) return nullptr;
  for (const auto& P : FModelBox)
    if ((P->CompType == ctLineLink) == LineLink && (LineLink || P->Compform()) &&
        IsElementOfComponent(VyncompXmlNode, P->ShortIDstr(), LineLink, P->Formclassname))
      return P.get();
  return nullptr;
}

const TVyncomp* TModelform::GetVyncompFromCompLib(std::string_view AFormClassName) {
  return ComponentPalette().FindPanel(AFormClassName);
}

TVynXmlNode TModelform::VyncomponentXmlNode(const TXmlNode& CfgNode,
                                            const TVyncomp& Vyncomp) const {
  const TXmlNode Comps = CfgNode ? CfgNode.NodeByName("Components") : TXmlNode();
  return ComponentElement(Comps, Vyncomp.ShortIDstr(), Vyncomp.CompType == ctLineLink,
                          Vyncomp.Formclassname);
}

bool TModelform::ReadFldFormFromXML(TXmlNode ActiveNode, TFieldForm& AFldForm,
                                    std::string_view NodeName, bool Warn) {
  const TXmlNode Node = ActiveNode ? ActiveNode.NodeByName(NodeName) : TXmlNode();
  if (!Node) return false;
  if (!AFldForm.ReadFromXML(Node, Warn))
    throw EProjectError("The data of " + AFldForm.IDstr() + " cannot be read.\r\n(at " +
                        PathOf(Node) + ")");
  if (AFldForm.VersionUpdated) VersionUpdated = true;
  return true;
}

bool TModelform::ReadConfigurationFromXml(TVynXmlNode ConfigNode, bool ReadingFromParentNode,
                                          bool& Aborted, TProgressBox* ProgressBox,
                                          TCfgReadComponentSet CfgReadCompsSet,
                                          const std::string& AReadCompID) {
  Aborted = false;
  VersionUpdated = false;
  LastLoadedXmlNode = ConfigNode;
  const TNumGrid::TEveryRowStored EveryRow(GetXmlNodeType(ConfigNode) == ctCfgRefModel);
  const TNumGrid::TRowsAbove RowsAbove([](const TXmlNode& Table, const std::string& Row) {
    return TXmlNode(TVynXmlNode(Table).AncestorSubNode("/Rows/" + Row));
  });
  const bool All = CfgReadCompsSet == 0 && TrimView(AReadCompID).empty();
  const auto InSet = [&](TCfgReadComponent Part) {
    return All || (CfgReadCompsSet & CfgReadSet(Part)) != 0;
  };
  const bool Warn = WarnUpgrade();
  const auto Cancelled = [&](double Step) {
    return ProgressBox && ProgressBox->AddProgress_or_Exit(Step);
  };
  TXmlNode Reading;  // the component being read, for the message of a failure
  try {
    if (!ConfigNode) throw EProjectError("No project node to read.");
    if (std::string Problem = CheckCfgNodeContent(ConfigNode); !Problem.empty())
      throw EProjectError(Problem);

    int ComponentCount = 0;
    if (!ReadingFromParentNode) {
      if (InSet(crcNotes)) ConfCaseNotesMemo = DecodeXmlLineBreaks(ConfigNode.ReadString("Notes"));
      if (InSet(crcLog)) SetLogMemoText(DecodeXmlLineBreaks(ConfigNode.ReadString("Log")));
      if (InSet(crcDescription))
        ModelDescriptionEdit = DecodeXmlLineBreaks(ConfigNode.ReadString("Description"));
      ComponentCount = static_cast<int>(
          std::clamp(ConfigNode.ValueFromNodeAsFloatDef("NrOfModelComponents", 0), 0.0, 1e6));
    }
    if (InSet(crcAmbConditions))
      if (TFieldForm* F = CfgReadComponentForm(crcAmbConditions))
        ReadFldFormFromXML(ConfigNode, *F, "AmbConditions", Warn);
    // The lock belongs to the node that stores it: a child of a locked node is not locked.
    if (!ReadingFromParentNode && InSet(crcGenOptions))
      if (GenOptions) GenOptions->ReadOnlyCheckFld->SetChecked(false);

    if (const TXmlNode Options = ConfigNode.NodeByName("Options")) {
      for (TCfgReadComponent Part : CfgOptionSets) {
        if (InSet(Part))
          if (TFieldForm* F = CfgReadComponentForm(Part))
            ReadFldFormFromXML(Options, *F, ElementName(Part), Warn);
        // The progress moves on after the general, the thermodynamic and the output options.
        if ((Part == crcGenOptions || Part == crcThermoDynOptions || Part == crcOutpOptions) &&
            Cancelled(5)) {
          Aborted = true;
          return false;
        }
      }
    }

    const TXmlNode Comps = ConfigNode.NodeByName("Components");
    const bool ReadComponents = CfgReadCompsSet == 0 && Comps && Comps.HasChildElements();
    std::vector<std::string> NotLoaded;
    if (ReadComponents) {
      const bool OneComp = !TrimView(AReadCompID).empty();
      const bool InRefModel = GetXmlNodeType(ConfigNode) == ctCfgRefModel;
      for (TXmlNode El : Comps.NodesByName("TVyncomp")) {
        // The name as stored (compnames.h), as the component is found and named by it.
        const std::string ID = ComponentName(El.AttributeByName("ID"));
        if (OneComp && !XmlSameName(TrimView(ID), TrimView(AReadCompID))) continue;
        Reading = El;
        TCompType Type = ctModelComp;
        EnumFromName(El.AttributeByName("CompType"), Type);
        const int Left = StoredInt(El, "Left"), Top = StoredInt(El, "Top");
        const int RotAngle = StoredInt(El, "RotAngle");

        TVyncomp* Panel = VyncompFromCfgNode(El);
        std::unique_ptr<TVyncomp> Created;
        if (Panel) {
          if (InRefModel) Panel->Deleted = false;
          if (El.HasAttribute("Deleted")) Panel->Deleted = XmlTextToBool(El.AttributeByName("Deleted"));
          Panel->Visible = !Panel->Deleted;
          if (TVyncompform* F = Panel->Compform()) {
            ReadFldFormFromXML(El, *F, "CompForm", Warn);
            // The element's ID names the component, as for one created here: a name its form
            // stores otherwise (a hand-edited file) would save it as another component.
            if (!TrimView(ID).empty() && F->CompNameText() != ID) F->SetCompNameText(ID);
          }
          ReadStationNumbers(*Panel, El);
        } else if (Type == ctLineLink) {
          Created = CloneComponent(ComponentPalette().LineLinkPanel(), true);
          Created->SetOwner(this);
          Created->SetName(ID);
          if (TrimView(ID).empty()) AssignUniqueLineLinkName(*Created);
        } else {
          const std::string Class = El.AttributeByName("FormClassName");
          // A component of another class holding the name: the element is not of it, and cannot
          // be made a component beside it (the project's names are mended as it is opened).
          if (const TVyncompform* Other = FindVyncompform(ID))
            Refuse(ConfigNode,
                   "Component \"" + ID + "\" (" + Class + ") is named as " +
                       Other->Owner()->UserIDstr() + " (" + Other->Owner()->Formclassname +
                       "), a component of another class: its values are read into neither.",
                   El);
          const TVyncomp* Template = GetVyncompFromCompLib(Class);
          if (Template) {
            Created = CloneComponent(*Template, true);
            Created->SetOwner(this);
            if (!Created->CompformCreate()) Created.reset();
          }
          if (!Created) {
            // Asked only when somebody can answer: an unattended load never deletes data.
            if (!Unattended() &&
                MessageDlg("Cannot load component " + ID + " of class " + Class +
                               "\r\ncomponent class unknown, may belong to Vyn component\r\n"
                               "library that is not available or not loaded.\r\nDelete "
                               "component from configuration (Y/N)?",
                           TMsgDlgType::mtError, mbYes | mbNo | mbHelp, 0) == mrYes) {
              El.Delete();
            } else {
              NotLoaded.push_back(ID + " (class " + Class + ")");
            }
            continue;
          }
          if (El.HasAttribute("Deleted"))
            Created->Deleted = XmlTextToBool(El.AttributeByName("Deleted"));
          ReadFldFormFromXML(El, *Created->Compform(), "CompForm", Warn);
          Created->Compform()->SetCompNameText(ID);
          ReadStationNumbers(*Created, El);
        }

        if (!OneComp || Created) {
          TVyncomp& P = Created ? *Created : *Panel;
          P.CompType = Type;
          if (Left != NotStored) P.Left = Left;
          if (Top != NotStored) P.Top = Top;
          P.Visible = !P.Deleted;
          if (P.Deleted) P.Left = P.Top = -100;
          if (RotAngle != NotStored) P.SetRotAngle(RotAngle);
          if (const int W = StoredInt(El, "Width"); W != NotStored) P.Width = W;
          if (const int H = StoredInt(El, "Height"); H != NotStored) P.Height = H;
          P.Wold = P.Width;
          P.Hold = P.Height;
          P.SavedXmlIDstr = ID;
          if (P.CompType == ctLineLink) {
            // The connection points sit at the ends of the line.
            bool First = true;
            for (const auto& L : P.Links()) {
              if (First) {
                L->Left = L->Top = 0;
              } else if (P.Width < P.Height) {
                L->Left = 0;
                L->Top = P.Height - L->Height;
              } else {
                L->Left = P.Width - L->Width;
                L->Top = 0;
              }
              First = false;
            }
          }
          P.Modelcopy = true;
          TVyncomp* Placed = &P;
          if (Created) Placed = &AddComponent(std::move(Created));
          if (IsModelType(Placed->CompType) && Placed->Compform()) {
            if (!Placed->CompLab()) {
              Placed->CreateCompLab();
              Placed->CreateStationLabs();
            }
            Placed->Compform()->AfterLoad();
          }
        }
        if (ComponentCount > 0 && Cancelled(90.0 / ComponentCount)) {
          Aborted = true;
          RestackByCalcNr(*this);
          if (!ReadingFromParentNode) TryAlllinks();
          return false;
        }
      }
      Reading = TXmlNode();
      RestackByCalcNr(*this);
      if (!ReadingFromParentNode) TryAlllinks();
    }
    if (!NotLoaded.empty()) {
      std::string List;
      for (const std::string& S : NotLoaded) List += "\r\n" + S;
      Refuse(ConfigNode, "Components that could not be loaded:" + List, ConfigNode);
    }
    Cancelled(5);  // too late to stop here

    if (!ReadingFromParentNode) {
      for (const auto& P : FModelBox)
        if (auto* F = dynamic_cast<TVynmodelcompform*>(P->Compform())) F->AfterModelLoad();
      if (FlightConditionsForm) FlightConditionsForm->AfterModelLoad();
      // The power setting choice is one of the components just read.
      if (OutpOptions) OutpOptions->FillPowerSettingList();
      CheckCaseConfig();
    }
    if (VersionUpdated) SetChangeStatus(true, ctVersion);
    return true;
  } catch (const EProjectError& E) {
    LastLoadError = E.what();
    return false;
  } catch (const EXmlError& E) {
    LastLoadError = "Cannot read " + NodeTitle(ConfigNode) + ":\r\n" + E.what();
    return false;
  } catch (const std::exception& E) {
    // Whatever a component's data made of its form: the node is not loaded, and the message says
    // where.
    LastLoadError = "Cannot read " + NodeTitle(ConfigNode) + ":\r\n" +
                    (Reading ? "component " + Reading.AttributeByName("ID") + ": " : std::string()) +
                    E.what();
    return false;
  }
}

}  // namespace vyn
