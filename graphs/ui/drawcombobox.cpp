/*
 * Draws every picker item through one virtual method, DrawItem, which serves both the closed box
 * (paintEvent) and the drop-down list (the delegate). The value is kept apart from Qt's current
 * index: setters store it and move the index, while a person's pick arrives by the activated
 * signal and passes through ItemPicked before the callbacks run. Each derived constructor calls
 * RecreateWnd itself, since BuildList and ApplyValue are pure virtual in the base and cannot be
 * reached from its constructor.
 */
#include "graphs/ui/drawcombobox.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFontMetrics>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include <array>

#include "graphs/styledline.h"
#include "graphs/ui/qtcanvas.h"

namespace vyn {

namespace {

constexpr TColor Grey = RGBColor(128, 128, 128);
constexpr TColor White = RGBColor(255, 255, 255);

TColor FromQColor(const QColor& C) { return RGBColor(C.red(), C.green(), C.blue()); }

// QRect::right() is left + width - 1, while here right and bottom lie one past the last pixel:
// QRect(4, 2, 100, 17) gives Right 104 and Bottom 19.
TRect ToTRect(const QRect& R) { return {R.left(), R.top(), R.left() + R.width(), R.top() + R.height()}; }

// Draws the items of the drop-down list through their picker.
class TDrawItemDelegate : public QStyledItemDelegate {
 public:
  // The box is also the QObject parent and so deletes the delegate; setItemDelegate does not take
  // ownership.
  explicit TDrawItemDelegate(TDrawComboBox* Box) : QStyledItemDelegate(Box), FBox(Box) {}
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    TQtCanvas C(*Painter);
    FBox->DrawItem(C, Index.row(), ToTRect(Option.rect), Option.state & QStyle::State_Selected);
  }
  // The width is Qt's own and follows the item's text, even in pickers that do not paint it; the
  // height is the box's setting.
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    return {QStyledItemDelegate::sizeHint(Option, Index).width(), FBox->ItemHeight()};
  }

 private:
  TDrawComboBox* FBox;
};

}  // namespace

// ---- TDrawComboBox --------------------------------------------------------------------------------

TDrawComboBox::TDrawComboBox(QWidget* Parent) : QComboBox(Parent) {
  setItemDelegate(new TDrawItemDelegate(this));
  setFixedHeight(23);
  // Qt sends activated only when a person picks, not for setCurrentIndex, so the setters do not
  // come back through here. The value is taken over first, so that both callbacks can read the new
  // one.
  connect(this, &QComboBox::activated, this, [this](int Index) {
    if (Index < 0) return;
    ItemPicked(Index);
    if (OnClick) OnClick();
    if (ChangeOnPick() && OnChange) OnChange();
  });
}

void TDrawComboBox::SetItemHeight(int H) {
  FItemHeight = H;
  // Row heights come from the delegate's sizeHint, so the list must be laid out again to show the
  // new one.
  view()->doItemsLayout();
}

void TDrawComboBox::RecreateWnd() {
  // Emptying and refilling the list moves the current index, and the blocker keeps those moves
  // from Qt listeners. OnClick and OnChange are plain function objects, which it does not hold
  // back.
  const QSignalBlocker Quiet(this);
  clear();
  BuildList();
  ApplyValue();
}

void TDrawComboBox::DrawItemBase(TCanvas& C, const TRect& R, bool Selected) {
  const TColor Back = FromQColor(Selected ? palette().highlight().color() : palette().base().color());
  C.Brush = {Back, bsSolid};
  C.Pen = {Back, 1, psSolid};
  C.FillRect(R);
  C.Pen = {Grey, 1, psSolid};
  if (Selected) C.Rectangle(R.Left, R.Top, R.Right, R.Bottom);
  // The grey pen and white brush stay set on return, and the derived DrawItem methods draw on from
  // that state.
  C.Brush = {White, bsSolid};
  const TRect S = SampleBox(R);
  C.Rectangle(S.Left, S.Top, S.Right, S.Bottom);
}

void TDrawComboBox::DrawItem(TCanvas& C, int, const TRect& R, bool Selected) { DrawItemBase(C, R, Selected); }

void TDrawComboBox::paintEvent(QPaintEvent*) {
  QStylePainter P(this);
  QStyleOptionComboBox Opt;
  initStyleOption(&Opt);
  // Text and icon are taken out so that the style contributes only the frame and arrow; DrawItem
  // fills the field below.
  Opt.currentText.clear();
  Opt.currentIcon = QIcon();
  P.drawComplexControl(QStyle::CC_ComboBox, Opt);
  if (currentIndex() < 0) return;
  const QRect Field = style()->subControlRect(QStyle::CC_ComboBox, &Opt, QStyle::SC_ComboBoxEditField, this);
  TQtCanvas C(P);
  DrawItem(C, currentIndex(), ToTRect(Field), false);
}

// ---- TLineStyleComboBox ------------------------------------------------------------------------------

TLineStyleComboBox::TLineStyleComboBox(QWidget* Parent) : TDrawComboBox(Parent) { RecreateWnd(); }

void TLineStyleComboBox::SetLineStyle(TPenStyle Value) {
  if (Value > FMaxLineStyle) return;
  FLineStyle = Value;
  // The list has one item for each value from 0 up, so index and style are the same number;
  // ItemPicked and DrawItem cast back on that ground.
  setCurrentIndex(int(Value));
}

void TLineStyleComboBox::SetMaxLineStyle(TPenStyle Value) {
  FMaxLineStyle = Value;
  RecreateWnd();  // the value is selected again (or, above the new maximum, ignored)
}

void TLineStyleComboBox::BuildList() {
  for (int i = 0; i <= int(FMaxLineStyle); ++i) addItem(QString("Ancho %1").arg(i + 1));
}

void TLineStyleComboBox::DrawItem(TCanvas& C, int Index, const TRect& R, bool Selected) {
  DrawItemBase(C, R, Selected);
  C.Pen = {clBlack, 2, TPenStyle(Index)};
  const int y = R.Top + (R.Bottom - R.Top) / 2;
  C.MoveTo(R.Left + 7, y);
  // The sample shows the pattern the graphs draw, not the device's own dashes.
  TDashState Fresh;
  CanvasStyledLineto(C, false, Fresh, C.PageWidth(), C.PageHeight(), R.Right - 7, y);
}

// ---- TLineWidthComboBox ------------------------------------------------------------------------------

TLineWidthComboBox::TLineWidthComboBox(QWidget* Parent) : TDrawComboBox(Parent) { RecreateWnd(); }

void TLineWidthComboBox::SetLineWidth(int Value) {
  FLineWidth = Value;
  // In a list of 5, width 5 is item 4, while widths 6 and 0 select nothing and leave the closed
  // box empty. The width is stored either way, so it shows once the maximum is raised far enough.
  setCurrentIndex(Value - 1 < count() ? Value - 1 : -1);
}

void TLineWidthComboBox::SetMaxLineWidth(int Value) {
  FMaxLineWidth = Value;
  RecreateWnd();  // the value is selected again (or, above the new maximum, ignored)
}

void TLineWidthComboBox::BuildList() {
  for (int i = 1; i <= FMaxLineWidth; ++i) addItem(QString("Ancho %1").arg(i));
}

void TLineWidthComboBox::DrawItem(TCanvas& C, int Index, const TRect& R, bool Selected) {
  DrawItemBase(C, R, Selected);
  // Only the width changes; the grey comes from DrawItemBase. The insets grow with it: item 4 in a
  // row 100 pixels wide is a 5-pixel line from 11 to 89.
  C.Pen.Width = Index + 1;
  const int w = C.Pen.Width;
  const int y = R.Top + (R.Bottom - R.Top) / 2;
  C.MoveTo(R.Left + 6 + w, y);
  C.LineTo(R.Right - w - 6, y);
}

// ---- TFillStyleComboBox ------------------------------------------------------------------------------

TFillStyleComboBox::TFillStyleComboBox(QWidget* Parent) : TDrawComboBox(Parent) { RecreateWnd(); }

void TFillStyleComboBox::SetFillStyle(TBrushStyle Value) {
  if (Value > FMaxFillStyle) return;
  FFillStyle = Value;
  setCurrentIndex(int(Value));
}

void TFillStyleComboBox::SetMaxFillStyle(TBrushStyle Value) {
  FMaxFillStyle = Value;
  RecreateWnd();  // the value is selected again (or, above the new maximum, ignored)
}

void TFillStyleComboBox::BuildList() {
  for (int i = 1; i <= 8; ++i) addItem(QString("Ashurado %1").arg(i));
}

void TFillStyleComboBox::DrawItem(TCanvas& C, int Index, const TRect& R, bool Selected) {
  DrawItemBase(C, R, Selected);
  const TRect S = SampleBox(R);
  // A row 17 pixels high gives a = 4: the band runs from 6 to 11 below the row's top, inside the
  // sample box at 2 to 15.
  const int a = (R.Bottom - R.Top - 4) / 3;
  // Horizontal hatch: the edges of a white band; cross hatch: that band over vertical hatch.
  if (Index == bsHorizontal || Index == bsCross) C.Rectangle(S.Left, R.Top + 2 + a, S.Right, R.Top + 3 + 2 * a);
  // The band's two grey edges are the whole horizontal sample.
  if (Index == bsHorizontal) return;
  C.Brush = {Grey, Index == bsCross ? bsVertical : TBrushStyle(Index)};
  C.Rectangle(S.Left, S.Top, S.Right, S.Bottom);
}

// ---- TColorComboBoxEx --------------------------------------------------------------------------------

namespace {
struct TNamedColor {
  TColor Color;
  const char* Name;
};
constexpr std::array<TNamedColor, 16> StandardColors = {{
    {RGBColor(0, 0, 0), "Black"},       {RGBColor(128, 0, 0), "Maroon"},    {RGBColor(0, 128, 0), "Green"},
    {RGBColor(128, 128, 0), "Olive"},   {RGBColor(0, 0, 128), "Navy"},      {RGBColor(128, 0, 128), "Purple"},
    {RGBColor(0, 128, 128), "Teal"},    {RGBColor(128, 128, 128), "Gray"},  {RGBColor(192, 192, 192), "Silver"},
    {RGBColor(255, 0, 0), "Red"},       {RGBColor(0, 255, 0), "Lime"},      {RGBColor(255, 255, 0), "Yellow"},
    {RGBColor(0, 0, 255), "Blue"},      {RGBColor(255, 0, 255), "Fuchsia"}, {RGBColor(0, 255, 255), "Aqua"},
    {RGBColor(255, 255, 255), "White"},
}};
}  // namespace

TColorComboBoxEx::TColorComboBoxEx(QWidget* Parent) : TDrawComboBox(Parent) { RecreateWnd(); }

void TColorComboBoxEx::BuildList() {
  for (const TNamedColor& C : StandardColors) addItem(C.Name, QVariant::fromValue(quint32(C.Color)));
}

TColor TColorComboBoxEx::ItemColor(int Index) const { return TColor(itemData(Index).value<quint32>()); }

int TColorComboBoxEx::IndexOfColor(TColor Value) const {
  for (int i = count() - 1; i >= 0; --i)
    if (ItemColor(i) == Value) return i;
  return -1;
}

void TColorComboBoxEx::AddColor(TColor Value, const QString& Text) {
  if (IndexOfColor(Value) < 0) addItem(Text, QVariant::fromValue(quint32(Value)));
}

void TColorComboBoxEx::SetColorValue(TColor Value) {
  // After a pick Qt has already moved the index, but FColorValue still holds the old colour, so a
  // new colour gets past this test; picking the same one again ends here without OnChange.
  if (currentIndex() >= 0 && Value == FColorValue) return;
  const int i = IndexOfColor(Value);
  if (i < 0) return;
  FColorValue = Value;
  if (currentIndex() != i) setCurrentIndex(i);
  if (OnChange) OnChange();
}

void TColorComboBoxEx::SetShowStyle(TShowStyle Value) {
  if (Value == FShowStyle) return;
  FShowStyle = Value;
  update();
}

// Two pixels more than the font's height, since DrawItem starts the text two pixels down, and at
// least 9.
void TColorComboBoxEx::ResetItemHeight() { SetItemHeight(std::max(QFontMetrics(font()).height() + 2, 9)); }

void TColorComboBoxEx::changeEvent(QEvent* Event) {
  TDrawComboBox::changeEvent(Event);
  // Only this style paints text in the box's font, so the others need no new row height.
  if (Event->type() == QEvent::FontChange && FShowStyle == ssColorAndText) {
    ResetItemHeight();
    RecreateWnd();
  }
}

void TColorComboBoxEx::DrawItem(TCanvas& C, int Index, const TRect& R, bool Selected) {
  if (FShowStyle == ssOnlyText) {
    DrawItemBase(C, R, Selected);
    return;
  }
  const QPalette& Pal = palette();
  C.Brush = {FromQColor(Selected ? Pal.highlight().color() : Pal.base().color()), bsSolid};
  C.FillRect(R);
  C.Pen = {clBlack, 1, psSolid};
  C.Brush = {ItemColor(Index), bsSolid};
  // Alone, the swatch fills the row but for 4 pixels at each side; beside a text it is 22 pixels
  // wide (4 to 26) and the text starts at 34.
  C.Rectangle(R.Left + 4, R.Top + 2, FShowStyle == ssOnlyColor ? R.Right - 4 : R.Left + 26, R.Bottom - 2);
  if (FShowStyle == ssColorAndText) {
    C.Brush.Style = bsClear;
    C.Font = {};
    C.Font.Name = font().family().toStdString();
    // pointSize() is -1 for a font set in pixels, hence the floor of 1.
    C.Font.Size = std::max(1, font().pointSize());
    C.Font.Color = FromQColor(Selected ? Pal.highlightedText().color() : Pal.text().color());
    C.TextOut(R.Left + 34, R.Top + 2, itemText(Index).toStdString());
  }
}

}  // namespace vyn
