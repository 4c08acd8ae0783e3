// The base form of every model component.
//
// A component form is created by its panel (TVyncomp::CompformCreate), which owns it; the form
// reaches its neighbours through the panel's links.
#pragma once

#include <memory>
#include <string>

#include "support/classregistry.h"
#include "support/xmlnode.h"

namespace vyn {

class TVyncomp;

class TVyncompform {
 public:
  explicit TVyncompform(TVyncomp* AOwner);
  virtual ~TVyncompform();
  TVyncompform(const TVyncompform&) = delete;
  TVyncompform& operator=(const TVyncompform&) = delete;

  virtual std::string ClassName() const { return "TVyncompform"; }
  // The panel owning the form; null for a form made without one.
  TVyncomp* Owner() const { return FOwner; }

  // The component's name (the CompName field).
  const std::string& CompNameText() const { return FCompName; }
  void SetCompNameText(std::string Value) { FCompName = std::move(Value); }
  // The calculation number (the Nr field), rounded.
  int CalcNr() const { return FNr; }
  void SetCalcNr(int Value) { FNr = Value; }

  // "Nr. " + calculation number + " Component: " + name.
  virtual std::string IDstr() const;

  // The form's fields and own data inside its "CompForm" element.
  virtual void WriteToXML(TXmlNode CompFormNode);
  virtual void ReadFromXML(TXmlNode CompFormNode);

 private:
  TVyncomp* FOwner;
  std::string FCompName;
  int FNr = 0;
};

// Component form classes by name: panels create their forms from the class name a model stores.
// Look-up ignores case; the registered spelling is the one written.
using TVyncompformRegistry = TClassRegistry<TVyncompform, TVyncomp*>;
// The program-wide registry; holds TVyncompform itself on first use.
TVyncompformRegistry& VyncompformRegistry();

}  // namespace vyn
