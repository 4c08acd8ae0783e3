/*
 * Clips and copies texts into buffers of the caller, and tests the pointers and array blocks an
 * export was given. CopyText leaves the cut to ClipText. The tests report through LogError and
 * answer false, so that an export can stop before it touches the caller's memory.
 */
#include "api/apicopy.h"

#include <cstring>
#include <string>

#include "api/apilibrary.h"
#include "api/vyn_api.h"

namespace vyn::api {

std::string_view ClipText(std::string_view Text, std::size_t MaxBytes) {
  if (Text.size() <= MaxBytes) return Text;
  // Text[n] exists here, since the text is longer than the limit. "aé" (3 bytes) with a limit of 2
  // starts on the second byte of é, steps back to 1 and gives "a".
  std::size_t n = MaxBytes;
  // Back to the first byte of the character that does not fit whole.
  while (n > 0 && (static_cast<unsigned char>(Text[n]) & 0xC0) == 0x80) --n;
  return Text.substr(0, n);
}

void CopyText(char* Buffer, std::string_view Text, std::size_t MaxBytes) {
  const std::string_view S = ClipText(Text, MaxBytes);
  std::memcpy(Buffer, S.data(), S.size());
  // The terminator comes on top, so Buffer needs room for MaxBytes + 1 bytes.
  Buffer[S.size()] = '\0';
}

bool ArrayBlockUsable(const char* Export, const double* Values, int Needed) {
  std::string Why;
  if (!Values) {
    Why = "no array block given";
  } else {
    const vyn_array_header* H = vyn_array_header_of(Values);
    if (H->RefCount != VYN_ARRAY_CALLER_OWNED)
      Why = "the array block's reference count is " + std::to_string(H->RefCount) +
            ", not -1 (a block of the caller's own)";
    else if (H->Length < Needed)
      Why = "the array block holds " + std::to_string(H->Length) + " values, " +
            std::to_string(Needed) + " are needed";
  }
  if (Why.empty()) return true;
  LogError(std::string(Export) + ": " + Why);
  return false;
}

bool BuffersUsable(const char* Export, char* const* Buffers, int Count, const char* What) {
  bool Given = Buffers != nullptr;
  for (int i = 0; Given && i < Count; ++i) Given = Buffers[i] != nullptr;
  if (!Given) LogError(std::string(Export) + ": no buffer given for every " + What);
  return Given;
}

bool ArgumentGiven(const char* Export, const void* Arg, const char* What) {
  if (!Arg) LogError(std::string(Export) + ": no " + What + " given");
  return Arg != nullptr;
}

}  // namespace vyn::api
