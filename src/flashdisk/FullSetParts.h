#pragma once
// The parts of the full set that the route-file layout (device type 3) writes the same way: the group and
// route records, the system folder, the archives and manifests, and the sounds.
#include <string>

#include "flashdisk/DiskReading.h"

namespace tablo {

// Reads ZOLVASYS/Groups.inf and every group's NNN/Routes.inf into the disk's groups (routes without
// directions yet; each route's folder is NNN/MMM).
void ReadGroupsAndRoutes(TDiskReading& reading);

// Reads ZOLVASYS: Fonts.dat (its fonts become the disk's fonts; the framed size limit), Fonts16.dat,
// Brigh.dat, the stop-script images.
void ReadSystemFolder(TDiskReading& reading);

// Checks every archive (.lzw, .pak, Images.itr) whole and against the folder it packs, every manifest
// (.nfo) record against its file, and data.nfo.
void CheckPackaging(TDiskReading& reading);

}  // namespace tablo
