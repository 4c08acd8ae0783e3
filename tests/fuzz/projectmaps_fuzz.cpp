// The map files a project names, read as a run of the project starts: a project
// whose compressor, turbine and propeller each name the same text file beside it
// ("maps/input.map"), the file holding the fuzzer's bytes. Whatever the file holds, each component
// reads it as its own kind of map as a run starts, or refuses it with a message; the project then
// saves its node, never crashing or reading beyond a map's tables.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/allclasses.h"
#include "kernel/thermo/vyntypes.h"
#include "model/modelform.h"
#include "model/vynmodelcompf.h"
#include "support/messages.h"
#include "tests/fuzz/fuzzcommon.h"
#include "tests/fuzz/fuzzsupport.h"

using namespace vyn;

namespace {

std::string Folder;

// The map frame of a component reading "maps/input.map" from the project's folder.
std::string FileMap(const char* Frame) {
  const std::string F = std::string("<INumFld ID=\"") + Frame;
  return F + ".MapFileRadioBtnFld\" ClassName=\"TRadioBtnFld\"><Value>True</Value></INumFld>" + F +
         ".MapLocalRadioBtnFld\" ClassName=\"TRadioBtnFld\"><Value>False</Value></INumFld>" + F +
         ".MapFileNameFld\" ClassName=\"TStringFld\"><Value>maps/input.map</Value></INumFld>";
}

std::string Project() {
  const std::string Map = FileMap("Map1ControlFrame");
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<Project ID="maps"><Vynversion>11.0.0</Vynversion><ReferenceModel>
<NrOfModelComponents>3</NrOfModelComponents><Components>
<TVyncomp ID="Compressor" CompType="ctModelComp" FormClassName="TComprForm"><Left>0</Left><Top>0</Top>
<CompForm>)" + Map + R"(</CompForm>
<Links><TVynLink ID="ltIn1"><Station>2</Station></TVynLink><TVynLink ID="ltOut1"><Station>3</Station></TVynLink></Links>
</TVyncomp>
<TVyncomp ID="Turbine" CompType="ctModelComp" FormClassName="TTurbin"><Left>200</Left><Top>0</Top>
<CompForm>)" + Map + R"(</CompForm>
<Links><TVynLink ID="ltIn1"><Station>4</Station></TVynLink><TVynLink ID="ltOut1"><Station>5</Station></TVynLink></Links>
</TVyncomp>
<TVyncomp ID="Propeller" CompType="ctNoGpLink" FormClassName="TPropellerForm"><Left>0</Left><Top>200</Top>
<CompForm>)" + Map + R"(</CompForm>
</TVyncomp>
</Components></ReferenceModel></Project>
)";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Folder = fuzz::ScratchFolder("vyn-projectmaps-fuzz");
  std::filesystem::create_directories(Folder + "/maps");
  std::ofstream(Folder + "/project.xml", std::ios::binary | std::ios::trunc) << Project();
  InitKernel();
  RegisterAllClasses();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size > 65536) return 0;
  static fuzz::TQuietMessages Quiet;
  SetMessageService(&Quiet);
  std::ofstream(Folder + "/maps/input.map", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
  TModelform M;
  M.Options.WarnIfNotLinked = false;
  M.Options.ContinueOnError = true;
  M.OnEnsureOutputTablesDefined = nullptr;  // no result table files
  if (!M.OpenProjectFile(Folder + "/project.xml")) return 0;
  // The start of a run reads each component's map from the file it names (every one here, also
  // after another refused its map).
  for (const auto& P : M.ModelBox())
    if (auto* F = dynamic_cast<TVynmodelcompform*>(P->Compform())) {
      try {
        F->InitMaps();
      } catch (const Vynexception&) {
      }
    }
  M.SetChangeStatus(true, ctInput);
  M.SaveCfg();
  M.ProjectXmlDoc.SaveToString();
  return 0;
}
