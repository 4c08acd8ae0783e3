// Drop-down pickers that show what they select: a line style, a line width, a fill style and a
// colour. Every item (and the closed box) is drawn on a canvas, the line styles with the same
// hand-drawn pattern the graphs use.
#pragma once

#include <QComboBox>

#include <functional>

#include "graphs/canvas.h"

namespace vyn {

class TDrawComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit TDrawComboBox(QWidget* Parent = nullptr);

  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int H);

  // Builds the list anew and selects the item of the value (as creating the window does).
  void RecreateWnd();

  // Draws item Index into R on Canvas; Selected draws the highlight.
  virtual void DrawItem(TCanvas& Canvas, int Index, const TRect& R, bool Selected);

  // After a person picks an item: OnClick, then OnChange.
  std::function<void()> OnClick;
  std::function<void()> OnChange;

 protected:
  virtual void BuildList() = 0;
  // Selects the item of the value after the list was built.
  virtual void ApplyValue() = 0;
  // Takes over the value of the item a person picked.
  virtual void ItemPicked(int Index) = 0;
  // Whether a pick fires OnChange here (the colour picker fires it from its value writer).
  virtual bool ChangeOnPick() const { return true; }

  // The common part of every item: its background and the white sample box with a grey border.
  void DrawItemBase(TCanvas& Canvas, const TRect& R, bool Selected);
  static TRect SampleBox(const TRect& R) { return {R.Left + 4, R.Top + 2, R.Right - 4, R.Bottom - 2}; }

  void paintEvent(QPaintEvent* Event) override;

 private:
  int FItemHeight = 17;
};

// Pen styles from solid up to MaxLineStyle; item i shows style i.
class TLineStyleComboBox : public TDrawComboBox {
  Q_OBJECT
 public:
  explicit TLineStyleComboBox(QWidget* Parent = nullptr);
  TPenStyle LineStyle() const { return FLineStyle; }
  // A style above the maximum is ignored.
  void SetLineStyle(TPenStyle Value);
  TPenStyle MaxLineStyle() const { return FMaxLineStyle; }
  void SetMaxLineStyle(TPenStyle Value);
  void DrawItem(TCanvas& Canvas, int Index, const TRect& R, bool Selected) override;

 protected:
  void BuildList() override;
  void ApplyValue() override { SetLineStyle(FLineStyle); }
  void ItemPicked(int Index) override { FLineStyle = TPenStyle(Index); }

 private:
  TPenStyle FLineStyle = psDot;
  TPenStyle FMaxLineStyle = psDashDotDot;
};

// Line widths 1 .. MaxLineWidth pixels; item i shows width i + 1.
class TLineWidthComboBox : public TDrawComboBox {
  Q_OBJECT
 public:
  explicit TLineWidthComboBox(QWidget* Parent = nullptr);
  int LineWidth() const { return FLineWidth; }
  // Selects item LineWidth - 1 (none for a width outside the list).
  void SetLineWidth(int Value);
  int MaxLineWidth() const { return FMaxLineWidth; }
  void SetMaxLineWidth(int Value);
  void DrawItem(TCanvas& Canvas, int Index, const TRect& R, bool Selected) override;

 protected:
  void BuildList() override;
  void ApplyValue() override { SetLineWidth(FLineWidth); }
  void ItemPicked(int Index) override { FLineWidth = Index + 1; }

 private:
  int FLineWidth = 1;
  int FMaxLineWidth = 5;
};

// The eight brush styles (always all eight items); item i shows style i.
class TFillStyleComboBox : public TDrawComboBox {
  Q_OBJECT
 public:
  explicit TFillStyleComboBox(QWidget* Parent = nullptr);
  TBrushStyle FillStyle() const { return FFillStyle; }
  // A style above the maximum is ignored (a pick may still choose one).
  void SetFillStyle(TBrushStyle Value);
  TBrushStyle MaxFillStyle() const { return FMaxFillStyle; }
  void SetMaxFillStyle(TBrushStyle Value);
  void DrawItem(TCanvas& Canvas, int Index, const TRect& R, bool Selected) override;

 protected:
  void BuildList() override;
  void ApplyValue() override { SetFillStyle(FFillStyle); }
  void ItemPicked(int Index) override { FFillStyle = TBrushStyle(Index); }

 private:
  TBrushStyle FFillStyle = bsSolid;
  TBrushStyle FMaxFillStyle = bsDiagCross;
};

enum TShowStyle : int { ssOnlyColor, ssOnlyText, ssColorAndText };

// The 16 standard colours (and any added); the value must be one of the list.
class TColorComboBoxEx : public TDrawComboBox {
  Q_OBJECT
 public:
  explicit TColorComboBoxEx(QWidget* Parent = nullptr);
  TColor ColorValue() const { return FColorValue; }
  // A colour not in the list is ignored; a new value selects its item and fires OnChange.
  void SetColorValue(TColor Value);
  TShowStyle ShowStyle() const { return FShowStyle; }
  void SetShowStyle(TShowStyle Value);
  // Adds an item unless the colour is in the list already; re-creating the window drops it.
  void AddColor(TColor Value, const QString& Text);
  // The last item holding Value, -1 when none.
  int IndexOfColor(TColor Value) const;
  TColor ItemColor(int Index) const;
  void DrawItem(TCanvas& Canvas, int Index, const TRect& R, bool Selected) override;

 protected:
  void BuildList() override;
  void ApplyValue() override { SetColorValue(FColorValue); }
  void ItemPicked(int Index) override { SetColorValue(ItemColor(Index)); }
  bool ChangeOnPick() const override { return false; }
  void changeEvent(QEvent* Event) override;

 private:
  void ResetItemHeight();
  TColor FColorValue = clBlack;
  TShowStyle FShowStyle = ssOnlyColor;
};

}  // namespace vyn
