// The update check over the network, against a small web server of the test's own on this
// machine: a newer version, the same version, a version text that is none, and a server that is
// down.
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>

#include "app/envoptionsform.h"
#include "app/ui/updatedownloader.h"
#include "app/updatecheck.h"
#include "support/registry.h"
#include "tests/app/appfixture.h"

namespace vyn {
namespace {

using apptest::Said;
using apptest::TScopedHome;

// Answers GET requests from a table of paths; 404 for anything else.
class TTestWebServer : public QTcpServer {
 public:
  std::map<QByteArray, QByteArray> Files;
  int Requests = 0;

 protected:
  void incomingConnection(qintptr Handle) override {
    auto* S = new QTcpSocket(this);
    S->setSocketDescriptor(Handle);
    connect(S, &QTcpSocket::readyRead, S, [this, S] {
      const QByteArray Request = S->peek(S->bytesAvailable());
      if (!Request.contains("\r\n\r\n")) return;
      ++Requests;
      const QByteArray Path = Request.split(' ').value(1);
      const auto It = Files.find(Path);
      const QByteArray Body = It == Files.end() ? QByteArray("not here") : It->second;
      S->write((It == Files.end() ? "HTTP/1.1 404 Not Found\r\n" : "HTTP/1.1 200 OK\r\n") +
               QByteArray("Content-Type: text/plain\r\nContent-Length: ") + QByteArray::number(Body.size()) +
               "\r\nConnection: close\r\n\r\n" + Body);
      S->disconnectFromHost();
    });
    connect(S, &QTcpSocket::disconnected, S, &QObject::deleteLater);
  }
};

class UpdateCheckOverNetwork : public ::testing::Test {
 protected:
  UpdateCheckOverNetwork() {
    apptest::OnApplicationKey(Reg);
    EXPECT_TRUE(Server.listen(QHostAddress::LocalHost));
    Base = "http://127.0.0.1:" + std::to_string(Server.serverPort());
    Server.Files["/notes.txt"] = "Vyn 11.1\nFaster transients.";
    Reg.WriteString(UpdateVersionAddressSetting, Base + "/version.xml");
    Reg.WriteString(UpdateReleaseNotesAddressSetting, Base + "/notes.txt");
  }
  // Runs the check on demand and waits for its end.
  void CheckOnDemand() {
    QEventLoop Wait;
    bool Done = false;
    CheckForUpdateOnDemand(&Net, Reg, "11.0.0", [&] {
      Done = true;
      Wait.quit();
    });
    QTimer::singleShot(20000, &Wait, &QEventLoop::quit);
    if (!Done) Wait.exec();
    EXPECT_TRUE(Done);
  }
  TScopedHome Home;
  TJzRegistry Reg;
  TTestWebServer Server;
  TQtUpdateDownloader Net;
  std::string Base;
};

TEST_F(UpdateCheckOverNetwork, NewerEqualBadAndDown) {
  TUpdateCheckForm* Shown = nullptr;
  std::string Notes, Latest;
  Home.Presenter.OnShow = [&](TFieldForm& F) {
    Shown = dynamic_cast<TUpdateCheckForm*>(&F);
    Latest = Shown->LatestVersionLabel->Caption();
    Notes = Shown->RelNotesMemo->Text();
  };
  Server.Files["/version.xml"] = "<?xml version=\"1.0\"?><VynVersion version=\"11.1.0.0\"/>";
  CheckOnDemand();
  ASSERT_NE(Shown, nullptr);  // newer: the dialog with the notes
  EXPECT_EQ(Latest, "11.1.0.0");
  EXPECT_EQ(Notes, "Vyn 11.1\r\nFaster transients.");
  EXPECT_EQ(Server.Requests, 2);

  for (const char* Description : {"<VynVersion version=\"11.0.0.0\"/>", "<VynVersion version=\"11.x\"/>",
                                   "<VynVersion/>"}) {
    Shown = nullptr;
    Home.Messages->Clear();
    Server.Files["/version.xml"] = Description;
    CheckOnDemand();
    EXPECT_EQ(Shown, nullptr) << Description;
    EXPECT_TRUE(Said(*Home.Messages, "Currently, there are no updates available.")) << Description;
  }

  // A page the server does not have, then no server at all.
  Home.Messages->Clear();
  Server.Files.erase("/version.xml");
  CheckOnDemand();
  EXPECT_TRUE(Said(*Home.Messages, "Unable to connect to the Vyn server\r\nto check for a newer version!"));
  Home.Messages->Clear();
  Server.close();
  CheckOnDemand();
  EXPECT_TRUE(Said(*Home.Messages, "Unable to connect to the Vyn server"));
  EXPECT_EQ(Shown, nullptr);
}

TEST_F(UpdateCheckOverNetwork, OnlyWebAddressesAreFetched) {
  for (const char* Address : {"file:///etc/passwd", "ftp://127.0.0.1/x", "not an address"}) {
    bool Called = false, Ok = true;
    Net.Get(Address, [&](bool R, const std::string&) {
      Called = true;
      Ok = R;
    });
    EXPECT_TRUE(Called) << Address;
    EXPECT_FALSE(Ok) << Address;
  }
}

}  // namespace
}  // namespace vyn
