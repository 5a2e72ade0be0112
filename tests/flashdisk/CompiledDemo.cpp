/*
 * Compiles the demo project once per profile name and keeps the result for the rest of the test
 * run, in its own temporary folder. The demo tree is copied first. The profile comes from
 * profiles/<name>.ini, or else from Tablo.ini, rewritten for "device" names. The tablo program
 * then compiles into an "out" folder, and the device profile is loaded. CopyDisk hands tests a
 * copy to change.
 */
#include "CompiledDemo.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>

#include "RunTablo.h"
#include "TestSupport.h"
#include "platform/Reporter.h"

namespace tablo::test {

namespace fs = std::filesystem;

namespace {

struct TCompiledEntry {
    TempDir dir;
    TCompiledDemo demo;
};

}  // namespace

const TCompiledDemo& CompiledDemo(const std::string& profileName) {
    // Entries are never removed, so the returned reference and the temporary folder it points into
    // stay valid until the program ends.
    static std::map<std::string, std::unique_ptr<TCompiledEntry>> compiled;
    // operator[] inserts a null entry for a new name; null means not built yet.
    auto& entry = compiled[profileName];
    if (entry) return entry->demo;
    entry = std::make_unique<TCompiledEntry>();
    TCompiledDemo& demo = entry->demo;
    demo.program = entry->dir / "demo";
    CopyTree(SourceDataDir() / "demo", demo.program);
    const fs::path profiles = demo.program / "profiles";
    if (fs::exists(profiles / (profileName + ".ini"))) {
        demo.profile = profiles / (profileName + ".ini");
    } else {
        demo.profile = demo.program / "Tablo.ini";
        if (profileName.rfind("device", 0) == 0) {
            // Tablo.ini with another controller generation.
            std::string text = ReadFile(demo.profile);
            // The digits after "device" replace the 2 of "Device=2", so "device21" writes
            // "Device=21".
            text = std::regex_replace(text, std::regex("Device=2"), "Device=" + profileName.substr(6));
            // The rewritten profile goes beside the program folder, leaving the copied demo's
            // Tablo.ini untouched.
            demo.profile = entry->dir / (profileName + ".ini");
            WriteFile(demo.profile, text);
        }
    }
    demo.disk = entry->dir / "out";
    fs::create_directories(demo.disk);
    const auto r = RunTablo(demo.program, {"compile", (demo.program / "WorkDir" / "Demo.prj").string(), "--out",
                                           demo.disk.string(), "--yes", "--profile", demo.profile.string()});
    // A failed compile is recorded but not fatal; the demo is still cached and returned.
    EXPECT_EQ(r.status, 0) << profileName << ": " << r.err;
    demo.device = DeviceProfile::ForProgramDir(demo.program, demo.profile, NullReporter());
    return demo;
}

void CopyDisk(const TCompiledDemo& demo, const fs::path& dest) {
    fs::create_directories(dest);
    fs::copy(demo.disk, dest, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

}  // namespace tablo::test
