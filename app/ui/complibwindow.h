// A component palette (TComplibform) docked in the main window: its panels as buttons in a
// scroll area, with the palette's version in the status line. Pressing a panel is reported to the
// model panel editor, which places a copy of it in a model.
#pragma once

#include <QDockWidget>

#include <functional>

#include "app/complibform.h"

class QLabel;

namespace vyn {

class TComplibWindow : public QDockWidget {
  Q_OBJECT
 public:
  TComplibWindow(TComplibform& Form, QWidget* Parent);
  TComplibform& Form() const { return FForm; }
  // Rebuilds the buttons from the palette's panels.
  void Refresh();
  std::function<void(TComplibform& Palette, TVyncomp& Panel)> OnPanelPressed;

 private:
  TComplibform& FForm;
  QWidget* FPanels;
  QLabel* FStatus;
};

// A picture of a panel as the palette shows it: its bitmap when it has one, else its labels.
QPixmap PanelPixmap(const TVyncomp& Panel, int Size);
// A palette icon's tooltip: the name of the component it makes (its form's caption) in bold above
// the panel's hint; the hint alone when the panel makes no form or its name says no more.
QString PaletteToolTip(const TVyncomp& Panel);

}  // namespace vyn
