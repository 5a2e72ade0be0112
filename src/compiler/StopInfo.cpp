// Device type 21: directions with stop information files for the driver display instead of board programs.
#include "compiler/Compiler.h"
#include "platform/Error.h"
#include "platform/Text.h"
#include "routedata/Route.h"

namespace tablo {

std::string TCompiler::CompileStopInfoDirection(TRoute& route, int, const std::string&) {
    throw TError("Маршрут " + Cp1251ToUtf8(route.Number()) +
                 ": компиляция для контроллера типа 21 в этой сборке ещё недоступна");
}

}  // namespace tablo
