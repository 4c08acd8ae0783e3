// Writing files so that a failure never destroys what was there before.
#pragma once

#include <string>
#include <string_view>

namespace vyn {

// Writes Data to Path through a fresh temporary file in the same folder, flushed to disk, then
// renamed over Path: readers see the old file or the new one, never a part of either, and a failed
// write leaves the old file as it was. Mode is the permission of a newly created file (an existing
// file keeps its own). Returns false with a readable reason in Error when anything failed.
bool WriteFileAtomically(const std::string& Path, std::string_view Data, std::string& Error,
                         unsigned Mode = 0644);

}  // namespace vyn
