#pragma once
// The demo project compiled by `tablo` with one of the sample profiles, once per test program and
// profile; tests that damage a disk work on a copy of it.
#include <filesystem>
#include <string>

#include "core/DeviceProfile.h"

namespace tablo::test {

// The sample profiles: "Tablo" (the demo's Tablo.ini, device type 2), "display", "device3", "device7",
// "device21"; and "device0", "device20", "device22" (Tablo.ini with another Device value).
struct TCompiledDemo {
    std::filesystem::path program;  // the demo program folder the disk was compiled from
    std::filesystem::path profile;  // the profile file used
    std::filesystem::path disk;     // the compiled folder (do not change it: copy it)
    DeviceProfile device;           // the profile as loaded
};

const TCompiledDemo& CompiledDemo(const std::string& profileName);

// A fresh copy of the compiled disk under dest.
void CopyDisk(const TCompiledDemo& demo, const std::filesystem::path& dest);

}  // namespace tablo::test
