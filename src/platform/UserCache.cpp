/*
 * Takes $XDG_CACHE_HOME/tablo, else $HOME/.cache/tablo, each only when its variable begins with
 * "/"; otherwise returns empty.
 */
#include "platform/UserCache.h"

#include <cstdlib>

namespace tablo {

std::filesystem::path UserCacheFolder() {
    namespace fs = std::filesystem;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/') return fs::path(xdg) / "tablo";
    if (const char* home = std::getenv("HOME"); home && *home == '/') return fs::path(home) / ".cache" / "tablo";
    return {};
}

}  // namespace tablo
