// Device type 7: the panels' event lists of the first group's routes and Fonts.evt.
#include "compiler/Compiler.h"
#include "platform/Error.h"

namespace tablo {

void TCompiler::CompileEventLists() {
    throw TError("Компиляция для контроллера типа 7 в этой сборке ещё недоступна");
}

}  // namespace tablo
