#pragma once
// What the fuzzers share: a scratch folder of their own for the files an
// input is written to, removed when the process ends.

#include <cstddef>
#include <cstdint>
#include <string>

namespace vt::fuzz {

// A fresh folder under $TMPDIR, the same one for the whole process.
const std::string& ScratchDir();

// Writes the input's bytes as the file at `path` (folders made as needed).
void WriteFile(const std::string& path, const uint8_t* data, size_t size);

// Makes `dir` an empty folder.
void EmptyFolder(const std::string& dir);

}  // namespace vt::fuzz
