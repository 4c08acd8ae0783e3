// A component's name as a project stores it: the one rule that the component window's OK, the
// palette drop and the paste, the project reader, the project save and the reader of model files
// of older versions take it by.
//
// A name is stored without the blanks (and control characters) around it, as the reader reads
// it. Every component other than a line link has a name (a line link stored without one is named
// as it is read). Two components are one and the same when their names are equal, letter case
// aside (line links only when exactly equal, and only as line links), and no component holds a
// name another component holds anywhere it meets it: in its own node, in the nodes above it
// (whose components its node inherits) and in every configuration and case below it.
//
// A configuration or case stores what differs of a component of a node above it in an element of
// the same name and the same form class (a line link: as a line link of that name); an element of
// another class, or of a name no node above holds, is a component of the node's own.
//
// Earlier versions could save a name with blanks around it, a blank one, two components of one
// name in a node, and (their window's OK asking one node) a component named as one a node below
// holds for a component of its own. Such a project is mended as it is opened: each of those
// components gets a name of its own, and the elements of the configurations and cases below
// follow the component they were saved for, by name and class.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "support/xmlnode.h"

namespace vyn {

class TModelform;
class TVyncomp;

// The name as stored: Typed without what surrounds it.
std::string ComponentName(std::string_view Typed);
// What the names of components are compared by (of a line link: LineLink).
std::string ComponentNameKey(std::string_view Name, bool LineLink);
// Base itself, or else Base with 1, 2, ... 9999 appended, the first that Taken does not hold, as
// the program names a component new on the panel; empty when none is free.
std::string FreeComponentName(const std::string& Base,
                              const std::function<bool(const std::string&)>& Taken);
// The name a component of that form class takes when it has none: the name a new one of the class
// takes (PaletteComponentName), or the class name without its leading "T" when the class makes
// no form of a name.
std::string ComponentNameOfClass(std::string_view FormClassName);

// Whether the "TVyncomp" element El stores the component named Name of form class FormClassName
// (a line link: LineLink), by the rule: the same name and the same kind, and, where the element
// names its class, the same class.
bool IsElementOfComponent(const TXmlNode& El, std::string_view Name, bool LineLink,
                          std::string_view FormClassName);
// The "TVyncomp" element of a node's "Components" element that stores that component (see
// IsElementOfComponent); null when none does.
TXmlNode ComponentElement(const TXmlNode& Components, std::string_view Name, bool LineLink,
                          std::string_view FormClassName);
// Gives the elements that the configurations and cases below CfgNode hold of the component named
// Old (of that class, or a line link) the name New: what a rename in CfgNode carries down.
void RenameComponentBelow(const TXmlNode& CfgNode, std::string_view Old, bool LineLink,
                          std::string_view FormClassName, const std::string& New);

// A component that holds a name: where ("Case "SS""; empty for a component of the model shown
// that no node stores yet), the name as it holds it and its form class ("line link" for a line
// link).
struct TNameHolder {
  std::string Node, Name, Class;
};
// The component that holds Name where Self, a component of model M, would meet it: another
// component of the model, or one stored in the node M shows, a node above it or a node below it
// (Self's own elements, by the name it was stored under and its class, aside). None when the name
// is free for Self. Every writer of a name asks this: the window's OK, the palette drop, the
// paste and the line link's naming.
std::optional<TNameHolder> ComponentNameHolder(const TModelform& M, const TVyncomp& Self,
                                               std::string_view Name);
// "Case "SS" holds "API" (TAPIInterfaceCompForm)" / "another component of the model holds it".
std::string NameHolderText(const TNameHolder& H);

// Why the model's components cannot be written into a node as they are named: a name the rule
// refuses (blank, or with blanks around it), one two components share, or one a component of a
// node above or below holds, naming them; empty when each can be. Written so, one component would
// be stored over the other, or read back into another. (A panel of a class that makes no form is
// left to the project's check, CheckProjectDocument.)
std::string ModelComponentNamesProblem(const TModelform& Model);

// Why no project file may be written of the document whose root element is Root: what the
// project reader would refuse of it (TModelform::CheckProjectDocument) or change in it (the
// first name NameComponentsByTheRule would give anew, or values it could not place); empty when
// it reads as it is.
std::string ProjectWriteProblem(const TXmlNode& Root);

// Gives every component stored below Root (a project document's root element) that the rule
// refuses a name of its own, node by node from the reference model down: a name with blanks
// around it is stored without them; a blank name, the name of a second component of a node, and
// the name a component of another class holds in a node above, become the class's name or the
// name, with a number appended where that is taken anywhere in the document (a line link stored
// without a name: the first free "LineLink" + number). A component that keeps its stored name is
// the one of the node above, else the one whose element holds it as the rule stores it, else the
// first in the node. An element of a configuration or case follows the component of a node above
// that it was saved for: the one of its class (a line link: the line link) whose name equals its
// own by the rule, else, of several, exactly; where neither tells them apart its values cannot be
// placed and the element is left out (read into either, they would change the wrong component).
// The name its form stores goes with each element. Nothing else of the document changes. The text
// names each component given a name of its own ("Reference Model: "Compressor " (TTurbin) is now
// "Compressor1""), one a line after a line saying why, and each element left out; empty when
// there is none.
std::string NameComponentsByTheRule(const TXmlNode& Root);

}  // namespace vyn
