// The second target (device type 3): one .dat file per route instead of route folders.
#include "compiler/Compiler.h"
#include "platform/Error.h"

namespace tablo {

void TCompiler::CompileSecondTarget() {
    throw TError("Компиляция для контроллера типа 3 в этой сборке ещё недоступна");
}

}  // namespace tablo
