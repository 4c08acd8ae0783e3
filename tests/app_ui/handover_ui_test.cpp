// A second start of the desktop program (the real "vyn") while this test runs as the first one:
// the second hands its command line over and ends, and the first opens the files; a running
// program that does not answer makes the second start go on as a program of its own.
#include <QEventLoop>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "app/mainfrm.h"
#include "app/ui/instancereceiver.h"
#include "app/ui/mainwindow.h"
#include "support/registry.h"
#include "tests/app/appfixture.h"

namespace vyn {
namespace {

using apptest::TScopedHome;

const char* Project = "<?xml version=\"1.0\"?>\n<Project><ReferenceModel ID=\"Engine\"/></Project>";

// Runs the event loop until the process ended (or Ms passed); its exit code, -1 when it runs on.
int WaitForEnd(QProcess& P, int Ms) {
  if (P.state() == QProcess::NotRunning) return P.exitCode();
  QEventLoop Wait;
  QObject::connect(&P, &QProcess::finished, &Wait, &QEventLoop::quit);
  QTimer::singleShot(Ms, &Wait, &QEventLoop::quit);
  Wait.exec();
  return P.state() == QProcess::NotRunning ? P.exitCode() : -1;
}

QProcessEnvironment ProgramEnvironment() {
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  Env.insert("QT_QPA_PLATFORM", "offscreen");
  Env.insert("VYN_SPLASH_MS", "0");
  return Env;
}

TEST(HandOver, SecondProgramEndsAndTheFirstOpensItsFiles) {
  TScopedHome Home;
  TMainFrm Main;
  TMainWindow Window(Main, {});
  TQtInstanceReceiver Receiver;
  std::string Error;
  ASSERT_TRUE(Receiver.Listen(Error)) << Error;
  Receiver.OnMessage = [&Main](const TInstanceMessage& M) { Main.WMCopyData(M); };
  const std::string A = Home.Write("a.mxl", Project), B = Home.Write("sub/b.mxl", Project);

  QProcess Second;
  Second.setProcessEnvironment(ProgramEnvironment());
  Second.setWorkingDirectory(QString::fromStdString(Home.Dir.string()));
  // "-h" among the files, and a path relative to the second start's own folder.
  Second.start(VYN_PROGRAM, {"-h", "sub/b.mxl", QString::fromStdString(A)});
  ASSERT_TRUE(Second.waitForStarted(10000));
  EXPECT_EQ(WaitForEnd(Second, 20000), 0) << Second.readAllStandardError().toStdString();
  // The opening runs from the event loop after the answer.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Main.ModelWindows().size() == 2; })) << Main.ModelWindows().size();
  EXPECT_EQ(Main.ModelWindows()[0]->ProjectFileName, B);
  EXPECT_EQ(Main.ModelWindows()[1]->ProjectFileName, A);
  EXPECT_TRUE(Window.isVisible());  // the restore message brought the main window forward
  EXPECT_TRUE(Home.Messages->Messages().empty());

  // A second start without a file only brings the first forward.
  Window.hide();
  Second.start(VYN_PROGRAM, {});
  ASSERT_TRUE(Second.waitForStarted(10000));
  EXPECT_EQ(WaitForEnd(Second, 20000), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Window.isVisible(); }));
  EXPECT_EQ(Main.ModelWindows().size(), 2u);
}

TEST(HandOver, NoAnswerStartsAProgramOfItsOwn) {
  TScopedHome Home;
  {
    TJzRegistry Reg;
    apptest::OnApplicationKey(Reg);
    Reg.WriteBool("WriteSessionData", true);
  }
  // Something holds the socket and hangs up on every connection without an answer.
  const std::string Path = SingleInstanceSocketPath();
  const int Fd = apptest::RawSocketAt(Path, true);
  ASSERT_GE(Fd, 0);
  std::thread Hangup([Fd] {
    for (int C; (C = ::accept(Fd, nullptr, nullptr)) >= 0;) ::close(C);
  });
  const std::string A = Home.Write("a.mxl", Project);

  QProcess Second;
  Second.setProcessEnvironment(ProgramEnvironment());
  Second.start(VYN_PROGRAM, {QString::fromStdString(A)});
  ASSERT_TRUE(Second.waitForStarted(10000));
  // It starts on its own: its session begins, and it keeps running.
  const std::string Log = UserAppPath + "Vynsession.txt";
  EXPECT_TRUE(QTest::qWaitFor([&] { return apptest::ReadFile(Log).find("session started") != std::string::npos; },
                              30000));
  EXPECT_EQ(WaitForEnd(Second, 300), -1);
  Second.kill();
  Second.waitForFinished(5000);
  ::shutdown(Fd, SHUT_RDWR);
  ::close(Fd);
  Hangup.join();
}

}  // namespace
}  // namespace vyn
