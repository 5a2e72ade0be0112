#include "compiler/RouteLimits.h"

#include "compiler/Compiler.h"
#include "compiler/PanelEventLists.h"
#include "compiler/ZolvaLayout.h"
#include "routedata/Route.h"

namespace tablo {

namespace {

// A field that holds the longest number, the dash and the longest name cuts nothing.
int FieldLimit(int field) { return field >= kRouteNumberLength + 1 + kRouteNameLength ? 0 : field; }

}  // namespace

int RouteNameLimit(const DeviceProfile& profile) {
    switch (profile.Device) {
        case 2:
        case 20:
        case 21:
        case 22: return FieldLimit(kRouteRecordNameField);
        case 3: return FieldLimit(static_cast<int>(kZolvaRouteNameField));
        case 7: return FieldLimit(static_cast<int>(kListNamePart));
        default: return 0;  // 0 names the route's folder by its number only; others compile no routes
    }
}

}  // namespace tablo
