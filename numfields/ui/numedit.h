// The Qt face of the numeric edit: a line edit showing a core TCustomNumInp (the numeric field
// TNumFld in every form), with its caption and unit labels.
//
// The core keeps value, text, bounds and checks; this widget shows the core's text, filters typed
// keys with the key rules (numfields/editkeys.h), hands every edit back to the core, and tells it
// when the focus comes and goes (leaving the edit takes over the text, and a refused value brings
// the focus back with the text selected). While it has no focus it shows the text in its
// alignment (right-justified by default); while typing, left-justified as every edit does.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include "numfields/editkeys.h"
#include "numfields/numinp.h"
#include "numfields/ui/viewhook.h"

namespace vyn {

class TNumEdit;

// The caption or unit label of a numeric edit. It sits in the edit's parent and follows the edit:
// visible with it (the unit label only with UnitVisible), enabled with it, placed beside it unless
// a layout places both.
class TNumFldLabel : public QLabel {
  Q_OBJECT
 public:
  TNumFldLabel(TNumEdit* Edit, bool UnitLabel, QWidget* Parent);
  TNumEdit* Edit() const { return FEdit; }
  bool IsUnitLabel() const { return FUnitLabel; }

 private:
  QPointer<TNumEdit> FEdit;
  bool FUnitLabel;
};

// Where a label goes beside an edit: above or below aligned by the label's own alignment, left or
// right with Spacing pixels between them and vertically centred on the edit.
QPoint NumLabelPlace(const QRect& Edit, const QSize& Label, TLabelPosition Position, int Spacing,
                     Qt::Alignment LabelAlignment);

// The key rules' view of an edit.
TNumKeySettings NumKeySettingsOf(const TCustomNumInp& Inp);

class TNumEdit : public QLineEdit, public IControlView {
  Q_OBJECT
 public:
  // The labels are created in Parent (the edit's parent); without one they come with the first
  // parent the edit gets from a layout.
  explicit TNumEdit(TCustomNumInp& Inp, QWidget* Parent = nullptr);
  ~TNumEdit() override;

  TCustomNumInp& Inp() const { return FInp; }
  TNumFldLabel* CaptionLabel() const { return FCaptionLabel; }
  TNumFldLabel* UnitLabel() const { return FUnitLabel; }

  // Alignment of the text while the edit has no focus.
  Qt::Alignment NumAlignment() const { return FAlignment; }
  void SetNumAlignment(Qt::Alignment A);
  // Whether the edit places its labels itself (off when a layout places them).
  void SetPlaceLabels(bool B);
  void PlaceLabels();

  // Shows the core's state: text, colours, labels, visibility.
  void Refresh() override;

  // Called when the focus is about to leave the edit, before the edit takes over its text (the
  // form window tells its form where the focus goes, so that a click on Cancel skips the check).
  std::function<void()> OnLeaving;
  // Called on every key typed into the edit (the form window keeps it as the form's active
  // control, so that Enter on the dialog checks the text being typed).
  std::function<void()> OnKey;

 protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  void moveEvent(QMoveEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  bool event(QEvent* Event) override;
  // The context menu's Paste and a drop go where Ctrl+V goes.
  void contextMenuEvent(QContextMenuEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;

 private:
  void KeyPress(QKeyEvent* Event);
  void TypeKey(char Key);
  // Puts Text in at Start in place of Length characters, as the core's paste rules say (every
  // route of text into the field but typing comes here).
  void Paste(const QString& Text, int Start, int Length);
  void PasteClipboard();
  void SetCoreText(const std::string& Text);
  void UpdateLabels();

  TCustomNumInp& FInp;
  TViewHook FHook;
  QPointer<TNumFldLabel> FCaptionLabel;
  QPointer<TNumFldLabel> FUnitLabel;
  Qt::Alignment FAlignment = Qt::AlignRight | Qt::AlignVCenter;
  bool FPlaceLabels = true;
  // The edit in progress: from the focus coming in until the field takes the text on leaving.
  // Escape brings back the text it began with.
  bool FEditing = false;
  std::string FEditStartText;
};

}  // namespace vyn
