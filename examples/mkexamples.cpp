// Writes the example projects of this folder through the project code, then opens each again
// and runs its design case:
//
//   vyn_mkexamples [folder]      (default: the current folder)
//
// An example whose component classes are not available (not registered, or without a palette
// panel) is reported and not written; the exit code is then 2. A written example whose design
// case does not converge gives exit code 1.
#include <cstdio>
#include <string>

#include "app/allclasses.h"
#include "examples/exampleprojects.h"
#include "model/modelform.h"
#include "support/messages.h"

using namespace vyn;

int main(int argc, char** argv) {
  const std::string Folder = argc > 1 ? std::string(argv[1]) + "/" : std::string();
  InitKernel();
  // Every class a project may name, as the program and the library register them.
  RegisterAllClasses();
  TScopedHeadlessMessages Quiet;
  int Result = 0;
  for (const examples::TExampleFile& E : examples::ExampleFiles()) {
    const std::string FileName = Folder + E.FileName;
    std::string Error;
    {
      TModelform Model;
      Error = WriteExampleProject(Model, E.Describe(), FileName);
    }
    if (!Error.empty()) {
      std::fprintf(stderr, "%s not written: %s\n", FileName.c_str(), Error.c_str());
      Result = 2;
      continue;
    }
    TModelform Model;
    Error = RunExampleCase(Model, FileName, E.DesignCase);
    if (!Error.empty()) {
      std::fprintf(stderr, "%s written, but: %s\n", FileName.c_str(), Error.c_str());
      // What the run said on its way.
      for (const TMessageRecord& R : Quiet->Messages())
        std::fprintf(stderr, "  %s\n", R.Text.c_str());
      if (Result == 0) Result = 1;
      continue;
    }
    std::printf("%s written; its case %s converges\n", FileName.c_str(), E.DesignCase);
  }
  return Result;
}
