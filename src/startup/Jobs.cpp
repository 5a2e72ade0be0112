/*
 * Fills a compile job from a start-up object's profile, settings, databases, fonts and effect
 * speeds, plus the caller's reporter, project and output folder.
 */
#include "startup/Jobs.h"

namespace tablo {

TCompileJob CompileJobFor(TStartup& app, TReporter& reporter, const TProject& project,
                          const std::filesystem::path& outputFolder) {
    // Stops, messages and effect speeds are stored as addresses of the start-up object's own
    // members, so app must outlive the returned job.
    return TCompileJob{.profile = app.Profile(),
                       .setup = app.Setup(),
                       .stops = &app.Stops(),
                       .messages = &app.Messages(),
                       .fonts = app.Fonts(),
                       .effectSpeeds = &app.EffectSpeeds(),
                       .reporter = reporter,
                       .project = project,
                       .outputFolder = outputFolder};
}

}  // namespace tablo
