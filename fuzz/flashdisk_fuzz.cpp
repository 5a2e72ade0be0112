// The flash-disk verifier (tablo verify) on a tiny full-set disk made from the input: the input is cut
// at every "@@" into the files below, in this order, written to a fresh folder and verified against the
// demo's profile.
#include <string>
#include <system_error>

#include "FuzzSupport.h"
#include "flashdisk/Verify.h"

namespace {

const char* const kFiles[] = {
    "ZOLVASYS/Groups.inf", "001/Routes.inf",   "001/000/Dir.inf",  "001/000/0.dir", "001/000/0.dnf",
    "001/000/0.di3",       "001/000/0000.evt", "001/000/0001.evt", "001/000/00000", "001/000/1.tab",
    "ZOLVASYS/Fonts.dat",  "001/000.lzw",      "001/.nfo",         "data.nfo",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tablo;
    namespace fs = std::filesystem;
    const std::string_view input = fuzz::Bytes(data, size);
    const fs::path disk = fuzz::WorkFolder() / "disk";
    std::error_code ec;
    fs::remove_all(disk, ec);
    fs::create_directories(disk / "ZOLVASYS");
    fs::create_directories(disk / "001/000");
    size_t at = 0;
    for (const char* name : kFiles) {
        if (at > input.size()) break;
        const size_t end = std::min(input.find("@@", at), input.size());
        fuzz::WriteInput("disk/" + std::string(name), input.substr(at, end - at));
        at = end + 2;
    }
    fuzz::Load([&] { VerifyFlashDisk(disk, fuzz::Demo().Profile()); });
    return 0;
}
