// The calendar reader (Calendar.xml), with the demo's settings for the paths.
#include "routedata/Calendar.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tablo;
    const TSetup& setup = fuzz::Demo().Setup();
    const auto file = fuzz::WriteInput("Calendar.xml", fuzz::Bytes(data, size));
    fuzz::Load([&] {
        TCalendar calendar;
        calendar.Load(file, setup);
        calendar.Reset();
        while (calendar.Next()) calendar.CurrentText();
    });
    return 0;
}
