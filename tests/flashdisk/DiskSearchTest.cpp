// The editor finds the route it edits on a compiled disk by the route records' title.
#include <gtest/gtest.h>

#include "flashdisk/DiskSearch.h"
#include "platform/Text.h"

using namespace tablo;

TEST(DiskSearch, ByRecordTitleCutTo20OrByFileName) {
    TFlashDisk disk;
    disk.groups.resize(2);
    disk.groups[0].routes.resize(1);
    disk.groups[0].routes[0].title = Cp("1-Вокзал - Аэропорт   ");
    disk.groups[1].routes.resize(2);
    disk.groups[1].routes[0].title = Cp("25-Северная - Южная ");  // cut to 20 characters by the record
    disk.groups[1].routes[1].title = "Route100";
    EXPECT_EQ(FindRouteOnDisk(disk, "1", Cp("Вокзал - Аэропорт")), (std::pair{0, 0}));
    EXPECT_EQ(FindRouteOnDisk(disk, "25", Cp("Северная - Южная улица")), (std::pair{1, 0}));
    EXPECT_EQ(FindRouteOnDisk(disk, "100", "x", "route100"), (std::pair{1, 1}));
    EXPECT_FALSE(FindRouteOnDisk(disk, "2", Cp("Вокзал - Аэропорт")).has_value());
}
