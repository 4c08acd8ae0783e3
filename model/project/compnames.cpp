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

}  // namespace

TXmlNode ComponentElement(const TXmlNode& Components, std::string_view Name, bool LineLink) {
  if (!Components) return {};
  const std::string Key = ComponentNameKey(Name, LineLink);
  for (const TXmlNode& El : Components.NodesByName("TVyncomp"))
    if (ComponentNameKey(El.AttributeByName("ID"), IsLineLinkElement(El)) == Key) return El;
  return {};
}

namespace {

// How an element of a configuration or case names the component of a node above it that it
// stores a difference of, where that one is renamed: by the name exactly as stored, blanks and
// letter case and all, as the rename of an earlier save left it in the elements below. (Letter
// case aside, "compressor" below would be "Compressor"'s as much as a renamed "compressor"'s.)
std::string StoredNameKey(std::string_view Stored, bool LineLink) {
  return (LineLink ? "L" : "C") + std::string(Stored);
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

// Names the components of the configuration nodes of a document, node by node.
class TNamer {
 public:
  explicit TNamer(const TXmlNode& Root) {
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

  // Names the components of Node; Renamed (the stored name of a component of a node above, by
  // StoredNameKey, and its new name) is what the nodes below Node follow.
  void NameNode(const TXmlNode& Node, std::map<std::string, std::string>& Renamed) {
    const TXmlNode Comps = Node.NodeByName("Components");
    if (!Comps) return;
    struct TEl {
      TXmlNode El;
      bool LineLink;
      std::string Stored, Name;
      bool Follows;  // an element of a renamed component of a node above
      bool Kept = false;
    };
    std::vector<TEl> Els;
    for (const TXmlNode& El : Comps.NodesByName("TVyncomp")) {
      TEl E{El, IsLineLinkElement(El), El.AttributeByName("ID"), {}, false};
      const auto It = Renamed.find(StoredNameKey(E.Stored, E.LineLink));
      E.Follows = It != Renamed.end();
      E.Name = E.Follows ? It->second : ComponentName(E.Stored);
      Els.push_back(std::move(E));
    }
    // Those that follow a component above first, then those stored by the rule, then the rest:
    // the first of each that takes a name keeps it.
    std::set<std::string> Claimed;
    std::vector<bool> Decided(Els.size(), false);
    for (int Pass = 0; Pass < 3; ++Pass)
      for (std::size_t i = 0; i < Els.size(); ++i) {
        TEl& E = Els[i];
        if (Decided[i] || (Pass == 0 && !E.Follows) || (Pass == 1 && E.Name != E.Stored)) continue;
        Decided[i] = true;
        if (E.Name.empty() && E.LineLink) continue;  // a line link is named as it is read
        if (!E.Name.empty() && Claimed.insert(ComponentNameKey(E.Name, E.LineLink)).second) {
          E.Kept = E.Name == E.Stored;
          continue;
        }
        const std::string Base =
            E.Name.empty() ? ComponentNameOfClass(E.El.AttributeByName("FormClassName")) : E.Name;
        const std::string New = FreeComponentName(Base, [this](const std::string& Candidate) {
          return FHeld.count(ComponentNameKey(Candidate, false)) > 0;
        });
        if (New.empty()) continue;  // none free: the reader refuses the node, naming it
        FHeld.insert(ComponentNameKey(New, false));
        Claimed.insert(ComponentNameKey(New, E.LineLink));
        E.Name = New;
      }
    // The elements below follow a renamed component by its stored name, unless a component of
    // this node keeps that name: theirs is then that one's.
    std::set<std::string> KeptNames;
    for (const TEl& E : Els)
      if (E.Kept) KeptNames.insert(StoredNameKey(E.Stored, E.LineLink));
    for (TEl& E : Els) {
      if (E.Name == E.Stored || E.Name.empty()) continue;
      StoreName(E.El, E.Name);
      if (const std::string Key = StoredNameKey(E.Stored, E.LineLink); !KeptNames.count(Key))
        Renamed[Key] = E.Name;
      if (E.Follows) continue;  // named where its component is
      const std::string Class =
          E.LineLink ? std::string("line link") : E.El.AttributeByName("FormClassName");
      FSaid += "\r\n" + NodeTitle(Node) + ": \"" + E.Stored + "\" (" + Class + ") is now \"" +
               E.Name + "\"";
    }
  }

  const std::string& Said() const { return FSaid; }

 private:
  std::set<std::string> FHeld;
  std::string FSaid;
};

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
  return {};
}

std::string StoredComponentNameProblem(const TXmlNode& Root) {
  std::string Problem;
  if (!Root) return Problem;
  ForEachCfgNodeBelow(Root, [&](const TVynXmlNode& Node) {
    const TXmlNode Comps = Node.NodeByName("Components");
    if (!Comps) return true;
    for (const TXmlNode& El : Comps.NodesByName("TVyncomp"))
      if (const std::string Stored = El.AttributeByName("ID"); Stored != ComponentName(Stored)) {
        Problem = "Component \"" + Stored + "\" of " + NodeTitle(Node) +
                  " is stored with blanks around its name.";
        return false;
      }
    return true;
  });
  return Problem;
}

std::string ProjectWriteProblem(const TXmlNode& Root) {
  if (std::string Problem = TModelform::CheckProjectDocument(Root); !Problem.empty()) return Problem;
  return StoredComponentNameProblem(Root);
}

std::string NameComponentsByTheRule(const TXmlNode& Root) {
  if (!Root) return {};
  TNamer Namer(Root);
  // Each node before the nodes below it, in the document's order; each with what it follows.
  struct TLevel {
    TXmlNode Node;
    std::map<std::string, std::string> Renamed;
  };
  std::vector<TLevel> Pending{{Root, {}}};
  while (!Pending.empty()) {
    TLevel L = std::move(Pending.back());
    Pending.pop_back();
    std::vector<TLevel> Below;
    for (const TXmlNode& C : L.Node.Elements()) {
      if (!TVynXmlNode(C).IsCfgNode()) continue;
      std::map<std::string, std::string> Renamed = L.Renamed;
      Namer.NameNode(C, Renamed);
      Below.push_back({C, std::move(Renamed)});
    }
    for (auto It = Below.rbegin(); It != Below.rend(); ++It) Pending.push_back(std::move(*It));
  }
  if (Namer.Said().empty()) return {};
  return "These components are named anew: a component's name is stored without blanks around "
         "it, and no two components of a node share one (letter case aside). Save the project to "
         "keep the new names." +
         Namer.Said();
}

}  // namespace vyn
