// How many characters of route number + "-" + route name each device type's route records keep, checked
// against the records the compiler writes for the longest number and name a route can have.
#include <gtest/gtest.h>

#include "compiler/Compiler.h"
#include "compiler/PanelEventLists.h"
#include "compiler/RouteLimits.h"
#include "compiler/ZolvaLayout.h"
#include "routedata/Route.h"

using namespace tablo;

namespace {

TEST(RouteLimits, NameLimitOfEachDeviceType) {
    TRoute route;
    route.SetNumber("1234");
    route.SetName("ABCDEFGHIJKLMNOPQRSTUVWXYZ");  // cut to 22
    const std::string whole = "1234-ABCDEFGHIJKLMNOPQRSTUV";
    // What each generation writes of number + "-" + name.
    const std::string routesInf = RouteRecord(0, route.Number(), route.Name(), 0, 0, 0).substr(3, 20);
    const std::string zolva = ZolvaRouteRecord(0, route.Number(), route.Name(), 0, 0).substr(3, 27);
    const std::string list = PanelListName(route, 0);
    const struct {
        uint8_t device;
        int limit;
        std::string written;  // the record's text, empty for a type that writes no name
    } cases[] = {
        {0, 0, ""},
        {2, 20, routesInf},
        {20, 20, routesInf},
        {21, 20, routesInf},
        {22, 20, routesInf},
        {3, 0, zolva},
        {7, 16, list.substr(0, list.find(':'))},
        {5, 0, ""},
    };
    EXPECT_EQ(routesInf, "1234-ABCDEFGHIJKLMNO");
    EXPECT_EQ(zolva, whole);
    EXPECT_EQ(list, "1234-ABCDEFGHIJK:");
    for (const auto& c : cases) {
        DeviceProfile profile;
        profile.Device = c.device;
        EXPECT_EQ(RouteNameLimit(profile), c.limit) << int(c.device);
        if (c.written.empty()) continue;
        // The record keeps exactly the limit's characters, or the whole text when there is no limit.
        EXPECT_EQ(c.written, c.limit ? whole.substr(0, static_cast<size_t>(c.limit)) : whole) << int(c.device);
    }
}

}  // namespace
