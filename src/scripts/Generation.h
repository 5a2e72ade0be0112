#pragma once
// Generation of stop scripts from the board templates of the settings.
//
// For each board slot whose template is in use, a board that is not an interior board gets a fixed
// layout (start and end stop, end stop only, route number only, or the list of the coming stops, with
// a route-number section, scrolling lists, key stops only, time and date); an interior board gets the
// language text templates with their variables (%stop%, %next_stop%, %list%, %time%, ...). The route-
// wide run generates every stop of both directions of a route and then empties the board elements
// whose program only repeats what the board already shows.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/DeviceProfile.h"
#include "core/Setup.h"
#include "routedata/LangStrings.h"
#include "scripts/StrTree.h"

namespace tablo {

class TBusStopDescription;
class TEffectSpeeds;
class TFontsLib;
class TProgramEncoder;
class TReporter;
class TRoute;

// Where a stop lies, for messages (UTF-8): "маршрут «N», направление P, остановка K «name»".
std::string StopPlace(const TRoute& route, int passage, int stop);

// Called after each stop of the route-wide run with the stops done and the stops of both directions.
using TGenerationProgress = std::function<void(int done, int total)>;

class TScriptGenerator {
public:
    // Everything given must outlive the generator. The settings give ScriptTemplates, MaxLangs,
    // LangPause and StopScriptPath; the profile the boards, the preferred fonts and UseStopScript.
    // Messages (a damaged stop.prg, fonts and glyphs that cannot reach a program) go to the reporter,
    // each text once per generator.
    TScriptGenerator(const DeviceProfile& profile, const TSetup& setup, const TFontsLib& fonts,
                     const TEffectSpeeds& speeds, TReporter& reporter);
    ~TScriptGenerator();
    TScriptGenerator(const TScriptGenerator&) = delete;
    TScriptGenerator& operator=(const TScriptGenerator&) = delete;

    // The script (TabloScripts XML text) of the stop at stopIndex of a direction whose stops are given
    // in order (a null entry is a stop without names). Empty start or end names are taken from the first
    // or last stop. Empty text when there is no such stop. The tree keeps the generated script.
    std::string GenerateStopScript(const std::vector<const TBusStopDescription*>& stops, int stopIndex,
                                   const TLangStrings& endNames, const TLangStrings& startNames,
                                   const std::array<TScriptTemplate, kBoardCount>& templates,
                                   const std::string& routeNumber);

    // The script of stop k of passage p as the route-wide run generates it, before repeated programs are
    // removed: the passage's stops, its start and end names, the route number and the templates of
    // TemplatesForStop(k). Empty text when the passage has no stop k; raises TError for a passage other
    // than 0 or 1.
    std::string GenerateRouteStop(const TRoute& route, int p, int k);

    // The route-wide run ("Формирование сценариев"): every stop of directions 0 and 1 gets its generated
    // script; then, per direction and board slot, a program equal to the board's previous program (in
    // any event) has its board element emptied. Raises TError naming the route and stop when a script
    // cannot be encoded; the stops done so far keep their new scripts.
    void GenerateRouteScripts(TRoute& route, const TGenerationProgress& progress = {});

    // The templates of the settings as the stop at position j gets them: with UseStopScript off, after
    // the first stop the layouts 1, 2 and 3 are not in use (Type 0).
    std::array<TScriptTemplate, kBoardCount> TemplatesForStop(int j) const;

    // The tree that holds the last generated stop.
    TStrTree& Tree() { return tree_; }

private:
    struct TStop;
    class TOnceReporter;
    void LayoutBoard(int b, const TScriptTemplate& t);
    void InteriorBoard(int b, const TScriptTemplate& t);
    // A line of an interior-board template with its %variables% put in: the board text and the text its
    // width is measured by; nothing when the line is not shown at this stop (event ev, language l).
    struct TLineText {
        std::string text, measure;
    };
    std::optional<TLineText> InteriorLine(const std::string& templateLine, int ev, int l) const;
    // One %variable% (lower case, without its percent signs); nothing drops the whole line.
    std::optional<TLineText> InteriorVariable(const std::string& var, int ev, int l) const;
    void StartAndEnd(TStrNode& target, const TScriptTemplate& t, int W, int H);
    void EndOnly(TStrNode& target, int W, int H);
    void StopList(TStrNode& target, const TScriptTemplate& t, int W, int H);

    const DeviceProfile& profile_;
    const TSetup& setup_;
    const TFontsLib& fonts_;
    std::unique_ptr<TOnceReporter> reporter_;
    std::unique_ptr<TProgramEncoder> encoder_;
    TStrTree tree_;

    // The stop being generated.
    std::vector<TStop> stops_;
    int current_ = 0;
    std::array<std::string, kLanguages> start_, end_;
    std::string number_;
    int langs_ = 1;
    int langPause_ = 0;
};

}  // namespace tablo
