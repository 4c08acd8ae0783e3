// The user identification: name and ID for logs, reports and conversion notes, confirmed in a
// small dialog at start-up when the environment options ask for it.
#pragma once

#include <string>

#include "numfields/fieldform.h"
#include "numfields/simplefields.h"

namespace vyn {

class TEnvOptionsForm;
class TJzRegistry;

class TUserIDdlgform : public TFieldForm {
 public:
  TUserIDdlgform();
  std::string ClassName() const override { return "TUserIDdlgform"; }
  TLabel* InfoLabel;
  TStringFld *UserNamemaskEdit, *UserIDmaskEdit;
};

// Asks the user to confirm or change name and ID until both are non-blank; stores them in Reg
// ("UserName", "UserID") and in the environment options. False when the user cancelled. When
// nobody can be asked (an unattended message service) a blank entry counts as cancelled.
bool GetUserID(TEnvOptionsForm& Options, TJzRegistry& Reg);

}  // namespace vyn
