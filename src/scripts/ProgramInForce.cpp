/*
 * Walks the direction's stops from the first up to stop k, encoding each script, and keeps the
 * board's last non-empty program.
 */
#include "scripts/ProgramInForce.h"

#include <algorithm>

#include "routedata/Route.h"
#include "scripts/Encoder.h"
#include "scripts/Generation.h"

namespace tablo {

std::string ProgramInForce(TProgramEncoder& encoder, const TRoute& route, int p, int k, int event, int board) {
    std::string program;
    // Clamps k, so a stop index past the end reads the whole direction.
    const int last = std::min(k, route.StopCount(p) - 1);
    for (int s = 0; s <= last; ++s) {
        const TTabProgs programs = encoder.EncodeStopPrograms(route.Stop(p, s).Script, StopPlace(route, p, s));
        // At stop k itself, events after the given one are not looked at.
        for (int e = 0; e < kStopEvents && (s < k || e <= event); ++e)
            if (!programs.At(e, board).empty()) program = programs.At(e, board);
    }
    return program;
}

}  // namespace tablo
