// The update check: the program's version against the latest one published, with the release
// notes.
//
// The version description (an XML document whose root element carries the latest version in the
// attribute "version") and the release notes (plain text) are fetched from the addresses in the
// settings (UpdateVersionAddressSetting, UpdateReleaseNotesAddressSetting); both are empty by
// default, and then nothing is fetched at all. What is fetched is only read as text: the notes
// are shown as plain text, nothing of it is run.
//
// Fetching is asynchronous: the desktop program installs a downloader on its network library; the
// check goes on from the downloader's answers (tests give answers at once).
//
// When a check is due at start-up: "at startup" always; "weekly" once a new week has begun since
// the last check, "monthly" once a new month has begun. Weeks and months are taken with their
// year, so a check stamped in December comes due in January and one in week 52 in week 0.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "numfields/fieldform.h"
#include "numfields/simplefields.h"
#include "support/numtext.h"

namespace vyn {

class TJzRegistry;

enum TUpdateFrequency : int { ufAtStartup, ufWeekly, ufMonthly };

// Week of the year as the check counts it: with j the 1st of January and w its day of the week
// (1 Sunday .. 7 Saturday), n = (days from j to D + w - 1) div 7, the week is n - 1 when n > 0,
// else 0.
int WeekNumberOfDate(TDateTime D);
// Whether a start at Now must check, for the "Update frequency" item FrequencyIndex and the last
// check LastCheck; no item selected (-1) or any other item: never.
bool UpdateCheckDue(int FrequencyIndex, TDateTime LastCheck, TDateTime Now);

inline constexpr const char* VersionAttribute = "version";
// The latest version of a version description; empty when the text is no XML document or its
// root element has no such attribute.
std::string GetVersionFromText(const std::string& XmlText);

// Fetches an address; Done is called once, later or at once, with the body when it succeeded.
class IUpdateDownloader {
 public:
  virtual ~IUpdateDownloader() = default;
  using TDone = std::function<void(bool Ok, const std::string& Body)>;
  virtual void Get(const std::string& Address, TDone Done) = 0;
};

// The dialog of the check.
class TUpdateCheckForm : public TFieldForm {
 public:
  TUpdateCheckForm();
  std::string ClassName() const override { return "TUpdateCheckForm"; }
  TLabel *CurrentVersionCaption, *CurrentVersionLabel, *LatestVersionCaption, *LatestVersionLabel;
  TMemoFld* RelNotesMemo;
  TButton* DownloadButton;
  // The download page (setting DownloadPageAddressSetting); "Download" closes with OK and opens it.
  std::string DownloadAddress;
};

// One run of the check (NewVersionAvailable). Done receives 1 when a newer version exists, 0
// when not, -1 when a download failed (after its message) or no address is set. A latest version
// that is missing or no version text never counts as newer.
class TUpdateCheck : public std::enable_shared_from_this<TUpdateCheck> {
 public:
  TUpdateCheck(IUpdateDownloader& Downloader, TJzRegistry& Reg, std::string CurrentVersion);
  void NewVersionAvailable(TUpdateCheckForm& Form, std::function<void(int Result)> Done);

 private:
  IUpdateDownloader& FDownloader;
  TJzRegistry& FReg;
  std::string FCurrentVersion;
};

// The check on demand ("Check now for update", "Check for &update"): stamps the time, checks, and
// says "Currently, there are no updates available." or shows the dialog. Finished runs at the end.
void CheckForUpdateOnDemand(IUpdateDownloader* Downloader, TJzRegistry& Reg, const std::string& CurrentVersion,
                            std::function<void()> Finished = nullptr);
// The check of the start sequence: initialises the time stamp, and when the check is enabled and
// due stamps the time and checks; the dialog only shows a newer version. Answers whether a check
// started.
bool CheckForUpdateAtStartup(IUpdateDownloader* Downloader, TJzRegistry& Reg, const std::string& CurrentVersion,
                             bool DoCheckForUpdate, int FrequencyIndex, TDateTime Now,
                             std::function<void()> Finished = nullptr);

}  // namespace vyn
