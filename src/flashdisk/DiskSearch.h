#pragma once
// Finding a route of the project on a compiled disk, for the editor's ride and check.
#include <optional>
#include <string_view>
#include <utility>

#include "flashdisk/FlashDisk.h"

namespace tablo {

// The (group, route) positions of the first route on the disk whose record names this route: the
// records hold number + "-" + name cut to 20 characters; the panels' event lists are named after the
// route's file (fileStem, without extension). Letter case and trailing blanks do not count. Nothing
// when the disk holds no such route.
std::optional<std::pair<int, int>> FindRouteOnDisk(const TFlashDisk& disk, std::string_view number,
                                                   std::string_view name, std::string_view fileStem = {});

}  // namespace tablo
