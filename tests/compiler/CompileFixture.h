#pragma once
// What the compiler tests share: a program folder in a temporary folder with its work folder and an
// output folder "out", a device profile, settings, a font library, a project and a smart folder; stops
// added to a route by name (byte strings as lists of numbers: CompiledTablesBytes.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "CompiledTablesBytes.h"
#include "TestSupport.h"
#include "compiler/SmartDir.h"
#include "core/DeviceProfile.h"
#include "core/Setup.h"
#include "fonts/FontsLib.h"
#include "platform/Paths.h"
#include "platform/Reporter.h"
#include "routedata/BusStop.h"
#include "routedata/Project.h"
#include "routedata/Route.h"

namespace tablo::test {

// A stop with a description of its own, named in the first language, at the end of direction p.
inline TBusStop& AddStop(TRoute& route, int p, const std::string& name) {
    auto d = std::make_shared<TBusStopDescription>();
    d->SetName(0, name);
    route.Passage(p).Append(std::make_unique<TBusStop>(d));
    return route.Stop(p, route.StopCount(p) - 1);
}

class TCompileFixture : public ::testing::Test {
protected:
    // programFolder: below the temporary folder ("" for the temporary folder itself).
    explicit TCompileFixture(const std::string& programFolder = {})
        : program(programFolder.empty() ? dir.path() : dir / programFolder),
          setup(profile, StoredPath(program), reporter) {
        std::filesystem::create_directories(program / "WorkDir");
        std::filesystem::create_directories(dir / "out");
        setup.SetWorkDir(StoredPath(program / "WorkDir"));
    }
    std::string Out(const std::string& name) const { return ReadFile(dir / "out" / name); }

    TempDir dir;
    std::filesystem::path program;
    DeviceProfile profile;
    TCollectingReporter reporter;
    TSetup setup;
    TFontsLib fonts;
    TProject project;
    TSmartDir smart;
    std::string out = StoredPath(dir / "out");
};

}  // namespace tablo::test
