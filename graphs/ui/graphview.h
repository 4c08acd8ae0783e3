// The widget that shows a TDBGraph on screen.
//
// The graph itself is a core object owned by whoever uses it (a graph frame, a map window); the
// widget sizes it, draws it into its picture (the copy that picture export and the clipboard use)
// and shows that picture. A change of a graph property repaints the widget.
#pragma once

#include <QImage>
#include <QWidget>

#include <memory>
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

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

 private:
  void SyncSize();
  void Redraw();
  TDBGraph& FGraph;
  QImage FPicture;
  std::string FLastError;
  // Between drawings the graph measures text on this canvas (axes fitted from code).
  std::unique_ptr<TQtCanvas> FMeasure;
  bool FDrawing = false;
};

}  // namespace vyn
