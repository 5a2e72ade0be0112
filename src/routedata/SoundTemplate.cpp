/*
 * Keeps one playlist per sound template, loads them from the setup's template texts and stores
 * them back, and fills each stop's event playlists from them. Generate resolves each template
 * against the descriptions of the stop and the next stop, and appends every file it cannot find to
 * missing. ApplySoundTemplates runs the route's generation for each passage with these templates,
 * then empties the first two event playlists of each passage's first stop.
 * ApplySoundTemplatesToStop generates a single position and clears nothing. The setup overload
 * calls RequireLoaded before it builds any templates.
 */
#include "routedata/SoundTemplate.h"

#include "core/Setup.h"
#include "platform/Error.h"
#include "platform/Text.h"
#include "routedata/BusStop.h"
#include "routedata/Route.h"
#include "routedata/RouteEditing.h"

namespace tablo {

// Template index i also serves as template-event index i, so the two counts must agree or the
// build fails.
static_assert(kSoundTemplates == kTemplateEvents);

// The setup's text list i fills playlist i, one item per text, in stored order.
TSoundTemplatesForEvents::TSoundTemplatesForEvents(const TSetupConfig& setup) {
    for (int i = 0; i < kSoundTemplates; ++i)
        for (const std::string& text : setup.SoundTemplates[static_cast<size_t>(i)])
            lists_[static_cast<size_t>(i)].Add(text);
}

void TSoundTemplatesForEvents::StoreTo(TSetupConfig& setup) const {
    for (int i = 0; i < kSoundTemplates; ++i)
        setup.SoundTemplates[static_cast<size_t>(i)] = lists_[static_cast<size_t>(i)].StoredTexts();
}

TPlayList& TSoundTemplatesForEvents::PlayList(int index) {
    // Both accessors pass through this check, so a bad index raises in const code as well.
    if (index < 0 || index >= kSoundTemplates) throw TError("TSoundTemplatesForEvents - Некорректный индекс");
    return lists_[static_cast<size_t>(index)];
}

const TPlayList& TSoundTemplatesForEvents::PlayList(int index) const {
    // Reuses the checked mutable overload; the cast only shares the code and nothing is modified.
    return const_cast<TSoundTemplatesForEvents*>(this)->PlayList(index);
}

void TSoundTemplatesForEvents::Generate(TBusStop& stop, const TBusStop* next, std::vector<std::string>& missing,
                                        const std::string& baseDir) const {
    const TBusStopDescription* d = stop.DescriptionPtr().get();
    // A null e reaches Resolve as it is, standing for "no next stop".
    const TBusStopDescription* e = next ? next->DescriptionPtr().get() : nullptr;
    for (int i = 0; i < kStopEvents; ++i) {
        // At the last stop, event 2 takes template 3 instead of template 2; for i = 0, 1, 2 this
        // gives templates 0, 1, 3 there and 0, 1, 2 at every other stop.
        const int t = !next && i == 2 ? 3 : i;
        // Assign replaces the whole event playlist, so anything edited by hand in it is lost.
        stop.Events.PlayList(i)->Assign(lists_[static_cast<size_t>(t)].Resolve(d, e, missing, baseDir));
    }
}

std::vector<std::string> ApplySoundTemplates(TRoute& route, const TSoundTemplatesForEvents& templates,
                                             const std::string& baseDir) {
    std::vector<std::string> missing;
    for (int p = 0; p < kPassages; ++p) {
        route.GeneratePlaylists(p, templates, missing, baseDir);
        // Guard: a passage without stops has no position 0 to clear.
        if (route.StopCount(p) > 0) {
            // After generation the first stop of a passage keeps no departure (event 0) or
            // approach (event 1) announcements.
            route.EventPlayList(p, 0, 0).Clear();
            route.EventPlayList(p, 0, 1).Clear();
        }
    }
    return missing;
}

std::vector<std::string> ApplySoundTemplates(TRoute& route, const TSetup& setup) {
    setup.RequireLoaded();
    // The templates are a temporary built from the setup, and the work folder is the base for
    // resolving files.
    return ApplySoundTemplates(route, TSoundTemplatesForEvents(setup), setup.WorkDir);
}

std::vector<std::string> ApplySoundTemplatesToStop(TRoute& route, int passage, int position,
                                                   const TSoundTemplatesForEvents& templates,
                                                   const std::string& baseDir) {
    std::vector<std::string> missing;
    route.GeneratePlaylists(passage, position, templates, missing, baseDir);
    return missing;
}

std::string SoundTemplatesReport(const std::vector<std::string>& missing) {
    return missing.empty() ? "Операция успешно завершена" : MissingFilesReport(missing);
}

std::string SoundTemplatesQuestion() { return "Все текущие плейлисты будут очищены! Продолжить?"; }

}  // namespace tablo
