// The model panel: every component of a model drawn as its panel, with connection points, labels
// and station numbers, and the editing of the panel through the model's core (selection with the
// stretch handle's grips, rubber band, moving by mouse and arrow keys, drops from a palette and
// from other model panels, the component clipboard, the context menu).
#pragma once

#include <QWidget>

#include "model/modelform.h"

class QRubberBand;
class QMenu;
class QMimeData;

namespace vyn {

// What a palette icon carries when dragged: the form class (empty for the link bar).
inline constexpr const char* PalettePanelMimeType = "application/x-vyn-palette-panel";
// A selection dragged with Ctrl (copy) or Shift (move) from a model panel.
inline constexpr const char* PanelSelectionMimeType = "application/x-vyn-panel-selection";

class TModelPanelView : public QWidget {
  Q_OBJECT
 public:
  TModelPanelView(TModelform& Model, QWidget* Parent = nullptr);
  ~TModelPanelView() override;
  TModelform& Model() const { return FModel; }
  QSize sizeHint() const override;
  // The context menu of the selection (built fresh, as it is shown).
  QMenu* ContextMenu();
  // "&Edit...": the form of every selected panel.
  void EditSelection();
  // A panel's picture at its place (for the clipboard and for reviewers).
  QPixmap PanelBitmap();
  // What a drop of that data at Pt does (a palette icon or a dragged selection); false when the
  // data is neither.
  bool DropMime(const QMimeData& Mime, QPoint Pt);
  // Shows a component's form; the generic form window by default.
  std::function<void(TVyncomp& Comp)> OnEditComp;
  // Adds the window's own commands to the context menu as it is built.
  std::function<void(QMenu& Menu)> OnContextMenu;
  // After the selection or the panel changed (the window's component commands follow it).
  std::function<void()> OnChanged;
  // Shows the model's panels as they are now (another node's model, a changed selection).
  void Changed();

 protected:
  bool event(QEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dragMoveEvent(QDragMoveEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;

 private:
  void PaintPanel(QPainter& P, const TVyncomp& C);
  void StartSelectionDrag(bool Move, QPoint At);
  // What a key does on the panel (arrows move the selection, Del, copy and paste).
  void KeyCommand(QKeyEvent* Event);
  // Runs a command of the panel (a key, a menu item, a drop) under the guard; one that fails says
  // so, named, and leaves the model counted as changed. False when it failed.
  bool RunCommand(const QString& Command, const std::function<void()>& Run);

  TModelform& FModel;
  QRubberBand* FBand = nullptr;
  QPoint FBandOrigin;
  bool FBandActive = false;
  bool FHandleDrag = false;
};

}  // namespace vyn
