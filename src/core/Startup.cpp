/*
 * Builds the program's startup state in its constructor. The program directory is made absolute
 * and normalised, falling back to the current directory. Then the device profile is chosen for it,
 * and the setup is created and loaded, each step using the one before.
 */
#include "core/Startup.h"

#include <clocale>

#include "core/Reporter.h"
#include "platform/Paths.h"

namespace tablo {

TStartup::TStartup(const TStartupOptions& options, TReporter& reporter)
    : reporter_(reporter), readOnly_(options.readOnly) {
    std::error_code ec;
    programDir_ = std::filesystem::absolute(options.programDir.empty() ? std::filesystem::current_path()
                                                                         : options.programDir, ec)
                      .lexically_normal();
    // A path such as "/opt/tablo/" has an empty filename and becomes "/opt/tablo".
    if (!programDir_.empty() && programDir_.filename().empty()) programDir_ = programDir_.parent_path();
    // Numbers are written and read with "." whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    profile_ = DeviceProfile::ForProgramDir(programDir_, options.profileFile, reporter_);
    setup_ = std::make_unique<TSetup>(profile_, StoredPath(programDir_), reporter_);
    setup_->Load();
}

TStartup::~TStartup() = default;

}  // namespace tablo
