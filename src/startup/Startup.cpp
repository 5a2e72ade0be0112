#include "startup/Startup.h"

#include <clocale>

#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/Reporter.h"

namespace tablo {

TStartup::TStartup(const TStartupOptions& options, TReporter& reporter)
    : programDirReason_(options.programDirReason), reporter_(reporter), readOnly_(options.readOnly) {
    std::error_code ec;
    programDir_ =
        std::filesystem::absolute(options.programDir.empty() ? std::filesystem::current_path() : options.programDir, ec)
            .lexically_normal();
    if (!programDir_.empty() && programDir_.filename().empty()) programDir_ = programDir_.parent_path();
    // Numbers are written and read with "." whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    profile_ = DeviceProfile::ForProgramDir(programDir_, options.profileFile, reporter_);
    setup_ = std::make_unique<TSetup>(profile_, StoredPath(programDir_), reporter_);
    // The message database follows the work folder; the listener is attached before Load() sets it.
    setup_->OnWorkDirChanged.push_back(
        [this](const TSetup& s) { messages_.Load(JoinPath(s.WorkDir, "messages.db"), reporter_); });
    setup_->Load();
    OpenStops();
    for (const auto& problem : effectSpeeds_.Load(EffectSpeedsFile())) reporter_.Warning(problem);
    OpenFonts();
}

TStartup::~TStartup() = default;

// BusStops.db of the work folder is loaded, or written empty when missing, and a pending Merge.db is
// merged into it. A read-only start creates, merges and writes nothing.
void TStartup::OpenStops() {
    stops_ = std::make_unique<TBusStopsDB>(reporter_);
    try {
        stops_->Open(JoinPath(setup_->WorkDir, "BusStops.db"), !readOnly_);
    } catch (const TError& e) {
        reporter_.Error(e.what());
    }
    if (!readOnly_) stopsMerge_ = stops_->MergeFile(JoinPath(setup_->WorkDir, "Merge.db"));
}

// The font library from the program folder's Fonts folder; fonts.txt lists it for the user.
void TStartup::OpenFonts() {
    fonts_.Populate(programDir_, reporter_);
    if (readOnly_) return;
    try {
        fonts_.WriteFontsTxt(programDir_);
    } catch (const TError& e) {
        reporter_.Error(e.what());
    }
}

}  // namespace tablo
