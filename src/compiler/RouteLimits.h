#pragma once
// How much of a route's name reaches the vehicle, by the device type of the profile.
#include "core/DeviceProfile.h"

namespace tablo {

// The characters of the text route number + "-" + route name that the compiled route records of the
// profile's device type hold; the rest is cut off. Device types 2, 20, 21 and 22: the 20 characters of a
// Routes.inf record; 7: the 16 characters of an event list's name (quotation marks, apostrophes and angle
// brackets are left out before counting). 0 when the type writes no route name (0 and the types that
// compile no routes) or holds every number and name a route can have (3: 27 characters, the 4 of the
// number, the dash and the 22 of the name).
int RouteNameLimit(const DeviceProfile& profile);

}  // namespace tablo
