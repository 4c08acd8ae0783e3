/*
 * Connects the core's requests to Qt: messages, forms, help, opening files and web pages, the font
 * dialog and the sticky note's preview. InstallDesktopUserInteraction registers a handler for each
 * of them, and the preview widget paints straight from the TNotePreview control it refers to,
 * which must outlive it. FromQFont carries the font dialog's choice back into the core's font
 * type.
 */
#include "app/ui/desktopui.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QFontDialog>
#include <QPainter>
#include <QUrl>
#include <QWidget>

#include "app/desktopservices.h"
#include "app/stickynote.h"
#include "numfields/ui/fieldformwindow.h"
#include "numfields/ui/viewhook.h"
#include "support/ui/qtmessages.h"

namespace vyn {

namespace {

// The preview of a sticky note: the header band and the note below it, as on the model panel.
class TNotePreviewWidget : public QWidget {
 public:
  TNotePreviewWidget(TNotePreview& Preview, QWidget* Parent) : QWidget(Parent), FPreview(Preview) {
    setObjectName(QStr(Preview.Name()));
    // Room for a note three cells wide and two high: 3 * 70 + 20 = 230 by 2 * 70 + 10 = 150
    // pixels.
    setMinimumSize(QSize(3 * StickyNoteCell + 20, 2 * StickyNoteCell + 10));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter P(this);
    const auto Rect = [](const TNotePreview::TRect& R) { return QRect(R.Left, R.Top, R.Width, R.Height); };
    const QRect Band = Rect(FPreview.HeaderBand), Note = Rect(FPreview.NotePanel);
    // The minimum size grows with a larger note and does not shrink again. A band at 10 with width
    // 210 has its right edge at 219, and 219 + 10 = 229 still fits in 230.
    if (Band.right() + 10 > minimumWidth() || Note.bottom() + 10 > minimumHeight())
      setMinimumSize(std::max(minimumWidth(), Band.right() + 10), std::max(minimumHeight(), Note.bottom() + 10));
    P.fillRect(Band, palette().color(QPalette::Mid));
    P.setPen(palette().color(QPalette::ButtonText));
    P.drawText(Band.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter, QStr(FPreview.HeaderText));
    P.fillRect(Note, ToQColor(FPreview.Color, Qt::yellow));
    P.setFont(ToQFont(FPreview.Font, font()));
    P.setPen(ToQColor(FPreview.Font.Color, Qt::black));
    P.drawText(Note.adjusted(3, 2, -3, -2), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               CaptionText(FPreview.NoteText));
  }

 private:
  TNotePreview& FPreview;
};

}  // namespace

TFont FromQFont(const QFont& Font, const TFont& Base) {
  TFont F = Base;
  F.Name = Font.family().toStdString();
  // A font sized in pixels reports a point size of -1; the size of Base is kept then.
  if (Font.pointSize() > 0) F.Size = Font.pointSize();
  // The style is built from nothing, so no style bit of Base survives; its other fields do.
  F.Style = 0;
  if (Font.bold()) F.Style |= FontStyleSet(fsBold);
  if (Font.italic()) F.Style |= FontStyleSet(fsItalic);
  if (Font.underline()) F.Style |= FontStyleSet(fsUnderline);
  if (Font.strikeOut()) F.Style |= FontStyleSet(fsStrikeOut);
  return F;
}

void InstallDesktopUserInteraction() {
  InstallQtUserInteraction();
  InstallQtFormPresenter();
  // Every Help (a form's button, a message's, a table frame's) answers as the Help menu does.
  if (auto* P = dynamic_cast<TQtFormPresenter*>(&FormPresenter())) P->OnHelp = [](int) { ShowHelpContents(); };
  if (auto* S = dynamic_cast<TQtMessageService*>(&MessageService())) S->OnHelp = [](int) { ShowHelpContents(); };
  SetShellOpenHandler([](const std::string& Target) {
    const QString T = QStr(Target);
    // A file of the user's (the session log) or a web page; nothing else is handed to the desktop.
    if (QFileInfo(T).isAbsolute()) return QDesktopServices::openUrl(QUrl::fromLocalFile(T));
    const QUrl Url(T, QUrl::StrictMode);
    // A relative name such as "notes.txt" has no scheme and is refused, as is a "file:" address.
    if (!Url.isValid() || (Url.scheme() != "http" && Url.scheme() != "https")) return false;
    return QDesktopServices::openUrl(Url);
  });
  SetFontDialogHandler([](TFont& Font) {
    bool Ok = false;
    const QFont Chosen = QFontDialog::getFont(&Ok, ToQFont(Font, QFont()), nullptr);
    // Cancelling leaves the caller's font as it was and returns false.
    if (Ok) Font = FromQFont(Chosen, Font);
    return Ok;
  });
  RegisterControlWidget("TNotePreview", [](TControlBase& C, QWidget* Parent) -> QWidget* {
    auto* P = dynamic_cast<TNotePreview*>(&C);
    return P ? new TNotePreviewWidget(*P, Parent) : nullptr;
  });
}

}  // namespace vyn
