// The single-instance hand-over: the socket folder, the data block, a second start handing its
// command line to the running program, a receiver that does not answer, stale sockets, and peers
// of another user.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/singleinstance.h"
#include "tests/app/appfixture.h"

namespace vyn {
namespace {

namespace fs = std::filesystem;
using apptest::TScopedHome;
using namespace std::chrono_literals;

// Takes Connections connections (or what comes within a second each) and answers the messages
// the receiver accepted.
std::vector<TInstanceMessage> ReceiveMessages(TInstanceReceiver& R, std::size_t Connections,
                                              std::string* LastError = nullptr) {
  std::vector<TInstanceMessage> Got;
  for (std::size_t i = 0; i < Connections; ++i) {
    pollfd P{R.Fd(), POLLIN, 0};
    if (::poll(&P, 1, 1000) <= 0) break;
    TInstanceMessage M;
    std::string Error;
    if (R.Receive(M, Error))
      Got.push_back(M);
    else if (LastError && !Error.empty())
      *LastError = Error;
  }
  return Got;
}

TEST(SingleInstance, SocketInAFolderOfTheUsersOwn) {
  TScopedHome Home;
  const fs::path Run = Home.Dir / "run";
  EXPECT_EQ(SingleInstanceSocketPath(), (Run / "Ynd.Vyn.Program").string());
  std::string Error;
  {
    TInstanceReceiver R;
    ASSERT_TRUE(R.Listen(Error)) << Error;
    EXPECT_EQ(R.Path(), SingleInstanceSocketPath());
    EXPECT_TRUE(FindDuplicateMainWdw());
  }
  EXPECT_FALSE(fs::exists(Run / "Ynd.Vyn.Program"));  // the program removes its socket at the end
  // A runtime folder others may enter is not trusted (and not changed): no socket is made there,
  // and a socket found there is not believed.
  TInstanceReceiver Before;
  ASSERT_TRUE(Before.Listen(Error)) << Error;
  ::chmod(Run.c_str(), 0755);
  EXPECT_FALSE(FindDuplicateMainWdw());
  TInstanceReceiver R;
  EXPECT_FALSE(R.Listen(Error));
  EXPECT_NE(Error.find(Run.string()), std::string::npos) << Error;
  struct stat St {};
  ASSERT_EQ(::stat(Run.c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 0777, 0755u);
}

TEST(SingleInstance, DataBlock) {
  const std::string Block = CopyDataBlock({"a.xml", "", "b.xml"});
  EXPECT_EQ(Block, std::string("a.xml\0b.xml\0\0", 13));  // the empty one would end it early
  std::vector<std::string> P;
  ASSERT_TRUE(ParseCopyDataBlock(Block, P));
  EXPECT_EQ(P, (std::vector<std::string>{"a.xml", "b.xml"}));
  EXPECT_TRUE(ParseCopyDataBlock(std::string(1, '\0'), P));
  EXPECT_TRUE(P.empty());
  for (const std::string& Bad : {std::string(), std::string("a\0b", 3), std::string("a\0\0b\0\0", 6)}) {
    EXPECT_FALSE(ParseCopyDataBlock(Bad, P)) << Bad.size();
    EXPECT_TRUE(P.empty());
  }
}

TEST(SingleInstance, SecondStartHandsItsCommandLineOver) {
  TScopedHome Home;
  EXPECT_FALSE(FindDuplicateMainWdw());
  EXPECT_TRUE(HandOverToRunningInstance({"x.mxl"}));  // nobody runs: this start goes on
  TInstanceReceiver R;
  std::string Error;
  ASSERT_TRUE(R.Listen(Error)) << Error;
  EXPECT_TRUE(FindDuplicateMainWdw());
  ReceiveMessages(R, 2);  // the two probes: nothing to hand back

  bool GoOn = true;
  std::thread Second([&GoOn] { GoOn = HandOverToRunningInstance({"-h", "rel/x.mxl", "/abs/y.mxl", ""}); });
  const std::vector<TInstanceMessage> Got = ReceiveMessages(R, 3);
  Second.join();
  EXPECT_FALSE(GoOn);
  ASSERT_EQ(Got.size(), 2u);  // the probe is dropped; the hand-over, the restore message
  const TInstanceMessage& H = Got[0];
  EXPECT_EQ(H.Identifier, CopyDataIdentifier);
  const std::string Cwd = fs::current_path().string();
  EXPECT_EQ(H.Params, (std::vector<std::string>{Cwd + "/-h", Cwd + "/rel/x.mxl", "/abs/y.mxl"}));
  EXPECT_EQ(Got[1].Identifier, EnsureRestoredMessage);

  // A name with blanks given without quotes goes over whole when that file exists.
  const std::string Spaced = (Home.Dir / "my project.mxl").string();
  { std::ofstream(Spaced) << "x"; }
  std::thread Fourth([&] { GoOn = HandOverToRunningInstance({(Home.Dir / "my").string(), "project.mxl"}); });
  const std::vector<TInstanceMessage> Got3 = ReceiveMessages(R, 3);
  Fourth.join();
  ASSERT_EQ(Got3.size(), 2u);
  EXPECT_EQ(Got3[0].Params, std::vector<std::string>{Spaced});

  // Without parameters only the restore message goes.
  std::thread Third([&GoOn] { GoOn = HandOverToRunningInstance({}); });
  const std::vector<TInstanceMessage> Got2 = ReceiveMessages(R, 2);
  Third.join();
  EXPECT_FALSE(GoOn);
  ASSERT_EQ(Got2.size(), 1u);
  EXPECT_EQ(Got2[0].Identifier, EnsureRestoredMessage);
}

TEST(SingleInstance, NoAnswerMeansAStartOfItsOwn) {
  TScopedHome Home;
  std::string Error;
  const std::string Path = SingleInstanceSocketPath();
  // Something listens but never answers.
  const int Fd = apptest::RawSocketAt(Path, true);
  ASSERT_GE(Fd, 0);
  const auto Start = std::chrono::steady_clock::now();
  EXPECT_TRUE(HandOverToRunningInstance({"/abs/y.mxl"}, 300ms));
  EXPECT_LT(std::chrono::steady_clock::now() - Start, 5s);
  // A receiver cannot take over a socket that something answers on.
  TInstanceReceiver R;
  EXPECT_FALSE(R.Listen(Error));
  EXPECT_NE(Error.find("Another desktop program"), std::string::npos);
  ::close(Fd);
  // Now the socket is stale (nobody accepts): the next program replaces it.
  EXPECT_FALSE(FindDuplicateMainWdw());
  ASSERT_TRUE(R.Listen(Error)) << Error;
  EXPECT_TRUE(FindDuplicateMainWdw());
}

TEST(SingleInstance, ReceiverRefusesBadMessagesAndForeignFiles) {
  TScopedHome Home;
  std::string Error;
  const std::string Path = SingleInstanceSocketPath();
  {
    std::ofstream(Path) << "not a socket";
    TInstanceReceiver R;
    EXPECT_FALSE(R.Listen(Error));
    EXPECT_NE(Error.find("no socket"), std::string::npos);
    EXPECT_TRUE(fs::exists(Path));  // never deleted
    fs::remove(Path);
  }
  TInstanceReceiver R;
  ASSERT_TRUE(R.Listen(Error)) << Error;
  const auto Send = [&Path](const std::string& Packet) {
    const int Fd = apptest::RawSocketAt(Path, false);
    ::send(Fd, Packet.data(), Packet.size(), MSG_NOSIGNAL);
    return Fd;
  };
  const auto U32 = [](std::uint32_t V) { return std::string(reinterpret_cast<const char*>(&V), 4); };
  const std::string Packets[] = {
      U32(0x12345678) + U32(2) + std::string("a\0", 2),           // a wrong identifier
      U32(CopyDataIdentifier) + U32(MaxHandOverBytes + 1),         // too long
      U32(CopyDataIdentifier) + U32(3) + std::string("a\0b", 3),  // not ended
  };
  for (const std::string& P : Packets) {
    const int Fd = Send(P);
    std::string Why;
    EXPECT_TRUE(ReceiveMessages(R, 1, &Why).empty());
    EXPECT_NE(Why.find("Invalid data structure"), std::string::npos);
    char Answer[4];
    EXPECT_LE(::recv(Fd, Answer, 4, 0), 0);  // no answer
    ::close(Fd);
  }
}

TEST(SingleInstance, PeerOfAnotherUserIsRefused) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to play another user";
  TScopedHome Home;
  // A socket another user can reach (the normal folder would keep him out before any check).
  const fs::path Open = Home.Dir / "open";
  fs::create_directories(Open);
  ::chmod(Home.Dir.c_str(), 0755);
  ::chmod(Open.c_str(), 0777);
  TInstanceReceiver R;
  std::string Error;
  ASSERT_TRUE(R.Listen(Error, (Open / "Ynd.Vyn.Program").string())) << Error;
  ::chmod(R.Path().c_str(), 0666);
  const pid_t Child = ::fork();
  if (Child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    const std::string Block = CopyDataBlock({"/etc/passwd"});
    std::string Packet;
    for (std::uint32_t V : {CopyDataIdentifier, std::uint32_t(Block.size())}) Packet.append(reinterpret_cast<const char*>(&V), 4);
    Packet += Block;
    const int Fd = apptest::RawSocketAt(R.Path(), false);
    if (Fd < 0) ::_exit(3);
    ::send(Fd, Packet.data(), Packet.size(), MSG_NOSIGNAL);
    char Answer[4];
    ::_exit(::recv(Fd, Answer, 4, 0) > 0 ? 4 : 0);
  }
  std::string Why;
  EXPECT_TRUE(ReceiveMessages(R, 1, &Why).empty());
  EXPECT_EQ(Why, "Refused a hand-over from user 65534");
  int Status = 0;
  ::waitpid(Child, &Status, 0);
  EXPECT_TRUE(WIFEXITED(Status));
  EXPECT_EQ(WEXITSTATUS(Status), 0);  // connected, sent, and got no answer
}

}  // namespace
}  // namespace vyn
