// "Customize Layout": the docking panels of a window, each shown or hidden and docked or floating,
// and where the tabs of panels that share a place stand. OK applies the choices; Cancel leaves the
// layout as it was. Any window with docking panels (the main window's palettes, the model window's
// panels) can offer it.
#pragma once

#include <QDialog>
#include <QPointer>

#include <vector>

class QComboBox;
class QDockWidget;
class QMainWindow;
class QTableWidget;

namespace vyn {

class TCustomizeLayoutForm : public QDialog {
  Q_OBJECT
 public:
  // Docks: the panels to offer, in the order to list them; empty: every panel of the window, by
  // caption.
  TCustomizeLayoutForm(QMainWindow& Site, std::vector<QDockWidget*> Docks = {}, QWidget* Parent = nullptr);

  // One row per docking panel of the window, in their order: "Panel", "Shown", "Floating".
  QTableWidget* PanelsGrid;
  // "Top" or "Bottom": where the tabs of panels sharing a place stand.
  QComboBox* TabPositionBox;
  // The choices into the window (OK does it).
  void Apply();

 private:
  QMainWindow& FSite;
  std::vector<QPointer<QDockWidget>> FDocks;
};

}  // namespace vyn
