// The widget that shows a TDBGraph on screen.
//
// The graph itself is a core object owned by whoever uses it (a graph frame, a map window); the
// widget sizes it, draws it into its picture (the copy that picture export and the clipboard use)
// and shows that picture. A change of a graph property repaints the widget.
//
// The mouse zooms: dragging towards the lower right shows a dotted band and zooms into it, a
// click unzooms (the gesture itself is the graph's, TDBGraph::MouseDown ...). The owner's mouse
// handlers run first.
#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "graphs/dbgraph.h"

namespace vyn {

class TQtCanvas;

class TDBGraphView : public QWidget {
  Q_OBJECT
 public:
  // Graph must outlive the view.
  explicit TDBGraphView(TDBGraph& Graph, QWidget* Parent = nullptr);
  ~TDBGraphView() override;

  TDBGraph& Graph() const { return FGraph; }
  // The last screen drawing, at the widget's size.
  const QImage& Picture() const { return FPicture; }
  // Why the last drawing failed (empty when it succeeded); the widget shows it too.
  const std::string& LastError() const { return FLastError; }

  // The last screen drawing to a PNG or BMP file (by its extension) or to the clipboard; raise
  // EGraphError on failure (graphs/ui/graphexport.h).
  void SaveBitmapToFile(const std::string& Fname) const;
  void CopyBitmapToClipBoard() const;

  // The owner's mouse handlers, called before the zoom gesture sees the event.
  std::function<void(QMouseEvent* Event)> OnMouseDown, OnMouseMove, OnMouseUp;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

 private:
  void SyncSize();
  void Redraw();
  TDBGraph& FGraph;
  QImage FPicture;
  std::string FLastError;
  // Between drawings the graph measures text on this canvas (axes fitted from code).
  std::unique_ptr<TQtCanvas> FMeasure;
  bool FDrawing = false;
  // What the last drawing told (a drawing tells its messages after it is done, each once).
  std::set<std::string> FDrawingMessages;
};

}  // namespace vyn
