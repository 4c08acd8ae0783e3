#include "model/project/compnames.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "kernel/thermo/vyntypes.h"
#include "model/modelform.h"
#include "model/project/cfgwalk.h"
#include "model/project/complib.h"
#include "support/strutils.h"

namespace vyn {

std::string ComponentName(std::string_view Typed) { return Trim(Typed); }

std::string ComponentNameKey(std::string_view Name, bool LineLink) {
  const std::string_view Stored = TrimView(Name);
  return LineLink ? "L" + std::string(Stored) : "C" + UpperCase(Stored);
}

std::string FreeComponentName(const std::string& Base,
                              const std::function<bool(const std::string&)>& Taken) {
  if (!Taken(Base)) return Base;
  for (int n = 1; n <= 9999; ++n)
    if (std::string Candidate = Base + std::to_string(n); !Taken(Candidate)) return Candidate;
  return {};
}

std::string ComponentNameOfClass(std::string_view FormClassName) {
  if (std::string Name = ComponentName(PaletteComponentName(FormClassName)); !Name.empty())
    return Name;
  std::string_view Class = TrimView(FormClassName);
  if (Class.size() > 1 && (Class[0] == 'T' || Class[0] == 't')) Class.remove_prefix(1);
  return Class.empty() ? std::string("Component") : std::string(Class);
}

namespace {

bool IsLineLinkElement(const TXmlNode& El) {
  TCompType Type = ctModelComp;
  return EnumFromName(El.AttributeByName("CompType"), Type) && Type == ctLineLink;
}

std::string ElementClass(const TXmlNode& El) { return Trim(El.AttributeByName("FormClassName")); }

// Two classes that may be one component's: equal letter case aside, or one of them not named (an
// element that does not name its class is taken by its name alone).
bool SameClass(std::string_view A, std::string_view B) {
  return A.empty() || B.empty() || SameText(A, B);
}

std::string ClassText(bool LineLink, const std::string& Class) {
  return LineLink ? std::string("line link") : Class;
}

// The element takes Name, and so does the name its form stores, where it stores one.
void StoreName(TXmlNode El, const std::string& Name) {
  El.SetAttribute("ID", Name);
  const TXmlNode Form = El.NodeByName("CompForm");
  if (!Form) return;
  for (const TXmlNode& F : Form.NodesByName("INumFld"))
    if (F.AttributeByName("ID") == "CompName") {
      if (TXmlNode V = F.NodeByName("Value")) V.SetValue(Name);
      return;
    }
}

std::string NodeTitle(const TXmlNode& Node) {
  std::string S = CfgTypeName(TModelform::GetXmlNodeType(Node));
  if (Node.HasAttribute("ID")) S += " \"" + Node.AttributeByName("ID") + "\"";
  return S;
}

}  // namespace

bool IsElementOfComponent(const TXmlNode& El, std::string_view Name, bool LineLink,
                          std::string_view FormClassName) {
  return El && IsLineLinkElement(El) == LineLink &&
         ComponentNameKey(El.AttributeByName("ID"), LineLink) == ComponentNameKey(Name, LineLink) &&
         (LineLink || SameClass(ElementClass(El), TrimView(FormClassName)));
}

TXmlNode ComponentElement(const TXmlNode& Components, std::string_view Name, bool LineLink,
                          std::string_view FormClassName) {
  if (!Components) return {};
  for (const TXmlNode& El : Components.NodesByName("TVyncomp"))
    if (IsElementOfComponent(El, Name, LineLink, FormClassName)) return El;
  return {};
}

void RenameComponentBelow(const TXmlNode& CfgNode, std::string_view Old, bool LineLink,
                          std::string_view FormClassName, const std::string& New) {
  if (!CfgNode) return;
  ForEachCfgNodeBelow(CfgNode, [&](const TVynXmlNode& Node) {
    if (const TXmlNode El =
            ComponentElement(Node.NodeByName("Components"), Old, LineLink, FormClassName))
      StoreName(El, New);
    return true;
  });
}

// ---- the rule, asked by the writers of a name --------------------------------------------------

std::optional<TNameHolder> ComponentNameHolder(const TModelform& M, const TVyncomp& Self,
                                               std::string_view Name) {
  const bool LineLink = Self.CompType == ctLineLink;
  const std::string Key = ComponentNameKey(Name, LineLink);
  for (const auto& P : M.ModelBox()) {
    if (P.get() == &Self || (P->CompType == ctLineLink) != LineLink) continue;
    if (!LineLink && !P->Compform()) continue;
    if (ComponentNameKey(P->ShortIDstr(), LineLink) == Key)
      return TNameHolder{{}, P->ShortIDstr(), ClassText(LineLink, P->Formclassname)};
  }
  // What the project stores where the model's node meets it: the node, the nodes above it (their
  // components are the model's, but a name stays theirs until the rename is saved) and below it.
  const TVynXmlNode Node = M.GetFocusedXmlNode();
  if (!Node || !Node.IsCfgNode()) return std::nullopt;
  const std::string& Own = Self.SavedXmlIDstr;
  std::optional<TNameHolder> Held;
  const auto Holds = [&](const TXmlNode& N) {
    for (const TXmlNode& El : N.NodeByName("Components").NodesByName("TVyncomp")) {
      if (IsLineLinkElement(El) != LineLink ||
          ComponentNameKey(El.AttributeByName("ID"), LineLink) != Key)
        continue;
      if (!TrimView(Own).empty() && IsElementOfComponent(El, Own, LineLink, Self.Formclassname))
        continue;  // Self's own, stored under its name
      Held = TNameHolder{NodeTitle(N), El.AttributeByName("ID"),
                         ClassText(LineLink, ElementClass(El))};
      return true;
    }
    return false;
  };
  for (TXmlNode N = Node; N && TVynXmlNode(N).IsCfgNode(); N = N.Parent())
    if (Holds(N)) return Held;
  ForEachCfgNodeBelow(Node, [&](const TVynXmlNode& N) { return !Holds(N); });
  return Held;
}

std::string NameHolderText(const TNameHolder& H) {
  return (H.Node.empty() ? std::string("The model") : H.Node) + " holds \"" + H.Name + "\" (" +
         H.Class + ")";
}

namespace {

// A component as the namer meets it: named where its node stores it first.
struct TNamed {
  std::string Stored;  // the name as its element stores it
  bool LineLink;
  std::string Class;
  std::string Name;  // the name it holds
  std::string Node;  // where it is stored first
};

// Names the components of the configuration nodes of a document, node by node from the
// reference model down; with Apply false it only finds what it would change.
class TNamer {
 public:
  TNamer(const TXmlNode& Root, bool Apply) : FApply(Apply) {
    // A new name is one that no component of the document holds, in whatever node: a component a
    // node adds takes its name, and an element of the same name below would be read into it.
    std::vector<TXmlNode> Pending{Root};
    while (!Pending.empty()) {
      const TXmlNode N = Pending.back();
      Pending.pop_back();
      for (const TXmlNode& C : N.Elements()) {
        if (C.Name() == "TVyncomp") FHeld.insert(ComponentNameKey(C.AttributeByName("ID"), false));
        Pending.push_back(C);
      }
    }
  }

  // Names the components of Node; Above holds the components of the nodes above it, and takes
  // Node's own for the nodes below.
  void NameNode(const TXmlNode& Node, std::vector<TNamed>& Above) {
    TXmlNode Comps = Node.NodeByName("Components");
    if (!Comps) return;
    const std::string Title = NodeTitle(Node);
    struct TEl {
      TXmlNode El;
      TNamed C;
      bool Own = true;     // a component of the node's own, not of a node above
      bool Named = false;  // its name decided
      std::string Why;     // why it is named anew
    };
    std::vector<TEl> Els;
    const std::size_t AboveCount = Above.size();
    for (const TXmlNode& El : Comps.NodesByName("TVyncomp")) {
      TEl E{El,
            {El.AttributeByName("ID"), IsLineLinkElement(El), ElementClass(El), {}, Title},
            true,
            false,
            {}};
      // The component of a node above that the element was saved for: the one of its class and
      // name; of several, the one whose name it stores exactly, and the one of its class exactly.
      std::vector<std::size_t> Of;
      for (std::size_t i = 0; i < AboveCount; ++i)
        if (const TNamed& A = Above[i];
            A.LineLink == E.C.LineLink && SameClass(A.Class, E.C.Class) &&
            ComponentNameKey(A.Stored, A.LineLink) == ComponentNameKey(E.C.Stored, E.C.LineLink))
          Of.push_back(i);
      Narrow(Of, [&](std::size_t i) { return Above[i].Stored == E.C.Stored; });
      Narrow(Of, [&](std::size_t i) { return SameText(Above[i].Class, E.C.Class); });
      if (Of.size() > 1) {
        // Read into either, they would change the wrong component.
        Find(Title + ": the values of \"" + E.C.Stored + "\" (" +
                 ClassText(E.C.LineLink, E.C.Class) + ")",
             "Component \"" + E.C.Stored + "\" of " + Title +
                 " stores values of one of two components above it of that name and class.",
             false);
        if (FApply) Comps.NodeRemove(El);
        continue;
      }
      if (Of.size() == 1) {
        E.Own = false;
        E.C.Name = Above[Of.front()].Name;
      } else {
        E.C.Name = ComponentName(E.C.Stored);
      }
      Els.push_back(std::move(E));
    }

    // A name a component above holds is not for one of this node's own; of the node's own, the
    // one stored by the rule keeps a name before one stored otherwise, then the first.
    std::set<std::string> Taken;
    std::map<std::string, const TNamed*> HeldAbove;
    for (std::size_t i = 0; i < AboveCount; ++i) {
      Taken.insert(ComponentNameKey(Above[i].Name, Above[i].LineLink));
      HeldAbove.emplace(ComponentNameKey(Above[i].Name, Above[i].LineLink), &Above[i]);
    }
    for (int Pass = 0; Pass < 2; ++Pass)
      for (TEl& E : Els) {
        TNamed& C = E.C;
        const bool ByTheRule = !C.Name.empty() && C.Name == C.Stored;
        if (!E.Own || E.Named || (Pass == 0 && !ByTheRule)) continue;
        E.Named = true;
        const std::string Key = ComponentNameKey(C.Name, C.LineLink);
        if (!C.Name.empty() && Taken.insert(Key).second) continue;
        if (C.Name.empty())
          E.Why = C.LineLink ? " is stored without a name" : " has no name";
        else if (const auto It = HeldAbove.find(Key); It != HeldAbove.end())
          E.Why = " has the name " + It->second->Node + " holds for \"" + It->second->Name +
                  "\" (" + ClassText(It->second->LineLink, It->second->Class) + ")";
        else
          E.Why = " has the name of another component of its node";
        const std::string Base = !C.Name.empty() ? C.Name
                                 : C.LineLink    ? std::string("LineLink")
                                                 : ComponentNameOfClass(C.Class);
        const std::string New = FreeComponentName(Base, [&](const std::string& Candidate) {
          return Held(Candidate) || (C.LineLink && Candidate == "LineLink");
        });
        if (New.empty()) continue;  // none free: the reader refuses the node, naming it
        FHeld.insert(ComponentNameKey(New, false));
        Taken.insert(ComponentNameKey(New, C.LineLink));
        C.Name = New;
      }

    for (TEl& E : Els) {
      TNamed& C = E.C;
      if (!C.Name.empty() && C.Name != C.Stored) {
        if (FApply) StoreName(E.El, C.Name);
        if (E.Own) {
          if (E.Why.empty()) E.Why = " is stored with blanks around its name";
          Find(Title + ": \"" + C.Stored + "\" (" + ClassText(C.LineLink, C.Class) + ") is now \"" +
                   C.Name + "\"",
               "Component \"" + C.Stored + "\" (" + ClassText(C.LineLink, C.Class) + ") of " +
                   Title + E.Why + ".",
               true);
        }
      }
      if (E.Own) Above.push_back(std::move(C));
    }
  }

  const std::string& Renamed() const { return FRenamed; }
  const std::string& Unplaced() const { return FUnplaced; }
  // Why the document does not read as it stands (the first of what the namer changes); empty
  // when it does.
  const std::string& Problem() const { return FProblem; }

 private:
  bool Held(const std::string& Candidate) const {
    return FHeld.count(ComponentNameKey(Candidate, false)) > 0;
  }
  // Keeps of Of those Pred holds for, where it holds for any.
  template <class TPred>
  static void Narrow(std::vector<std::size_t>& Of, TPred Pred) {
    std::vector<std::size_t> Kept;
    for (std::size_t i : Of)
      if (Pred(i)) Kept.push_back(i);
    if (!Kept.empty()) Of = std::move(Kept);
  }
  void Find(const std::string& Line, const std::string& Problem, bool Renamed) {
    (Renamed ? FRenamed : FUnplaced) += "\r\n" + Line;
    if (FProblem.empty()) FProblem = Problem;
  }

  bool FApply;
  std::set<std::string> FHeld;
  std::string FRenamed, FUnplaced, FProblem;
};

// Runs the namer over the configuration nodes below Root, each before the nodes below it, each
// with the components of the nodes above it.
void NameNodes(const TXmlNode& Root, TNamer& Namer) {
  struct TLevel {
    TXmlNode Node;
    std::vector<TNamed> Above;
  };
  std::vector<TLevel> Pending{{Root, {}}};
  while (!Pending.empty()) {
    TLevel L = std::move(Pending.back());
    Pending.pop_back();
    std::vector<TLevel> Below;
    for (const TXmlNode& C : L.Node.Elements()) {
      if (!TVynXmlNode(C).IsCfgNode()) continue;
      std::vector<TNamed> Above = L.Above;
      Namer.NameNode(C, Above);
      Below.push_back({C, std::move(Above)});
    }
    for (auto It = Below.rbegin(); It != Below.rend(); ++It) Pending.push_back(std::move(*It));
  }
}

}  // namespace

std::string ModelComponentNamesProblem(const TModelform& Model) {
  std::map<std::string, const TVyncomp*> Named;
  for (const auto& P : Model.ModelBox()) {
    const bool LineLink = P->CompType == ctLineLink;
    // A panel of a class that makes no form is no component the reader could read back, named or
    // not: the project's check refuses the file it would be saved in.
    if (!LineLink && !P->Compform()) continue;
    const std::string Name = P->ShortIDstr();
    if (Name != ComponentName(Name) || (Name.empty() && !LineLink))
      return P->UserIDstr() + (Name.empty() ? " has no name." : " has blanks around its name.");
    if (Name.empty()) continue;  // a line link: named as it is read
    const auto [It, New] = Named.emplace(ComponentNameKey(Name, LineLink), P.get());
    if (!New) return It->second->UserIDstr() + " and " + P->UserIDstr() + " share one name.";
  }
  // A name a node above or below holds for a component of its own.
  for (const auto& [Key, P] : Named)
    if (const auto H = ComponentNameHolder(Model, *P, P->ShortIDstr()))
      return P->UserIDstr() + " is named as another component: " + NameHolderText(*H) + ".";
  return {};
}

std::string ProjectWriteProblem(const TXmlNode& Root) {
  if (std::string Problem = TModelform::CheckProjectDocument(Root); !Problem.empty()) return Problem;
  TNamer Namer(Root, false);
  NameNodes(Root, Namer);
  return Namer.Problem();
}

std::string NameComponentsByTheRule(const TXmlNode& Root) {
  if (!Root) return {};
  TNamer Namer(Root, true);
  NameNodes(Root, Namer);
  std::string Text;
  if (!Namer.Renamed().empty())
    Text =
        "These components are named anew: a component's name is stored without blanks around "
        "it, and no component holds a name (letter case aside) that another one holds in its "
        "node, a node above it or a node below it. Save the project to keep the new names." +
        Namer.Renamed();
  if (!Namer.Unplaced().empty())
    Text += std::string(Text.empty() ? "" : "\r\n\r\n") +
            "These values are left out: a configuration or case stores them for a component of a "
            "node above it of that name and class, and two components there are named and made "
            "so. Save the project to drop them from the file." +
            Namer.Unplaced();
  return Text;
}

}  // namespace vyn
