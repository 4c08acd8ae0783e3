// Version texts of model and project files and of the program itself: "Vyn " followed by up to
// four dot-separated decimal numbers (major.minor.release.build), for example "Vyn 10.1.2.3".
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace vyn {

using TVersionNumbers = std::array<int, 4>;

// The four numbers of a version text, missing parts 0. A leading "Vyn " is dropped and blanks
// around the text are ignored. False for a text that is no version: empty, a part that is not a
// decimal number ("7.x", "1..2"), a number beyond the integer range, or more than four parts.
bool ParseVersionNumbers(std::string_view VerStr, TVersionNumbers& Numbers);

// -1 when VerStr1 is older than VerStr2, 0 when both are the same version, 1 when it is newer;
// equal texts give 0 without being read. Empty (invalid) when either text is no version: callers
// take that as "not comparable", never as older or newer.
std::optional<int> VersionCompare(std::string_view VerStr1, std::string_view VerStr2);

}  // namespace vyn
