// The "Enter Numerical Value" dialog: one numeric field asking for a number within bounds.
#pragma once

#include <string>

#include "numfields/fieldform.h"
#include "numfields/numfld.h"

namespace vyn {

class TNumInpDlgForm : public TFieldForm {
 public:
  TNumInpDlgForm();
  std::string ClassName() const override { return "TNumInpDlgForm"; }
  TNumFld* NumFld1 = nullptr;
};

// Asks for a number between Min and Max. The proposal Value is first brought into the bounds
// (a NaN proposal becomes Min); OK returns true with the number entered in Value, Cancel false
// with the bounded proposal in Value. A non-empty Caption and Prompt replace the dialog's own;
// the Help button is offered only with a help context. The format settings are accepted for the
// callers' sake; the field formats as every numeric field does.
bool NumInputQuery(const std::string& Caption, const std::string& Prompt, int HelpCtx, TNumericType NumericType,
                   int Decimals, double Min, double Max, double& Value, const TFormatSettings& Settings);

}  // namespace vyn
