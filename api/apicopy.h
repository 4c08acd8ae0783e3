// Handing texts and numbers out to the caller's buffers and array blocks: never more than the
// caller's block holds or the interface documents, nothing at all when the call fails.
#pragma once

#include <cstddef>
#include <string_view>

namespace vyn::api {

// The part of Text that fits MaxBytes bytes; a character is never split.
std::string_view ClipText(std::string_view Text, std::size_t MaxBytes);
// Copies ClipText(Text, MaxBytes) and the terminator into Buffer.
void CopyText(char* Buffer, std::string_view Text, std::size_t MaxBytes);

// Whether the caller's array block at Values can take (or give) Needed doubles: it exists, its
// reference count is -1 (the caller's own) and it holds at least Needed doubles. False after
// logging what is wrong, naming the export.
bool ArrayBlockUsable(const char* Export, const double* Values, int Needed);

// Whether Count buffers are given: the array and each of its pointers are set. False after
// logging, naming the export and what the buffers are for.
bool BuffersUsable(const char* Export, char* const* Buffers, int Count, const char* What);

// Whether a pointer argument is set; false after logging.
bool ArgumentGiven(const char* Export, const void* Arg, const char* What);

}  // namespace vyn::api
