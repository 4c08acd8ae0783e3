// The "Confirm" question with a check box for not asking again.
#pragma once

#include <QDialog>

#include "support/progress.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace vyn {

class TConfirmOptionAndSetForm : public QDialog {
  Q_OBJECT

 public:
  explicit TConfirmOptionAndSetForm(QWidget* Parent = nullptr);

  QLabel* QuestionLabel;
  QCheckBox* SetOptionCheckBox;
  QPushButton* YesBtn;
  QPushButton* NoBtn;  // the default button
};

// Shows TConfirmOptionAndSetForm modally, centred on the screen.
class TQtConfirmOptionDialog : public IConfirmOptionDialog {
 public:
  int Execute(const std::string& Caption, const std::string& Question,
              const std::string& CheckBoxText, bool& Checked) override;
};

}  // namespace vyn
