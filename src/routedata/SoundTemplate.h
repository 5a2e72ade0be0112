#pragma once
// The four sound templates of the settings, from which the announcement playlists of the stops are
// generated: 0 "Отправка к остановке", 1 "Приближение к остановке", 2 "Остановка", 3 "Конечная
// остановка" (the arrival at the last stop of a passage).
//
// The settings keep the templates as item texts (TSetup::SoundTemplates); this class is built from them
// and written back to them.
#include <array>
#include <string>
#include <vector>

#include "routedata/PlayList.h"

namespace tablo {

class TBusStop;
class TRoute;
class TSetup;
struct TSetupConfig;

constexpr int kSoundTemplates = 4;

class TSoundTemplatesForEvents {
public:
    TSoundTemplatesForEvents() = default;
    explicit TSoundTemplatesForEvents(const TSetupConfig& setup);
    // Writes the item texts back into the settings.
    void StoreTo(TSetupConfig& setup) const;

    // Raises "TSoundTemplatesForEvents - Некорректный индекс" outside 0..3.
    TPlayList& PlayList(int index);
    const TPlayList& PlayList(int index) const;

    // Replaces the three event playlists of stop from the templates resolved for it and the next stop
    // (null at the last stop: the arrival then comes from template 3). Paths of missing files are
    // appended to missing.
    void Generate(TBusStop& stop, const TBusStop* next, std::vector<std::string>& missing,
                  const std::string& baseDir) const;

private:
    std::array<TPlayList, kSoundTemplates> lists_;
};

// "Применить звуковые шаблоны": the event playlists of every stop of both passages generated from the
// templates with the work folder as base, then the departure and approach playlists of each passage's
// first stop cleared. Returns the missing files.
std::vector<std::string> ApplySoundTemplates(TRoute& route, const TSoundTemplatesForEvents& templates,
                                             const std::string& baseDir);
// The same with the settings' templates and work folder; raises TError and changes nothing while the
// settings stand in for a damaged Setup.cfg.
std::vector<std::string> ApplySoundTemplates(TRoute& route, const TSetup& setup);
// The same for one stop, without clearing anything.
std::vector<std::string> ApplySoundTemplatesToStop(TRoute& route, int passage, int position,
                                                   const TSoundTemplatesForEvents& templates,
                                                   const std::string& baseDir);

// The report after applying templates (UTF-8): "Операция успешно завершена" when nothing is missing,
// else MissingFilesReport.
std::string SoundTemplatesReport(const std::vector<std::string>& missing);
// The question asked before the route-wide application.
std::string SoundTemplatesQuestion();

}  // namespace tablo
