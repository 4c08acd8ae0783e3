// The example projects of examples/, as vyn_mkexamples writes them: each file's name, the
// description it is built from, and the case whose design point the generator checks.
#pragma once

#include <span>

#include "model/project/exampleproject.h"

namespace vyn::examples {

struct TExampleFile {
  const char* FileName;
  TExampleProject (*Describe)();
  const char* DesignCase;
};

std::span<const TExampleFile> ExampleFiles();

}  // namespace vyn::examples
