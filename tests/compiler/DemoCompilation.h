#pragma once
// The demo program folder copied into a temporary folder and its project compiled with one of the
// sample device profiles, started up as the editor starts (stop database, messages, fonts, encoder).
#include <filesystem>
#include <memory>
#include <string>

#include "TestSupport.h"
#include "compiler/Compiler.h"
#include "compiler/SmartDir.h"
#include "platform/Paths.h"
#include "platform/Reporter.h"
#include "routedata/Project.h"
#include "scripts/Encoder.h"
#include "startup/Startup.h"

namespace tablo::test {

struct TDemoCompilation {
    TempDir dir;
    std::filesystem::path program = dir / "demo";
    std::filesystem::path out = dir / "out";
    TCollectingReporter reporter;
    std::unique_ptr<TStartup> app;
    std::vector<std::string> missing;

    TDemoCompilation() {
        CopyTree(SourceDataDir() / "demo", program);
        std::filesystem::create_directories(out);
    }

    // Compiles the demo project with data/demo/profiles/<profile> for the profile's device type.
    void Compile(const std::string& profile) {
        TStartupOptions options;
        options.programDir = program;
        options.profileFile = program / "profiles" / profile;
        app = std::make_unique<TStartup>(options, reporter);
        TProject project;
        project.Load(program / "WorkDir" / "Demo.prj", app->Setup(), reporter);
        TProgramEncoder encoder(app->Profile(), app->Fonts(), app->EffectSpeeds(), reporter);
        TSmartDir smart;
        TCompiler compiler(
            {app->Profile(), app->Setup(), &app->Stops(), &app->Messages(), app->Fonts(), reporter, &encoder}, project,
            StoredPath(out), smart);
        compiler.Compile(app->Profile().Device);
        missing = compiler.MissingFiles();
    }
    uint8_t Device() const { return app ? app->Profile().Device : 0; }
};

}  // namespace tablo::test
