#pragma once
// The stop database as the JSON text of `tablo stops list --json`: an array of the stops in the
// database's order, each with id, key, guid, names, sounds and its set points.
#include <string>

namespace tablo {
class TBusStopsDB;
}

namespace tablo::cli {

std::string StopsJson(const TBusStopsDB& db);

}  // namespace tablo::cli
