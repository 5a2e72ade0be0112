#include "routedata/RouteEditing.h"

#include <algorithm>

#include "platform/Text.h"
#include "routedata/Route.h"

namespace tablo {

int PointScore(std::string_view nextName, std::string_view description) {
    const std::string a = UpperCase(nextName), b = UpperCase(description);
    // Longest common piece: run[j] is the length of the common piece ending at a[i] and b[j - 1].
    std::vector<int> run(b.size() + 1, 0), previous(b.size() + 1, 0);
    int best = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        std::swap(run, previous);
        for (size_t j = 1; j <= b.size(); ++j) {
            run[j] = a[i] == b[j - 1] ? previous[j - 1] + 1 : 0;
            best = std::max(best, run[j]);
        }
    }
    return best;
}

namespace {

// The point of the stop's description that best fits nextName.
int BestPoint(const TBusStop& stop, const std::string& nextName) {
    if (!stop.DescriptionPtr()) return 0;
    const TCoordList& points = stop.DescriptionPtr()->Coords;
    int best = 0, bestScore = 0;
    for (int i = 0; i < TCoordList::Count(); ++i) {
        const std::string& value = points.At(i).value;
        const int score = PointScore(nextName, value);
        if (score > bestScore ||
            (score == bestScore && !value.empty() && value.size() < points.At(best).value.size())) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

}  // namespace

int ChooseStopPoints(TRoute& route) {
    static const std::string kTerminus = Cp("Конечная");
    int changed = 0;
    for (int p = 0; p < kPassages; ++p) {
        const TPassage& passage = route.Passage(p);
        for (int k = 0; k < passage.Count(); ++k) {
            const std::string next = k + 1 < passage.Count() ? passage.Stop(k + 1).Name() : kTerminus;
            const TBusStop& stop = passage.Stop(k);
            const int best = BestPoint(stop, next);
            // What the stop will hold: the point only when it has a description. The route is left
            // untouched (and unmodified) when that is its choice already.
            const bool usable = stop.DescriptionPtr() && !stop.DescriptionPtr()->Coords.At(best).value.empty();
            if ((usable ? best : kNoPoint) == stop.Point()) continue;
            route.ChoosePoint(p, k, best);
            ++changed;
        }
    }
    return changed;
}

std::string MissingFilesReport(const std::vector<std::string>& missing) {
    constexpr size_t kListed = 5;
    if (missing.empty()) return {};
    std::string text = "Список отсутствующих файлов:";
    for (size_t i = 0; i < missing.size() && i < kListed; ++i) text += "\r\n  " + Cp1251ToUtf8(missing[i]);
    if (missing.size() > kListed) text += "\r\n...";
    return text + "\r\n\r\nУказанные файлы не были добавлены в плейлисты";
}

}  // namespace tablo
