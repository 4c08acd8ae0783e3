// Writing files so that a failure never destroys what was there before.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vyn {

// Writes Data to Path through a fresh temporary file in the same folder, flushed to disk, then
// renamed over Path: readers see the old file or the new one, never a part of either, and a failed
// write leaves the old file as it was. When Path is a symbolic link, the file it leads to is
// replaced (through a temporary file in that file's folder) and the link stays a link. Mode is the
// permission of a newly created file; an existing file keeps its own, and its owner and group
// where the system allows. Returns false with a readable reason in Error when anything failed.
bool WriteFileAtomically(const std::string& Path, std::string_view Data, std::string& Error,
                         unsigned Mode = 0644);

// A test hook that makes writes fail as a full disk would: called before each write to the
// temporary file with the bytes written so far and the bytes still to write; it answers how many
// of them this write may write, 0 making the write fail (ENOSPC). Unset (the default) every write
// goes through. Installed per thread, so tests running side by side do not meet.
using TWriteFaultHook = std::function<std::size_t(std::size_t Done, std::size_t Remaining)>;
void SetWriteFaultHook(TWriteFaultHook Hook);

}  // namespace vyn
