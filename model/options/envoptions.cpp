/*
 * Keeps two unowned pointers, one to the environment options and one to the settings store, and
 * answers with default options while none are installed.
 */
#include "model/options/envoptions.h"

namespace vyn {

namespace {
const TEnvironmentOptions* Installed = nullptr;
TJzRegistry* InstalledSettings = nullptr;
}

const TEnvironmentOptions& EnvironmentOptions() {
  // Built at the first call and kept until the program ends, so references to it stay valid.
  static const TEnvironmentOptions Defaults;
  return Installed ? *Installed : Defaults;
}

void SetEnvironmentOptions(const TEnvironmentOptions* Options) { Installed = Options; }

TJzRegistry* ApplicationSettings() { return InstalledSettings; }
void SetApplicationSettings(TJzRegistry* Settings) { InstalledSettings = Settings; }

}  // namespace vyn
