#pragma once
// Route-wide edits of the route editor that need no window: choosing every stop's stop point by the name
// of the stop that follows, and the report of the sound files that applying sound templates missed.
#include <string>
#include <string_view>
#include <vector>

namespace tablo {

class TRoute;

// How well a point's description fits the name of the next stop: the length of the longest piece of
// nextName that occurs in description, both upper-cased (Windows-1251); 0 when no character matches.
int PointScore(std::string_view nextName, std::string_view description);

// "Определить остановочные пункты": every stop of both passages gets the point whose description best
// fits the first-language name of the next stop ("Конечная" for the last stop). On an equal score a
// later point with a description wins when its description is shorter than the one chosen so far; the
// search starts with point 0. The choice goes through TRoute::ChoosePoint, so a point without a
// description leaves the stop without a point. Returns how many stops' choice changed.
int ChooseStopPoints(TRoute& route);

// The warning after sound templates were applied (UTF-8; the paths are stored paths in Windows-1251):
// "Список отсутствующих файлов:", the first five paths each on its own line after two blanks, "..."
// when there are more, a blank line and "Указанные файлы не были добавлены в плейлисты". Lines end in
// CR LF. Empty when nothing is missing.
std::string MissingFilesReport(const std::vector<std::string>& missing);

}  // namespace tablo
