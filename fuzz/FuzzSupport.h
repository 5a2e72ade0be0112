#pragma once
// What the fuzz targets share: one temporary folder per process for loaders that read a path, a fixed
// start-up context on a copy of the demo program folder, and the rule that a TError is an expected
// outcome of a damaged input while anything else (a crash, another exception, a sanitizer report) is a
// finding.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/Error.h"
#include "platform/Reporter.h"
#include "startup/Startup.h"

namespace tablo::fuzz {

// The input as bytes.
inline std::string_view Bytes(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// The process's temporary folder (under TMPDIR), removed at exit.
const std::filesystem::path& WorkFolder();
// Writes the input to the file of that name in WorkFolder() (or in a sub-folder of it) and returns its path.
std::filesystem::path WriteInput(const std::string& name, std::string_view bytes);
// A sub-folder of WorkFolder() holding one file, so that a cache or manifest read there may name an
// existing file; returns the folder's stored path.
std::string FolderWithFile(const std::string& folder, const std::string& file, std::string_view bytes);

// Start-up on a copy of data/demo, read-only, made once per process.
TStartup& Demo();

// Runs the loader; a TError is the loader's way to refuse the input.
template <class F>
void Load(F&& load) {
    try {
        load();
    } catch (const TError&) {}
}

}  // namespace tablo::fuzz
