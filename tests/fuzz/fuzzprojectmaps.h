// What the harnesses of map files a project names share: a project beside a folder "maps" whose
// components each read the same text file "maps/input.map", which holds the fuzzer's bytes. As a
// run starts, each component reads it as its own kind of map or refuses it with a message (also
// after another refused it); a map that loads gives finite values or refuses the look-up with its
// error; the project then saves its node, and what it wrote opens again and writes the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/allclasses.h"
#include "kernel/thermo/vyntypes.h"
#include "model/modelform.h"
#include "model/vynmodelcompf.h"
#include "support/messages.h"
#include "tests/fuzz/fuzzcommon.h"
#include "tests/fuzz/fuzzmaps.h"
#include "tests/fuzz/fuzzsupport.h"

namespace vyn::fuzz {

// The fields of a map frame that read "maps/input.map" from the project's folder.
inline std::string FileMapFields(const std::string& Frame) {
  const std::string F = "<INumFld ID=\"" + Frame;
  return F + ".MapFileRadioBtnFld\" ClassName=\"TRadioBtnFld\"><Value>True</Value></INumFld>" + F +
         ".MapLocalRadioBtnFld\" ClassName=\"TRadioBtnFld\"><Value>False</Value></INumFld>" + F +
         ".MapFileNameFld\" ClassName=\"TStringFld\"><Value>maps/input.map</Value></INumFld>";
}

inline std::string RadioField(const std::string& ID, int Index) {
  return "<INumFld ID=\"" + ID + "\" ClassName=\"TRadioGrpFld\"><ItemIndex>" + std::to_string(Index) +
         "</ItemIndex></INumFld>";
}

inline std::string CheckField(const std::string& ID) {
  return "<INumFld ID=\"" + ID + "\" ClassName=\"TCheckFld\"><Value>True</Value></INumFld>";
}

// A component of the project: its name, form class, the fields of its form and, for a gas path
// component, the stations of its entry and exit (0: none).
struct TMapComponent {
  std::string ID, FormClass, Fields;
  int InStation = 0, OutStation = 0;
};

inline std::string MapProject(const std::vector<TMapComponent>& Components) {
  std::string Text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Project ID=\"maps\"><Vynversion>11.0.0"
                     "</Vynversion><ReferenceModel><NrOfModelComponents>" +
                     std::to_string(Components.size()) + "</NrOfModelComponents><Components>";
  int Left = 0;
  for (const TMapComponent& C : Components) {
    const bool GasPath = C.InStation > 0;
    Text += "<TVyncomp ID=\"" + C.ID + "\" CompType=\"" + (GasPath ? "ctModelComp" : "ctNoGpLink") +
            "\" FormClassName=\"" + C.FormClass + "\"><Left>" + std::to_string(Left) +
            "</Left><Top>0</Top><CompForm>" + C.Fields + "</CompForm>";
    if (GasPath)
      Text += "<Links><TVynLink ID=\"ltIn1\"><Station>" + std::to_string(C.InStation) +
              "</Station></TVynLink><TVynLink ID=\"ltOut1\"><Station>" + std::to_string(C.OutStation) +
              "</Station></TVynLink></Links>";
    Text += "</TVyncomp>";
    Left += 200;
  }
  return Text + "</Components></ReferenceModel></Project>\n";
}

class TProjectMapsHarness {
 public:
  // Once, before the first input: the project written into a fresh folder, the classes registered.
  void Initialize(const char* Stem, const std::string& Project) {
    FFolder = ScratchFolder(Stem);
    std::filesystem::create_directories(FFolder + "/maps");
    std::ofstream(ProjectFile(), std::ios::binary | std::ios::trunc) << Project;
    InitKernel();
    RegisterAllClasses();
  }

  int Run(const std::uint8_t* Data, std::size_t Size) {
    if (Size > 65536) return 0;
    static TQuietMessages Quiet;
    SetMessageService(&Quiet);
    std::ofstream(FFolder + "/maps/input.map", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
    TModelform M;
    QuietModel(M);
    if (!M.OpenProjectFile(ProjectFile())) return 0;
    StartRun(M);
    M.SetChangeStatus(true, ctInput);
    M.SaveCfg();
    const std::string Once = M.ProjectXmlDoc.SaveToString();
    // What the project wrote (the map's file name, a map it keeps) it reads and writes the same.
    TModelform Again;
    QuietModel(Again);
    VYN_FUZZ_CHECK(Again.OpenProjectText(Once, ProjectFile()));
    StartRun(Again);
    Again.SetChangeStatus(true, ctInput);
    Again.SaveCfg();
    VYN_FUZZ_CHECK(WithoutLog(Again.ProjectXmlDoc.SaveToString()) == WithoutLog(Once));
    return 0;
  }

 private:
  std::string ProjectFile() const { return FFolder + "/project.xml"; }

  // A project's text without its logs: every save notes the time of its change there.
  static std::string WithoutLog(const std::string& Text) {
    TXmlDocument Doc;
    Doc.LoadFromString(Text);
    std::vector<pugi::xml_node> Logs;
    ForElements(Doc.Root(), 1 << 20, [&](const TXmlNode& N) {
      if (N.Name() == "Log") Logs.push_back(N.Handle());
    });
    for (pugi::xml_node L : Logs) L.parent().remove_child(L);
    return Doc.SaveToString();
  }

  static void QuietModel(TModelform& M) {
    M.Options.WarnIfNotLinked = false;
    M.Options.ContinueOnError = true;
    M.OnEnsureOutputTablesDefined = nullptr;  // no result table files
  }

  // The start of a run reads each component's maps from the file they name, every component's
  // also after another refused its map; each map that loaded is looked up.
  static void StartRun(TModelform& M) {
    for (const auto& P : M.ModelBox())
      if (auto* F = dynamic_cast<TVynmodelcompform*>(P->Compform())) {
        try {
          F->InitMaps();
        } catch (const Vynexception&) {
        }
        for (const TMapListItem& Item : F->GetMapList())
          if (auto* Map = dynamic_cast<TMap*>(Item.Map)) CheckLookups(*Map);
      }
  }

  std::string FFolder;
};

}  // namespace vyn::fuzz
