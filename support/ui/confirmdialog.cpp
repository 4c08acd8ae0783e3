/*
 * Asks a yes/no question in a modal dialog that also carries one check box. Execute builds a fresh
 * form on the stack, fills in the texts, centres it on the primary screen, and returns the button
 * code together with the state of the box.
 */
#include "support/ui/confirmdialog.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "support/messages.h"

namespace vyn {

TConfirmOptionAndSetForm::TConfirmOptionAndSetForm(QWidget* Parent) : QDialog(Parent) {
  setWindowTitle(QStringLiteral("Confirm"));
  QuestionLabel = new QLabel(this);
  QuestionLabel->setWordWrap(true);
  SetOptionCheckBox = new QCheckBox(this);
  YesBtn = new QPushButton(QStringLiteral("&Yes"), this);
  NoBtn = new QPushButton(QStringLiteral("&No"), this);
  // Enter answers No unless the focus is moved to another button.
  NoBtn->setDefault(true);
  connect(YesBtn, &QPushButton::clicked, this, [this] { done(mrYes); });
  connect(NoBtn, &QPushButton::clicked, this, [this] { done(mrNo); });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(YesBtn);
  buttons->addWidget(NoBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(QuestionLabel);
  layout->addWidget(SetOptionCheckBox);
  layout->addLayout(buttons);
  setMinimumWidth(360);
}

int TQtConfirmOptionDialog::Execute(const std::string& Caption, const std::string& Question,
                                    const std::string& CheckBoxText, bool& Checked) {
  TConfirmOptionAndSetForm form;
  form.setWindowTitle(QString::fromStdString(Caption));
  form.QuestionLabel->setText(QString::fromStdString(Question));
  form.SetOptionCheckBox->setText(QString::fromStdString(CheckBoxText));
  // The size depends on the texts, so this must follow them and precede the centring, which uses
  // the frame's size.
  form.adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect r = form.frameGeometry();
    r.moveCenter(screen->availableGeometry().center());
    form.move(r.topLeft());
  }
  const int result = form.exec();  // closing the window gives 0 (rejected): not Yes
  // Set whatever the answer was, so callers should look at the result before acting on it.
  Checked = form.SetOptionCheckBox->isChecked();
  return result == QDialog::Rejected ? mrCancel : result;
}

}  // namespace vyn
