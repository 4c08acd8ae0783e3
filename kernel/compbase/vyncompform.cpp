#include "kernel/compbase/vyncompform.h"

#include "kernel/compbase/vyncomp.h"

namespace vyn {

TVyncompform::TVyncompform(TVyncomp* AOwner) : FOwner(AOwner) {}

TVyncompform::~TVyncompform() = default;

std::string TVyncompform::IDstr() const {
  return "Nr. " + std::to_string(FNr) + " Component: " + FCompName;
}

void TVyncompform::WriteToXML(TXmlNode CompFormNode) {
  CompFormNode.WriteString("CompName", FCompName);
  CompFormNode.WriteInteger("Nr", FNr);
}

void TVyncompform::ReadFromXML(TXmlNode CompFormNode) {
  FCompName = CompFormNode.ReadString("CompName", FCompName);
  FNr = static_cast<int>(CompFormNode.ReadInteger("Nr", FNr));
}

TVyncompformRegistry& VyncompformRegistry() {
  static TVyncompformRegistry registry = [] {
    TVyncompformRegistry r;
    r.RegisterClass<TVyncompform>("TVyncompform");
    return r;
  }();
  return registry;
}

}  // namespace vyn
