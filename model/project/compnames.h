// A component's name as a project stores it: the one rule that the component window's OK, the
// project reader, the project save and the reader of model files of older versions take it by.
//
// A name is stored without the blanks (and control characters) around it, as the reader reads
// it. Every component other than a line link has a name (a line link stored without one is named
// as it is read). Within one node two components are one and the same when their names are equal,
// letter case aside; line links only when exactly equal. The elements of a configuration or case
// find the component they store a difference of by that name, so two components of one name in a
// node cannot be told apart: the reader refuses such a node.
//
// Earlier versions could save a name with blanks around it, a blank one and two components of one
// name (their window's OK compared names as typed). Such a project is mended as it is opened:
// each of those components gets a name of its own, and the elements of the configurations and
// cases below follow the component they were saved for.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "support/xmlnode.h"

namespace vyn {

// The name as stored: Typed without what surrounds it.
std::string ComponentName(std::string_view Typed);
// What the names of one node's components are compared by (of a line link: LineLink).
std::string ComponentNameKey(std::string_view Name, bool LineLink);
// Base itself, or else Base with 1, 2, ... 9999 appended, the first that Taken does not hold, as
// the program names a component new on the panel; empty when none is free.
std::string FreeComponentName(const std::string& Base,
                              const std::function<bool(const std::string&)>& Taken);
// The name a component of that form class takes when it has none: the name a new one of the class
// takes (PaletteComponentName), or the class name without its leading "T" when the class makes
// no form of a name.
std::string ComponentNameOfClass(std::string_view FormClassName);
// The "TVyncomp" element of a node's "Components" element that stores the component of that name
// (a line link: LineLink), by the rule; null when none does.
TXmlNode ComponentElement(const TXmlNode& Components, std::string_view Name, bool LineLink);

// Why the project reader would not take the components stored below Root (a project document's
// root element) as they are stored: the first name with blanks around it, with its node; empty
// when there is none. (A blank name and two components of one name in a node are the reader's
// own refusals, TModelform::CheckProjectDocument.)
std::string StoredComponentNameProblem(const TXmlNode& Root);

class TModelform;

// Why the model's components cannot be written into a node as they are named: a name the rule
// refuses (blank, or with blanks around it) or one two components share, naming them; empty when
// each can be. Written so, one component would be stored over the other, or not read back. (A
// panel of a class that makes no form is left to the project's check, CheckProjectDocument.)
std::string ModelComponentNamesProblem(const TModelform& Model);

// Why no project file may be written of the document whose root element is Root: what the
// project reader would refuse of it (TModelform::CheckProjectDocument) or change in it
// (StoredComponentNameProblem); empty when it reads as it is.
std::string ProjectWriteProblem(const TXmlNode& Root);

// Gives every component stored below Root (a project document's root element) that the rule
// refuses a name of its own: a name with blanks around it is stored without them; a blank name,
// and the name of a second component of a node, become the class's name or the name, with a
// number appended where that is taken anywhere in the document. A component that keeps its stored
// name is the one whose element holds it as the rule stores it, else the first in the node; in a
// configuration or case, first the element of a renamed component of a node above (found by the
// name exactly as that one's element stored it, as the rename of an earlier save left it). The
// elements of the configurations and cases below a renamed component follow it, and the name its
// form stores goes with each element. Nothing else of the document changes. The text names each
// component given a name of its own, one a line ("Reference Model: "Compressor " (TTurbin) is now
// "Compressor1""), after a line saying why; empty when none was.
std::string NameComponentsByTheRule(const TXmlNode& Root);

}  // namespace vyn
