/*
 * Keeps one temporary folder and one demo start-up per process as function-local statics, so every
 * input a fuzz target runs in that process reuses them. WriteInput and FolderWithFile put the
 * inputs under that folder.
 */
#include "FuzzSupport.h"

#include <memory>

#include "TestSupport.h"
#include "platform/Paths.h"

namespace tablo::fuzz {

namespace fs = std::filesystem;

const fs::path& WorkFolder() {
    static const test::TempDir dir;
    return dir.path();
}

fs::path WriteInput(const std::string& name, std::string_view bytes) {
    const fs::path file = WorkFolder() / name;
    test::WriteFile(file, bytes);
    return file;
}

std::string FolderWithFile(const std::string& folder, const std::string& file, std::string_view bytes) {
    // The folder part of the name makes WriteInput write into a sub-folder of the work folder.
    WriteInput(folder + "/" + file, bytes);
    return StoredPath(WorkFolder() / folder);
}

TStartup& Demo() {
    // The lambda runs on the first call only. The demo tree is copied into the work folder first,
    // so the start-up opens the copy.
    static const std::unique_ptr<TStartup> startup = [] {
        const fs::path dir = WorkFolder() / "demo";
        test::CopyTree(test::SourceDataDir() / "demo", dir);
        TStartupOptions o;
        o.programDir = dir;
        o.readOnly = true;
        return std::make_unique<TStartup>(o, NullReporter());
    }();
    return *startup;
}

}  // namespace tablo::fuzz
