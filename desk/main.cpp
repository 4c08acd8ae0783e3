// The desktop program: a start while the program already runs hands its command line over and
// ends; otherwise the application starts with its splash screen, main window and global forms.
#include <QApplication>
#include <QEventLoop>
#include <QFontDatabase>
#include <QProxyStyle>
#include <QTimer>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/allclasses.h"
#include "app/appfolders.h"
#include "app/mainfrm.h"
#include "app/singleinstance.h"
#include "app/stickynote.h"
#include "app/ui/desktopui.h"
#include "app/ui/instancereceiver.h"
#include "app/ui/mainwindow.h"
#include "app/ui/modelformhost.h"
#include "app/ui/smalldialogs.h"
#include "kernel/thermo/vyntypes.h"
#include "maps/ui/mapcontrolwidget.h"
#include "maps/ui/mapgraphwidget.h"
#include "model/modelform.h"
#include "model/ui/compformwindow.h"
#include "model/ui/graphframeui.h"
#include "numfields/ui/viewhook.h"
#include "support/jzutil.h"

namespace {

// Hints show after half a second and stay ten seconds.
class THintStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint Hint, const QStyleOption* Option, const QWidget* Widget,
                QStyleHintReturn* Return) const override {
    if (Hint == SH_ToolTip_WakeUpDelay) return 500;
    if (Hint == SH_ToolTip_FallAsleepDelay) return 10000;
    return QProxyStyle::styleHint(Hint, Option, Widget, Return);
  }
};

// The splash screen's minimum time, ms: VYN_SPLASH_MS, else the designed 4 seconds.
int SplashTime() {
  if (const char* S = std::getenv("VYN_SPLASH_MS"); S && *S) {
    char* End = nullptr;
    const long V = std::strtol(S, &End, 10);
    if (End && *End == '\0' && V >= 0 && V <= 60000) return int(V);
  }
  return vyn::SplashMinimumTime;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vyn;
  std::vector<std::string> Params(argv + 1, argv + argc);
  InitApplicationFolders();
  if (!HandOverToRunningInstance(Params)) return 0;

  QApplication App(argc, argv);
  App.setApplicationName(ApplicationTitle);
  App.setApplicationVersion(QStr(GetFileInfo("/proc/self/exe", TFileInfo::fiFileVersion)));
  App.setStyle(new THintStyle);
  if (QFontDatabase::families().contains("Tahoma")) {
    QFont F = QApplication::font();
    F.setFamily("Tahoma");
    QApplication::setFont(F);
  }
  InitKernel();
  RegisterAllClasses();
  InstallDesktopUserInteraction();
  InstallGraphFrameUi();
  InstallMapGraphUi();
  InstallMapControlUi();
  InstallComponentWindowUi();
  const bool Hide = HideMainWindowSwitch(Params);

  TSplashForm Splash(SplashTime());
  Splash.show();
  App.processEvents();

  TMainFrm Main;
  // Without a file to open, the user's copy of the sample project (made when missing).
  TMainWindow Window(Main, StartupFiles(Params));
  Window.ModelWindowFactory = CreateModelformWindow;
  TQtInstanceReceiver Receiver;
  std::string Error;
  if (!Receiver.Listen(Error)) std::cerr << "vyn: no hand-over from later starts: " << Error << "\n";
  Receiver.OnMessage = [&Main](const TInstanceMessage& Message) { RunGuarded([&] { Main.WMCopyData(Message); }); };

  if (!Splash.MayClose()) {
    QEventLoop Wait;
    QTimer Poll;
    QObject::connect(&Poll, &QTimer::timeout, &Wait, [&] {
      if (Splash.MayClose()) Wait.quit();
    });
    Poll.start(50);
    Wait.exec();
  }
  Splash.close();
  if (!Hide) Window.show();
  return App.exec();
}
