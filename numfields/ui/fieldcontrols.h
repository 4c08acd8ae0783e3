// Widgets for the simple fields, each bound both ways to its core field.
//
// A change in the core (by a handler, a read, a reset, Cancel) shows at once through the field's
// OnViewChange; what the user does is written through the field's own setters, so the field
// raises its events exactly as it does when code changes it. The combo box, the check list and the
// date-time picker raise theirs only for the user: their widgets call Change()/ClickCheck() after
// writing.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <memory>

#include "numfields/simplefields.h"
#include "numfields/ui/viewhook.h"

class QButtonGroup;
class QGridLayout;

namespace vyn {

class TStringFldEdit : public QLineEdit, public IControlView {
  Q_OBJECT
 public:
  explicit TStringFldEdit(TStringFld& Field, QWidget* Parent = nullptr);
  TStringFld& Field() const { return FField; }
  void Refresh() override;

 private:
  TStringFld& FField;
  TViewHook FHook;
};

class TMemoFldEdit : public QPlainTextEdit, public IControlView {
  Q_OBJECT
 public:
  explicit TMemoFldEdit(TMemoFld& Field, QWidget* Parent = nullptr);
  TMemoFld& Field() const { return FField; }
  void Refresh() override;

 private:
  TMemoFld& FField;
  TViewHook FHook;
};

class TCheckFldBox : public QCheckBox, public IControlView {
  Q_OBJECT
 public:
  explicit TCheckFldBox(TCheckFld& Field, QWidget* Parent = nullptr);
  TCheckFld& Field() const { return FField; }
  void Refresh() override;

 protected:
  // The field decides the next state (grayed only with AllowGrayed).
  void nextCheckState() override;

 private:
  TCheckFld& FField;
  TViewHook FHook;
};

class TRadioBtnFldButton : public QRadioButton, public IControlView {
  Q_OBJECT
 public:
  explicit TRadioBtnFldButton(TRadioBtnFld& Field, QWidget* Parent = nullptr);
  TRadioBtnFld& Field() const { return FField; }
  void Refresh() override;

 private:
  TRadioBtnFld& FField;
  TViewHook FHook;
};

// A titled box of radio buttons in Columns columns, one per item.
class TRadioGrpFldBox : public QGroupBox, public IControlView {
  Q_OBJECT
 public:
  explicit TRadioGrpFldBox(TRadioGrpFld& Field, QWidget* Parent = nullptr);
  TRadioGrpFld& Field() const { return FField; }
  void Refresh() override;
  QRadioButton* Button(int Index) const;

 private:
  void Rebuild();
  TRadioGrpFld& FField;
  QButtonGroup* FGroup;
  QGridLayout* FLayout;
  std::vector<std::string> FShownItems;
  int FShownColumns = 0;
  TViewHook FHook;
};

class TCheckListBoxFldList : public QListWidget, public IControlView {
  Q_OBJECT
 public:
  explicit TCheckListBoxFldList(TCheckListBoxFld& Field, QWidget* Parent = nullptr);
  TCheckListBoxFld& Field() const { return FField; }
  void Refresh() override;

 private:
  TCheckListBoxFld& FField;
  TViewHook FHook;
};

class TComboBoxFldCombo : public QComboBox, public IControlView {
  Q_OBJECT
 public:
  explicit TComboBoxFldCombo(TComboBoxFld& Field, QWidget* Parent = nullptr);
  TComboBoxFld& Field() const { return FField; }
  void Refresh() override;

 private:
  TComboBoxFld& FField;
  TViewHook FHook;
};

class TDateTimePickerFldEdit : public QDateTimeEdit, public IControlView {
  Q_OBJECT
 public:
  explicit TDateTimePickerFldEdit(TDateTimePickerFld& Field, QWidget* Parent = nullptr);
  TDateTimePickerFld& Field() const { return FField; }
  void Refresh() override;

 private:
  TDateTimePickerFld& FField;
  TViewHook FHook;
};

// Days since 30 December 1899 (the stored date-time) and back.
QDateTime DateTimeToQt(TDateTime Value);
TDateTime QtToDateTime(const QDateTime& Value);

// The widget for a simple field, or null for a control that is none.
QWidget* CreateSimpleFieldControl(TControlBase& Control, QWidget* Parent);

}  // namespace vyn
