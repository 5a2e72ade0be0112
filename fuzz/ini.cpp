// Ini files (Travon.ini, effects.ini, ...): read from a file, asked for values, written back as text.
#include "FuzzSupport.h"
#include "platform/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tablo;
    const auto file = fuzz::WriteInput("Travon.ini", fuzz::Bytes(data, size));
    fuzz::Load([&] {
        TIniFile ini(file);
        ini.ReadString("Options", "WorkDir", "");
        ini.ReadInteger("Options", "Device", 0);
        ini.WriteString("Options", "WorkDir", "x");
        TIniFile::FromText(ini.ToText());
    });
    return 0;
}
