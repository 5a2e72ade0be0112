#pragma once
// The start-up sequence shared by the editor and the command line: number format, device profile,
// settings with the work folder, then the databases and the font library. The process-wide objects it
// creates live as long as this object.
#include <filesystem>
#include <memory>
#include <string>

#include "core/DeviceProfile.h"
#include "core/Setup.h"
#include "fonts/FontsLib.h"
#include "platform/EffectSpeeds.h"
#include "routedata/BusStopsDB.h"
#include "routedata/MessageDB.h"

namespace tablo {

class TReporter;

struct TStartupOptions {
    std::filesystem::path programDir;   // empty: the current folder (see ProgramFolder.h for the rule)
    std::filesystem::path profileFile;  // empty: programDir/Tablo.ini
    // Read-only start (commands that only show or check): nothing is created, merged or written.
    bool readOnly = false;
    std::string programDirReason = {};  // why that folder, UTF-8 (shown by `tablo info`, "О программе")
};

class TStartup {
public:
    TStartup(const TStartupOptions& options, TReporter& reporter);
    ~TStartup();
    TStartup(const TStartup&) = delete;
    TStartup& operator=(const TStartup&) = delete;

    const std::filesystem::path& ProgramDirNative() const { return programDir_; }
    const std::string& ProgramDirReason() const { return programDirReason_; }
    const DeviceProfile& Profile() const { return profile_; }
    TSetup& Setup() { return *setup_; }
    const TSetup& Setup() const { return *setup_; }
    TReporter& Reporter() { return reporter_; }
    bool ReadOnly() const { return readOnly_; }
    // Messages of the work folder (messages.db), reloaded whenever the work folder is set.
    TMessageDB& Messages() { return messages_; }
    const TMessageDB& Messages() const { return messages_; }
    // The stop database of the work folder (BusStops.db) with a pending Merge.db applied.
    TBusStopsDB& Stops() { return *stops_; }
    const TBusStopsDB& Stops() const { return *stops_; }
    // How the merge of a pending Merge.db went (reported already; NoFile for a read-only start). Start-up
    // goes on after a failed merge, as the editor does; a command that runs start-up fails on it.
    TBusStopsDB::TMergeResult StopsMerge() const { return stopsMerge_; }
    // The effects' frame-delay table, read from effects.ini of the program folder.
    TEffectSpeeds& EffectSpeeds() { return effectSpeeds_; }
    const TEffectSpeeds& EffectSpeeds() const { return effectSpeeds_; }
    std::filesystem::path EffectSpeedsFile() const { return programDir_ / kEffectSpeedsFile; }
    // The font library, filled from the program folder's Fonts folder (fonts.txt written unless
    // read-only). Read-only afterwards; any thread may read it.
    TFontsLib& Fonts() { return fonts_; }
    const TFontsLib& Fonts() const { return fonts_; }

private:
    std::filesystem::path programDir_;
    std::string programDirReason_;
    DeviceProfile profile_;
    std::unique_ptr<TSetup> setup_;
    TMessageDB messages_;
    std::unique_ptr<TBusStopsDB> stops_;
    TBusStopsDB::TMergeResult stopsMerge_ = TBusStopsDB::TMergeResult::NoFile;
    TEffectSpeeds effectSpeeds_;
    TFontsLib fonts_;
    TReporter& reporter_;
    bool readOnly_;

    void OpenStops();
    void OpenFonts();
};

}  // namespace tablo
