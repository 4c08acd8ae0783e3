// The single-instance identity of the desktop program.
//
// A running desktop program listens on one Unix-domain socket named "Ynd.Vyn.Program" in a folder
// of the user's own: $XDG_RUNTIME_DIR when it is set to an absolute path, else /tmp/vyn-<uid>. A
// second start of the program looks for it to hand its command line over; the programming
// interface's library looks for it to refuse to start while the program runs. Both ask the
// routines here, so they agree on where the program is and on whom to believe.
//
// Only a folder that belongs to this user and that nobody else may enter or write into is
// trusted, and only a listener of this user (its credentials as the socket reports them) counts
// as the running program: another user cannot plant a socket that stops our start or receives
// our file names.
#pragma once

#include <string>

namespace vyn {

inline constexpr const char* SingleInstanceSocketName = "Ynd.Vyn.Program";

// The folder of the socket (it need not exist).
std::string SingleInstanceFolder();
// The socket's path in that folder.
std::string SingleInstanceSocketPath();

// Whether Folder exists as a folder (not a link), belongs to this user and is closed to everybody
// else (no group or other permissions).
bool SingleInstanceFolderTrusted(const std::string& Folder);
// For the program that is about to listen: creates the folder with mode 0700 when it is missing
// and checks it. False, with the reason in Error, when it cannot be made or is not trusted.
bool PrepareSingleInstanceFolder(std::string& Error);

// A stream socket connected to the desktop program of this user, or -1 when none listens (no
// socket, a socket left behind by a program that ended, an untrusted folder, or a listener of
// another user). The caller owns and closes the socket.
int ConnectToRunningInstance();

// Whether the desktop program of this user runs. The probe connects and hangs up at once, so the
// program sees a connection that sends nothing and must take it as no hand-over.
bool FindDuplicateMainWdw();

}  // namespace vyn
