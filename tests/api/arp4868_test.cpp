// The ARP4868 exports called in process, as a C caller calls them: the code table before
// d4868initProg, then one session on the lag test model (apitestmodel.h) through the call log.
// The call state lives as long as the library, so the tests of this file run in their order.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "api/apilibrary.h"
#include "api/arp4868cmd.h"
#include "api/vyn_api.h"
#include "api/vyn_arp4868.h"
#include "apitestmodel.h"

namespace vyn::apitest {
namespace {

namespace fs = std::filesystem;

// Runs a table of calls, each with the code it must return negated, and compares the last message
// after each call. It has to come before any test that calls d4868initProg, because that ends the
// state checked here.
TEST(Arp4868, EveryExportBeforeInitGivesItsCodeAndText) {
  // An empty handler takes the log lines for the length of the test; setting it back to nullptr at
  // the end removes it.
  api::ApiLog().OnLine = [](const std::string&) {};
  // The cases share these variables, so the checks after the loop see what the last call to write
  // each one left there: for i that can be no later than d4868evalFunctionI, for d
  // d4868evalFunctionD.
  int32_t i = 0;
  float f = 0;
  double d = 0;
  char buf[16] = "";
  struct TCase {
    const char* Name;
    int Code;
    std::function<int32_t()> Call;
  };
  // Functions of one family share a code or differ in its last digits. The order of the types is
  // not uniform: the list getters count D, F, I (501 to 503), while the array setters count I, F,
  // D (2201 to 2203).
  const std::vector<TCase> Cases = {
      {"d4868activateLog", 101, [&] { return d4868activateLog(nullptr); }},
      {"d4868closeLog", 201, [&] { return d4868closeLog(); }},
      {"d4868defineDataList", 301, [&] { return d4868defineDataList(nullptr, 0, "D", &i); }},
      {"d4868getArraySize1D", 401, [&] { return d4868getArraySize1D("a", &i); }},
      {"d4868getArraySize2D", 401, [&] { return d4868getArraySize2D("a", &i, &i); }},
      {"d4868getArraySize3D", 401, [&] { return d4868getArraySize3D("a", &i, &i, &i); }},
      {"d4868getDataListD", 501, [&] { return d4868getDataListD(1000, 1, &d); }},
      {"d4868getDataListF", 502, [&] { return d4868getDataListF(1000, 1, &f); }},
      {"d4868getDataListI", 503, [&] { return d4868getDataListI(1000, 1, &i); }},
      {"d4868getDataType", 601, [&] { return d4868getDataType("a", buf, 8); }},
      {"d4868getDescription", 701, [&] { return d4868getDescription("a", buf, 8); }},
      {"d4868getErrorMsg", 801, [&] { return d4868getErrorMsg(buf, 8); }},
      {"d4868getI", 901, [&] { return d4868getI("a", &i); }},
      {"d4868getF", 901, [&] { return d4868getF("a", &f); }},
      {"d4868getD", 901, [&] { return d4868getD("a", &d); }},
      {"d4868getS", 901, [&] { return d4868getS("a", buf, 8); }},
      {"d4868getI1D", 1001, [&] { return d4868getI1D("a", &i, 1); }},
      {"d4868getF1D", 1001, [&] { return d4868getF1D("a", &f, 1); }},
      {"d4868getD1D", 1001, [&] { return d4868getD1D("a", &d, 1); }},
      {"d4868getI1Dentry", 1101, [&] { return d4868getI1Dentry("a", 0, &i); }},
      {"d4868getF1Dentry", 1101, [&] { return d4868getF1Dentry("a", 0, &f); }},
      {"d4868getD1Dentry", 1101, [&] { return d4868getD1Dentry("a", 0, &d); }},
      {"d4868getI2Dentry", 1101, [&] { return d4868getI2Dentry("a", 0, 0, &i); }},
      {"d4868getF2Dentry", 1101, [&] { return d4868getF2Dentry("a", 0, 0, &f); }},
      {"d4868getD2Dentry", 1101, [&] { return d4868getD2Dentry("a", 0, 0, &d); }},
      {"d4868getI3Dentry", 1101, [&] { return d4868getI3Dentry("a", 0, 0, 0, &i); }},
      {"d4868getF3Dentry", 1101, [&] { return d4868getF3Dentry("a", 0, 0, 0, &f); }},
      {"d4868getD3Dentry", 1101, [&] { return d4868getD3Dentry("a", 0, 0, 0, &d); }},
      {"d4868getS1Dentry", 1101, [&] { return d4868getS1Dentry("a", 0, buf, 8); }},
      {"d4868getS2Dentry", 1101, [&] { return d4868getS2Dentry("a", 0, 0, buf); }},
      {"d4868getSeverityMax", 1201, [&] { return d4868getSeverityMax(&i); }},
      {"d4868getUnits", 1301, [&] { return d4868getUnits("a", buf, 8); }},
      {"d4868isValidParamName", 1501, [&] { return d4868isValidParamName("a", &i); }},
      {"d4868parseEfile", 1601, [&] { return d4868parseEfile("a"); }},
      {"d4868parseFile", 1701, [&] { return d4868parseFile("a"); }},
      {"d4868parseString", 1801, [&] { return d4868parseString("ExecFunction VYNGetNrOfComponents"); }},
      {"d4868run", 1901, [&] { return d4868run(); }},
      {"d4868setDataListD", 2001, [&] { return d4868setDataListD(999, 1, &d); }},
      {"d4868setDataListF", 2001, [&] { return d4868setDataListF(999, 1, &f); }},
      {"d4868setDataListI", 2001, [&] { return d4868setDataListI(999, 1, &i); }},
      {"d4868setI", 2101, [&] { return d4868setI("a", 1); }},
      {"d4868setF", 2101, [&] { return d4868setF("a", 1); }},
      {"d4868setD", 2101, [&] { return d4868setD("a", 1); }},
      {"d4868setS", 2101, [&] { return d4868setS("a", "b"); }},
      {"d4868setI1D", 2201, [&] { return d4868setI1D("a", &i, 1); }},
      {"d4868setF1D", 2202, [&] { return d4868setF1D("a", &f, 1); }},
      {"d4868setD1D", 2203, [&] { return d4868setD1D("a", &d, 1); }},
      {"d4868setI1Dentry", 2301, [&] { return d4868setI1Dentry("a", 0, 1); }},
      {"d4868setI2Dentry", 2302, [&] { return d4868setI2Dentry("a", 0, 0, 1); }},
      {"d4868setI3Dentry", 2303, [&] { return d4868setI3Dentry("a", 0, 0, 0, 1); }},
      {"d4868setF1Dentry", 2311, [&] { return d4868setF1Dentry("a", 0, 1); }},
      {"d4868setF2Dentry", 2312, [&] { return d4868setF2Dentry("a", 0, 0, 1); }},
      {"d4868setF3Dentry", 2313, [&] { return d4868setF3Dentry("a", 0, 0, 0, 1); }},
      {"d4868setD1Dentry", 2321, [&] { return d4868setD1Dentry("a", 0, 1); }},
      {"d4868setD2Dentry", 2322, [&] { return d4868setD2Dentry("a", 0, 0, 1); }},
      {"d4868setD3Dentry", 2323, [&] { return d4868setD3Dentry("a", 0, 0, 0, 1); }},
      {"d4868setS1Dentry", 2331, [&] { return d4868setS1Dentry("a", 0, "b"); }},
      {"d4868setS2Dentry", 2332, [&] { return d4868setS2Dentry("a", 0, 0, "b"); }},
      {"d4868terminate", 2401, [&] { return d4868terminate(); }},
      {"d4868loadModel", 97201, [&] { return d4868loadModel(0, nullptr); }},
      {"d4868closeModel", 97301, [&] { return d4868closeModel(0, nullptr); }},
      {"d4868saveModel", 97401, [&] { return d4868saveModel(0, nullptr); }},
      {"d4868showModel", 97501, [&] { return d4868showModel(0, nullptr); }},
      {"d4868getInputDataList", 97601, [&] { return d4868getInputDataList(nullptr, 0, buf, &i); }},
      {"d4868getInputDataListSize", 97701, [&] { return d4868getInputDataListSize(&i, &i); }},
      {"d4868programInfo", 97801, [&] { return d4868programInfo(buf, buf); }},
      {"d4868evalFunctionI", 97901, [&] { return d4868evalFunctionI("x y", &i); }},
      {"d4868evalFunctionF", 97901, [&] { return d4868evalFunctionF("x y", &f); }},
      {"d4868evalFunctionD", 97901, [&] { return d4868evalFunctionD("x y", &d); }},
      {"d4868evalFunctionS", 97901, [&] { return d4868evalFunctionS("x y", buf, 8); }},
  };
  // The table has 70 rows. d4868initProg is missing because it would end the state under test, and
  // d4868writeStrToLog because it succeeds even now and is checked below. A further row changes
  // this sum.
  EXPECT_EQ(Cases.size() + 2, 72u);  // with d4868initProg and d4868writeStrToLog
  for (const TCase& c : Cases) {
    EXPECT_EQ(c.Call(), -c.Code) << c.Name;
    const std::string Prior =
        std::string("Function \"") + c.Name + "\" called prior to function \"d4868initProg\"!";
    // Codes above 97000 are shown without that offset and with another prefix: 97201 gives
    // "-a.201: ...", whereas 901 gives "Error -901: ...".
    const std::string Expected =
        c.Code > 97000 ? "-a." + std::to_string(c.Code - 97000) + ": " + Prior
                       : "Error " + std::to_string(-c.Code) + ": " + Prior;
    EXPECT_EQ(api::Arp4868LastMessage(), Expected) << c.Name;
  }
  // Before the initialisation the getters' values are no numbers, their texts empty.
  EXPECT_EQ(i, -999);
  EXPECT_TRUE(std::isnan(d));
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(d4868writeStrToLog("text"), 0);
  api::ApiLog().OnLine = nullptr;
}

// The string getters are not supported: they leave the caller's buffer as it was.
TEST(Arp4868, UnsupportedStringGettersLeaveTheCallersBuffer) {
  api::ApiLog().OnLine = [](const std::string&) {};
  // Text that is neither empty nor a likely result shows whether the call wrote anything at all,
  // even a terminating zero.
  char Buf[8] = "keep";
  // In file order the library is still not initialised here, so these are the same codes as in the
  // table above.
  EXPECT_EQ(d4868getS("a", Buf, 8), -901);
  EXPECT_STREQ(Buf, "keep");
  EXPECT_EQ(d4868getS1Dentry("a", 0, Buf, 8), -1101);
  EXPECT_STREQ(Buf, "keep");
  api::ApiLog().OnLine = nullptr;
}

// Reads in binary mode so that line ends are compared byte for byte. A file that cannot be opened
// gives an empty string, which then fails the comparison with the expected text.
std::string Read(const fs::path& P) {
  std::ifstream In(P, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

// One long test, because each step builds on the state left by the one before: the loaded model,
// the list numbers, the inputs set and the last solved point. The call log is compared as a whole
// at the end, so a d4868 call added anywhere before d4868terminate also needs its line in
// Expected.
TEST(Arp4868, Session) {
  // The file services must be in place before d4868initProg, whose -loadmodel option opens the
  // model file.
  InstallTestModelFiles();
  std::vector<std::string> Log;
  api::ApiLog().OnLine = [&](const std::string& L) { Log.push_back(L); };
  // The process number keeps test processes running at the same time out of each other's
  // directory.
  const fs::path Dir = fs::temp_directory_path() / ("vyn-arp-" + std::to_string(getpid()));
  fs::create_directories(Dir);
  const std::string Model = (Dir / "lag.vyntest").string();
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the library reads it.
  std::ofstream(Model) << TestModelHeader << "\nu=0\n";
  // The strings provide the writable, zero-terminated buffers that a char** argument needs and
  // must outlive the call. The options begin at index 0, with no program name before them.
  std::string A[] = {"-createlog", (Dir / "trace").string(), "-loadmodel", Model};
  char* Argv[] = {A[0].data(), A[1].data(), A[2].data(), A[3].data()};
  ASSERT_EQ(d4868initProg(4, Argv), 0);
  // The option was given "trace"; the library added the ".log".
  ASSERT_TRUE(fs::exists(Dir / "trace.log"));

  // Messages: clipped at size - 1; nothing for a size of 0 or less.
  int32_t Sev = 0;
  // A positive return is a warning and a negative one an error. This warning becomes the last
  // message, which d4868getErrorMsg reads below without replacing it: size 6 leaves room for five
  // characters, "Warni", and the terminating zero.
  EXPECT_EQ(d4868getSeverityMax(&Sev), 1201);
  EXPECT_EQ(Sev, 999);
  char Msg[8] = "zzzzzzz";
  EXPECT_EQ(d4868getErrorMsg(Msg, 0), 0);
  EXPECT_STREQ(Msg, "zzzzzzz");
  EXPECT_EQ(d4868getErrorMsg(Msg, 6), 0);
  EXPECT_STREQ(Msg, "Warni");

  // Lists 1000 (doubles, "d" stored as "D") and 1001 (integers); "X" refused.
  const char* Names[] = {"y_lag", "u_lag", "gone"};
  // IdX starts at 5 so that the 0 written for the refused list can be told from a variable left
  // alone.
  int32_t IdD = 0, IdI = 0, IdX = 5;
  EXPECT_EQ(d4868defineDataList(const_cast<char**>(Names), 3, "d", &IdD), 0);
  EXPECT_EQ(d4868defineDataList(const_cast<char**>(Names), 3, "I", &IdI), 0);
  EXPECT_EQ(d4868defineDataList(const_cast<char**>(Names), 3, "X", &IdX), -302);
  EXPECT_EQ(IdD, 1000);
  EXPECT_EQ(IdI, 1001);
  EXPECT_EQ(IdX, 0);

  // Inputs through list 999 and by name.
  const double In[] = {0.5, 1, 1};  // (the lag test model solves small steps)
  // Only list 999 takes inputs; 1000 is the output list defined above, so writing to it is
  // refused.
  EXPECT_EQ(d4868setDataListD(1000, 1, In), -2002);
  // Three values for two input rows are too many, while the single value in the next call is
  // accepted for the first row alone.
  EXPECT_EQ(d4868setDataListD(999, 3, In), -2004);  // two input rows
  EXPECT_EQ(d4868setDataListD(999, 1, In), 0);
  EXPECT_EQ(d4868setD("Lag1.u", 1.5), 0);  // the component's letters and digits
  // This last setting counts: 0.5 replaces the 1.5 set through the longer name and is the u_lag
  // expected from the solved point below.
  EXPECT_EQ(d4868setD("u", 0.5), 0);
  int32_t n = 0, Longest = 0;
  EXPECT_EQ(d4868getInputDataListSize(&n, &Longest), 0);
  // Two input rows exist, but the inactive one for Tau is not counted.
  EXPECT_EQ(n, 1);
  // Six characters and the terminating zero, so the figure can be used directly as a buffer size.
  EXPECT_EQ(Longest, 7);  // "Lag1.u"

  // The test model has no case selected: nothing ran, an error with the reason.
  EXPECT_EQ(d4868run(), -1903);
  EXPECT_EQ(api::Arp4868LastMessage(),
            "Error -1903: The calculation failed: Please select Case type first!");
  // A name that is no input sets nothing and says so.
  EXPECT_EQ(d4868setD("Lag2.u", 0.7), 2104);
  EXPECT_EQ(api::Arp4868LastMessage(),
            "Warning 2104: Parameter \"Lag2.u\" is no input of the API interface component: "
            "nothing was set!");
  // The points are now calculated through the plain exports, in the order configuration, design
  // point, steady-state point. Without them there would be no values to read, so the first two
  // steps stop the test if they fail.
  ASSERT_EQ(ConfigureModel(), 1);
  ASSERT_EQ(CalculateDesignPoint(1, 1, 1), 1);
  EXPECT_EQ(CalculateSteadyStatePoint(0, 1), 1);
  double Dv[3] = {0, 0, 0};
  int32_t Iv[3] = {0, 0, 0};
  EXPECT_EQ(d4868getDataListD(IdD, 3, Dv), 0);
  EXPECT_EQ(d4868getDataListI(IdI, 3, Iv), 0);
  EXPECT_EQ(Dv[1], 0.5);
  // An unknown name inside a list does not fail the call: it returns 0 and only that element
  // becomes -999.
  EXPECT_EQ(Dv[2], -999.0);
  EXPECT_EQ(Iv[1], 0);  // 0.5 to the even neighbour
  EXPECT_EQ(Iv[2], -999);
  // The same values as the plain export of the model's outputs.
  int32_t Count = 0;
  // The count has to be fetched first, since GetOutputValues is given no size. The array comes
  // from vyn_array_new and goes back through vyn_array_free.
  ASSERT_EQ(GetOutputValuesArraySize(&Count), 1);
  double* All = vyn_array_new(Count);
  ASSERT_EQ(GetOutputValues(All), 1);
  api::TApiLibrary* Lib = api::TApiLibrary::Started();
  // The plain export returns values without names, so the model's own index finds the places of
  // the two outputs.
  const int U = Lib->Model()->OutputDataArrayIndex("u_lag");
  const int Y = Lib->Model()->OutputDataArrayIndex("y_lag");
  EXPECT_EQ(All[U], Dv[1]);
  EXPECT_EQ(All[Y], Dv[0]);
  vyn_array_free(All);

  // Reading a list wrongly reads no number.
  double Keep[3] = {7, 7, 7};
  EXPECT_EQ(d4868getDataListD(4711, 3, Keep), -504);
  // IdI is a list of integers, and the getter for doubles refuses it.
  EXPECT_EQ(d4868getDataListD(IdI, 3, Keep), -505);
  // The calls before may have overwritten the array, so the elements checked next get their 7
  // back.
  Keep[0] = Keep[2] = 7;
  // The list holds three names but the caller gives room for two: both get NaN, and the third
  // element must stay as it is.
  EXPECT_EQ(d4868getDataListD(IdD, 2, Keep), -506);
  EXPECT_TRUE(std::isnan(Keep[0]) && std::isnan(Keep[1]));
  EXPECT_EQ(Keep[2], 7) << "beyond the size given";

  double V = 0;
  int32_t Valid = 0;
  // The model has a solved point here, so the fault lies in the name alone: code 903 and -999.
  // After a failed point a known name gives 904 and NaN instead.
  EXPECT_EQ(d4868getD("U_LAG", &V), 903);  // exact names only
  EXPECT_EQ(V, -999.0);
  EXPECT_EQ(api::Arp4868LastMessage(), "Warning 903: Parameter \"U_LAG\" is no output parameter "
                                       "of the model: -999 returned!");

  // A point that fails: no values in the lists and getters, a warning that says why, until a
  // point is solved again.
  EXPECT_EQ(d4868setD("u", 2e6), 0);
  EXPECT_EQ(CalculateSteadyStatePoint(0, 1), 0);
  EXPECT_EQ(d4868getDataListD(IdD, 3, Dv), 507);
  // Searching from position 0 tests only the beginning of the message; the failure text shows the
  // whole of it.
  EXPECT_EQ(api::Arp4868LastMessage().rfind("Warning 507: The calculation failed (Comp.Calc "
                                            "Error): u = 2000000 lies beyond",
                                            0),
            0u)
      << api::Arp4868LastMessage();
  EXPECT_EQ(d4868getDataListI(IdI, 3, Iv), 507);
  for (int k = 0; k < 3; ++k) {
    EXPECT_TRUE(std::isnan(Dv[k]));
    // An integer has no NaN, so -999 marks the missing value there.
    EXPECT_EQ(Iv[k], -999);
  }
  int32_t Vi = 0;
  EXPECT_EQ(d4868getD("u_lag", &V), 904);
  EXPECT_TRUE(std::isnan(V));
  EXPECT_EQ(d4868getI("u_lag", &Vi), 904);
  EXPECT_EQ(Vi, -999);
  // A valid input alone does not bring the values back; the point has to be solved again.
  EXPECT_EQ(d4868setD("u", 0.5), 0);
  EXPECT_EQ(CalculateSteadyStatePoint(0, 1), 1);
  EXPECT_EQ(d4868getDataListD(IdD, 3, Dv), 0);
  EXPECT_EQ(Dv[1], 0.5);
  // Unlike d4868getD above, this check accepts the name in another case.
  EXPECT_EQ(d4868isValidParamName("U_LAG", &Valid), 0);
  EXPECT_EQ(Valid, 1);

  // Command strings.
  int32_t Nr = 0;
  // The command word may be in lower case and followed by several spaces. The three components are
  // the inlet, the interface and the lag.
  EXPECT_EQ(d4868evalFunctionI("execfunction  VYNGetNrOfComponents", &Nr), 0);
  EXPECT_EQ(Nr, 3);
  EXPECT_EQ(d4868parseString("ExecFunction"), -1803);
  EXPECT_EQ(d4868parseString("ExecFunction GetStStTable"), -1803);
  // An unknown command word and an unknown function name have codes of their own, -1805 here and
  // -1804 in the next call.
  EXPECT_EQ(d4868parseString("Run VYNGetNrOfComponents"), -1805);
  EXPECT_EQ(d4868parseString("ExecFunction Nope"), -1804);
  EXPECT_EQ(d4868evalFunctionI("ExecProcedure __dummy_procedure1__", &Nr), -97902);
  char Names3[64] = "";
  EXPECT_EQ(d4868evalFunctionS("ExecFunction VYNGetComponentNames", Names3, sizeof Names3), 0);
  const std::string All3 = Names3;
  char Exact[64];
  // With L characters in the names, a size of L + 1 just fits. A size of L gives warning 97901 and
  // the first L - 1 characters, still terminated.
  EXPECT_EQ(d4868evalFunctionS("ExecFunction VYNGetComponentNames", Exact,
                               static_cast<int32_t>(All3.size() + 1)), 0);
  EXPECT_EQ(d4868evalFunctionS("ExecFunction VYNGetComponentNames", Exact,
                               static_cast<int32_t>(All3.size())), 97901);
  EXPECT_EQ(std::string(Exact), All3.substr(0, All3.size() - 1));

  // Two terminates: the second frees nothing; later calls find no model.
  EXPECT_EQ(d4868terminate(), 0);
  EXPECT_EQ(d4868terminate(), 0);
  // The code is -902, not the -901 from before initialisation: the library counts as initialised
  // but has no model.
  EXPECT_EQ(d4868getD("u_lag", &V), -902);
  EXPECT_EQ(d4868isValidParamName("u_lag", &Valid), -1502);

  const std::string Trace = Read(Dir / "trace.log");
  // Result parameters appear as 'OUT:' and a name, and doubles with two decimals, so 2e6 reads
  // '2000000.00'. The plain exports such as ConfigureModel leave no line, and the trace ends with
  // the first d4868terminate, so the calls after it are absent.
  const std::string Expected =
      "d4868initProg('4', '[-createlog, " + A[1] + ", -loadmodel, " + Model + "]')\n"
      "d4868getSeverityMax('OUT:severityMax')\n"
      "d4868getErrorMsg('OUT:errorMessage', '0')\n"
      "d4868getErrorMsg('OUT:errorMessage', '6')\n"
      "d4868defineDataList('[y_lag, u_lag, gone]', '3', 'd', 'OUT:listID')\n"
      "d4868defineDataList('[y_lag, u_lag, gone]', '3', 'I', 'OUT:listID')\n"
      "d4868defineDataList('[y_lag, u_lag, gone]', '3', 'X', 'OUT:listID')\n"
      "Function \"d4868defineDataList\" called with incorrect data input type \"X\"!\n"
      "d4868setDataListD('1000', '1', '[0.50]')\n"
      "d4868setDataListD('999', '3', '[0.50, 1.00, 1.00]')\n"
      "d4868setDataListD('999', '1', '[0.50]')\n"
      "d4868setD('Lag1.u', '1.50')\n"
      "d4868setD('u', '0.50')\n"
      "d4868getInputDataListSize('OUT:size')\n"
      "d4868run()\n"
      "d4868setD('Lag2.u', '0.70')\n"
      "d4868getDataListD('1000', '3', 'OUT:arrayValues')\n"
      "d4868getDataListI('1001', '3', 'OUT:arrayValues')\n"
      "d4868getDataListD('4711', '3', 'OUT:arrayValues')\n"
      "d4868getDataListD('1001', '3', 'OUT:arrayValues')\n"
      "d4868getDataListD('1000', '2', 'OUT:arrayValues')\n"
      "d4868getD('U_LAG', 'OUT:value')\n"
      "d4868setD('u', '2000000.00')\n"
      "d4868getDataListD('1000', '3', 'OUT:arrayValues')\n"
      "d4868getDataListI('1001', '3', 'OUT:arrayValues')\n"
      "d4868getD('u_lag', 'OUT:value')\n"
      "d4868getI('u_lag', 'OUT:value')\n"
      "d4868setD('u', '0.50')\n"
      "d4868getDataListD('1000', '3', 'OUT:arrayValues')\n"
      "d4868isValidParamName('U_LAG', 'OUT:valid')\n"
      "d4868evalFunctionI('execfunction  VYNGetNrOfComponents', 'OUT:value')\n"
      "d4868parseString('ExecFunction')\n"
      "d4868parseString('ExecFunction GetStStTable')\n"
      "d4868parseString('Run VYNGetNrOfComponents')\n"
      "d4868parseString('ExecFunction Nope')\n"
      "d4868evalFunctionI('ExecProcedure __dummy_procedure1__', 'OUT:value')\n"
      "d4868evalFunctionS('ExecFunction VYNGetComponentNames', 'OUT:value')\n"
      "d4868evalFunctionS('ExecFunction VYNGetComponentNames', 'OUT:value')\n"
      "d4868evalFunctionS('ExecFunction VYNGetComponentNames', 'OUT:value')\n"
      "d4868terminate()\n";
  EXPECT_EQ(Trace, Expected);
  // The collected log lines are printed only when a check has failed.
  if (HasFailure())
    for (const std::string& L : Log) std::printf("log: %s\n", L.c_str());
  // The handler refers to the local Log, so it must be removed before the test returns.
  api::ApiLog().OnLine = nullptr;
  fs::remove_all(Dir);
}

// The caller's texts go into the call log as the message log writes texts: a line break in a
// parameter name cannot forge a line of its own, and escape sequences do not reach a terminal.
// (With no model: the library is initialised here, or stays so after the session, its model
// gone, when the session ran before in the same process.)
TEST(Arp4868, CallLogEscapesTheCallersTexts) {
  api::ApiLog().OnLine = [](const std::string&) {};
  const int32_t Init = d4868initProg(0, nullptr);
  // The positive 1401 is the warning given when an earlier test has already initialised the
  // library.
  ASSERT_TRUE(Init == 0 || Init == 1401) << Init;
  const fs::path Dir = fs::temp_directory_path() / ("vyn-arplog-" + std::to_string(getpid()));
  fs::create_directories(Dir);
  const std::string File = (Dir / "calls.log").string();
  ASSERT_EQ(d4868activateLog(File.c_str()), 0);
  double V = 0;
  int32_t Valid = 0;
  // The return values are ignored because without a model only the logged text matters. Both "\n"
  // and "\r\n" must come out as one space, which keeps the whole call on one line.
  d4868setD("x')\nd4868run()\r\nd4868setD('y", 1);
  // The control characters 1B and 07 are expected as visible text such as \x1B, while the
  // printable characters around them stay as they are.
  d4868getD("\x1B]0;title\x07\x1B[2J", &V);
  // A tab becomes a space like a line break, but 7F is written out as \x7F.
  d4868isValidParamName("tab\there\x7F", &Valid);
  d4868writeStrToLog("note\nd4868terminate()");
  // The call is logged before the file closes, so it is the last line. Reading the file only
  // afterwards makes sure that everything has been written.
  EXPECT_EQ(d4868closeLog(), 0);
  // Six calls must give exactly six lines, the opening and closing calls included.
  EXPECT_EQ(Read(File),
            "d4868activateLog('" + File + "')\n"
            "d4868setD('x') d4868run() d4868setD('y', '1.00')\n"
            "d4868getD('\\x1B]0;title\\x07\\x1B[2J', 'OUT:value')\n"
            "d4868isValidParamName('tab here\\x7F', 'OUT:valid')\n"
            "note d4868terminate()\n"
            "d4868closeLog()\n");
  api::ApiLog().OnLine = nullptr;
  fs::remove_all(Dir);
}

}  // namespace
}  // namespace vyn::apitest
