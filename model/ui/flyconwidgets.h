// The hand-written part of the ambient and flight conditions dialog: its table of conditions over
// time, which opens the row editor on a double click and has the form's own pop-up menu. The
// rest of the dialog and the row editor are the generic form window.
#pragma once

#include <QMenu>

#include "model/options/flycon.h"
#include "numfields/ui/gridview.h"

namespace vyn {

// Registers the table's widget with the generic form window (done by InstallGraphFrameUi; a test
// may call it again).
void RegisterFlightConditionsWidgets();

// The table of a flight conditions form.
class TTransGridView : public TNumGridView {
  Q_OBJECT
 public:
  TTransGridView(TFormFlyCon& Form, QWidget* Parent = nullptr);
  TFormFlyCon& Form() const { return FForm; }
  // The form's pop-up menu as it opens now; its actions run the form's commands.
  QMenu* NewPopupMenu(QWidget* Parent);
  // Room for the time, the altitude and the static and total conditions side by side.
  QSize sizeHint() const override;

 protected:
  void contextMenuEvent(QContextMenuEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;

 private:
  // Runs a command of the form and shows the table as it left it.
  void Run(const std::function<void()>& Command);
  TFormFlyCon& FForm;
};

}  // namespace vyn
