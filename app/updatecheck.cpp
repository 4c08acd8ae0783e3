/*
 * Decides from a stored time stamp whether a check is due, then compares the published version
 * with the running one. Both entry points write the stamp before they hand over to RunCheck, which
 * creates the dialog and the check object. The version is fetched first, the release notes are
 * fetched from within its answer, and the final callback shows the dialog or a message. That
 * callback shares ownership of both objects, since the answers may come after the caller has
 * returned.
 */
#include "app/updatecheck.h"

#include <cmath>
#include <utility>

#include "app/envoptionsform.h"
#include "app/desktopservices.h"
#include "support/versioncompare.h"
#include "support/registry.h"
#include "support/strutils.h"
#include "support/xmlnode.h"

namespace vyn {

namespace {

constexpr int UpdateHelpContext = 314000;

int Year(TDateTime D) {
  int Y, M, Dd, H, N, S, Ms;
  DecodeDateTime(D, Y, M, Dd, H, N, S, Ms);
  return Y;
}

int Month(TDateTime D) {
  int Y, M, Dd, H, N, S, Ms;
  DecodeDateTime(D, Y, M, Dd, H, N, S, Ms);
  return M;
}

// 1 Sunday .. 7 Saturday; day 0 (1899-12-30) was a Saturday.
int DayOfWeek(TDateTime D) {
  const long long Days = static_cast<long long>(std::floor(D));
  // Adding 6 puts day 0 on Saturday: (0 + 7 + 6) % 7 + 1 = 7, and day 1 gives 1, a Sunday. The
  // extra 7 keeps the remainder from going negative for days before day 0.
  return int(((Days % 7) + 7 + 6) % 7) + 1;
}

}  // namespace

int WeekNumberOfDate(TDateTime D) {
  const TDateTime J = EncodeDateTime(Year(D), 1, 1);
  const long long Days = static_cast<long long>(std::floor(D) - std::floor(J));
  // With 1 January on a Monday (day 2), 14 January gives (13 + 2 - 1) / 7 = 2, so week 1, and 7
  // January gives 7 / 7 = 1, so week 0.
  const long long N = (Days + DayOfWeek(J) - 1) / 7;
  return N > 0 ? int(N - 1) : 0;
}

bool UpdateCheckDue(int FrequencyIndex, TDateTime LastCheck, TDateTime Now) {
  // Must come first: the week calculation casts the floor of a date to an integer, which is
  // undefined for NaN or infinity.
  if (!std::isfinite(LastCheck) || !std::isfinite(Now)) return false;
  switch (FrequencyIndex) {
    case ufAtStartup:
      return true;
    case ufWeekly:
      // Pairs compare the year first, so (2025, 0) is later than (2024, 51). A last check that
      // lies in the future is not due.
      return std::pair(Year(Now), WeekNumberOfDate(Now)) > std::pair(Year(LastCheck), WeekNumberOfDate(LastCheck));
    case ufMonthly:
      return std::pair(Year(Now), Month(Now)) > std::pair(Year(LastCheck), Month(LastCheck));
    default:
      return false;
  }
}

std::string GetVersionFromText(const std::string& XmlText) {
  try {
    TXmlDocument Doc;
    Doc.LoadFromString(XmlText);
    return Doc.Root() ? Trim(Doc.Root().AttributeByName(VersionAttribute)) : std::string();
  } catch (const std::exception&) {
    return {};
  }
}

// ---- the dialog -----------------------------------------------------------------------------------

TUpdateCheckForm::TUpdateCheckForm() : TFieldForm("UpdateCheckForm") {
  SetCaption("Vyn update check");
  SetHelpContext(UpdateHelpContext);
  const auto Label = [this](const char* Name, const char* Caption) {
    TLabel& L = Add<TLabel>(this, Name);
    L.SetCaption(Caption);
    return &L;
  };
  CurrentVersionCaption = Label("CurrentVersionCaption", "Your version: ");
  CurrentVersionLabel = Label("CurrentVersionLabel", "");
  LatestVersionCaption = Label("LatestVersionCaption", "Latest version:");
  LatestVersionLabel = Label("LatestVersionLabel", "");
  RelNotesMemo = &Add<TMemoFld>(this, "RelNotesMemo");
  RelNotesMemo->SetReadOnly(true);
  RelNotesMemo->SetNoSaveWrite(true);
  DownloadButton = &Add<TButton>(this, "DownloadButton");
  DownloadButton->SetCaption("Download");
  DownloadButton->SetHint("This will take you to the download section of the Vyn website.");
  DownloadButton->SetEnabled(false);
  DownloadButton->OnClick = [this](TControlBase*) {
    // The address is read at the click, after the check has filled it in; the page opens only if
    // CloseWith succeeded.
    if (CloseWith(mrOk)) ShellOpen(DownloadAddress);
  };
}

// ---- the check ------------------------------------------------------------------------------------

TUpdateCheck::TUpdateCheck(IUpdateDownloader& Downloader, TJzRegistry& Reg, std::string CurrentVersion)
    : FDownloader(Downloader), FReg(Reg), FCurrentVersion(std::move(CurrentVersion)) {}

void TUpdateCheck::NewVersionAvailable(TUpdateCheckForm& Form, std::function<void(int Result)> Done) {
  const std::string VersionAddress = Trim(FReg.ReadString(UpdateVersionAddressSetting, ""));
  if (VersionAddress.empty()) {
    MessageDlg(std::string("No address of the update server is set (setting \"") + UpdateVersionAddressSetting +
                   "\"): the check for a newer version cannot run.",
               TMsgDlgType::mtInformation, mbOK, 0);
    Done(-1);
    return;
  }
  Form.DownloadAddress = Trim(FReg.ReadString(DownloadPageAddressSetting, ""));
  // Needs this object to be owned by a shared_ptr. The copy keeps it alive until the answer; Form
  // is held only by reference, so the caller must keep it alive until Done runs.
  auto Self = shared_from_this();
  FDownloader.Get(VersionAddress, [Self, &Form, Done](bool Ok, const std::string& Body) {
    if (!Ok) {
      MessageDlg("Unable to connect to the Vyn server\r\nto check for a newer version!", TMsgDlgType::mtInformation,
                 mbOK, 0);
      Done(-1);
      return;
    }
    const std::string Latest = GetVersionFromText(Body);
    Form.LatestVersionLabel->SetCaption(Latest);
    Form.CurrentVersionLabel->SetCaption(Self->FCurrentVersion);
    const std::optional<int> Cmp = VersionCompare(Self->FCurrentVersion, Latest);
    const int Result = Cmp && *Cmp < 0 ? 1 : 0;
    // A newer version without a download page still gives result 1, with the button left disabled.
    Form.DownloadButton->SetEnabled(Result == 1 && !Form.DownloadAddress.empty());
    const std::string NotesAddress = Trim(Self->FReg.ReadString(UpdateReleaseNotesAddressSetting, ""));
    if (NotesAddress.empty()) {
      Done(Result);
      return;
    }
    Self->FDownloader.Get(NotesAddress, [&Form, Done, Result](bool NotesOk, const std::string& Notes) {
      if (!NotesOk) {
        MessageDlg("Unable to connect to the Vyn server\r\nto check for the latest release notes!",
                   TMsgDlgType::mtInformation, mbOK, 0);
        // Failed notes replace the result already found, so a newer version is not shown in this
        // run.
        Done(-1);
        return;
      }
      Form.RelNotesMemo->SetText(Notes);
      Done(Result);
    });
  });
}

namespace {

void RunCheck(IUpdateDownloader* Downloader, TJzRegistry& Reg, const std::string& CurrentVersion, bool OnDemand,
              std::function<void()> Finished) {
  if (!Downloader) {
    if (Finished) Finished();
    return;
  }
  auto Form = std::make_shared<TUpdateCheckForm>();
  Form->FormCreate();
  auto Check = std::make_shared<TUpdateCheck>(*Downloader, Reg, CurrentVersion);
  // The form and the check live until the answer came (the lambda keeps both).
  Check->NewVersionAvailable(*Form, [Form, Check, OnDemand, Finished](int Result) {
    if (Result == 1)
      Form->ShowModal();
    else if (Result == 0 && OnDemand)
      MessageDlg("Currently, there are no updates available.", TMsgDlgType::mtInformation, mbOK | mbHelp,
                 UpdateHelpContext);
    if (Finished) Finished();
  });
}

}  // namespace

void CheckForUpdateOnDemand(IUpdateDownloader* Downloader, TJzRegistry& Reg, const std::string& CurrentVersion,
                            std::function<void()> Finished) {
  // Stamped before the download, so a failed check also counts as the last check.
  Reg.WriteDateTime(UpdateTimeStampSetting, Now());
  RunCheck(Downloader, Reg, CurrentVersion, true, std::move(Finished));
}

bool CheckForUpdateAtStartup(IUpdateDownloader* Downloader, TJzRegistry& Reg, const std::string& CurrentVersion,
                             bool DoCheckForUpdate, int FrequencyIndex, TDateTime Now,
                             std::function<void()> Finished) {
  TDateTime Stamp = Reg.ReadDateTime(UpdateTimeStampSetting, 0);
  // The negated test catches NaN as well as 0 and negative values. A first start takes Now as its
  // last check, so weekly and monthly checks wait for the next period, while an at-startup check
  // still runs.
  if (!(Stamp >= 1e-14)) {
    Stamp = Now;
    Reg.WriteDateTime(UpdateTimeStampSetting, Now);
  }
  // Finished is not called on this exit.
  if (!DoCheckForUpdate || !UpdateCheckDue(FrequencyIndex, Stamp, Now)) return false;
  Reg.WriteDateTime(UpdateTimeStampSetting, Now);
  RunCheck(Downloader, Reg, CurrentVersion, false, std::move(Finished));
  return true;
}

}  // namespace vyn
