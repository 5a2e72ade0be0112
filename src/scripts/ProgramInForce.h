#pragma once
// The board program in force at a stop of a route: what a board shows there for an event.
#include <string>

namespace tablo {

class TProgramEncoder;
class TRoute;

// The program (with its width byte) that board shows at stop k of direction p for event e: the last
// program met walking the direction's stops up to this one, event by event, so a board whose program
// there was removed as a repeat of its previous one plays the earlier program. Empty when the board has
// none yet. Stop indexes outside the direction end the walk at its last stop. Raises the encoder's
// TError (naming the route and stop) for a script that cannot be encoded.
std::string ProgramInForce(TProgramEncoder& encoder, const TRoute& route, int p, int k, int event, int board);

}  // namespace tablo
