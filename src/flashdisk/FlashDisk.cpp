/*
 * Gives zones their hit test and centre, and looks up events and routes by number or position.
 * Circles and boxes are handled separately, and boxes may wrap across the 180th meridian.
 */
#include "flashdisk/FlashDisk.h"

#include <cmath>

#include "fonts/FontsLib.h"

namespace tablo {

bool TDiskZone::Contains(double latitude, double longitude) const {
    if (!present) return false;
    // Flat approximation: latitude degrees become metres directly, longitude degrees shrink with
    // the cosine of the centre's latitude.
    if (circle) {
        // Metres on a local flat map around the centre: enough for zones of a few hundred metres.
        constexpr double kMetresPerDegree = 111194.928;
        constexpr double kPi = 3.14159265358979323846;
        const double dy = (latitude - lat) * kMetresPerDegree;
        double dLon = longitude - lon;
        // Folds the difference into -180..180, so a centre at 179.9 and a point at -179.9 are 0.2
        // degrees apart.
        if (dLon > 180) dLon -= 360;
        if (dLon < -180) dLon += 360;
        const double dx = dLon * kMetresPerDegree * std::cos(lat * kPi / 180);
        // Compares squared distances, so no square root is needed; the edge counts as inside.
        return dx * dx + dy * dy <= radius * radius;
    }
    if (latitude < latMin || latitude > latMax) return false;
    // A box across the 180th meridian runs from lonMin east to lonMax.
    return lonMin <= lonMax ? longitude >= lonMin && longitude <= lonMax : longitude >= lonMin || longitude <= lonMax;
}

double TDiskZone::CentreLat() const { return circle ? lat : (latMin + latMax) / 2; }

double TDiskZone::CentreLon() const {
    if (circle) return lon;
    if (lonMin <= lonMax) return (lonMin + lonMax) / 2;
    // For a wrapping box, lonMin 170 and lonMax -160 give (170 - 160 + 360) / 2 = 185, folded to
    // -175.
    double c = (lonMin + lonMax + 360) / 2;
    return c > 180 ? c - 360 : c;
}

const TDiskEvent* TDiskDirection::Event(int number) const {
    // Linear search; with duplicate numbers the first event wins.
    for (const auto& e : events)
        if (e.number == number) return &e;
    return nullptr;
}

const TDiskRoute* TFlashDisk::Route(int group, int route) const {
    // Out-of-range positions, negative ones included, give null rather than indexing.
    if (group < 0 || group >= static_cast<int>(groups.size())) return nullptr;
    const auto& routes = groups[static_cast<size_t>(group)].routes;
    if (route < 0 || route >= static_cast<int>(routes.size())) return nullptr;
    return &routes[static_cast<size_t>(route)];
}

}  // namespace tablo
