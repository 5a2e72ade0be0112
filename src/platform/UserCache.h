#pragma once
// The program's folder in the user's cache: $XDG_CACHE_HOME/tablo, else ~/.cache/tablo (an
// XDG_CACHE_HOME that is not an absolute path is ignored, as the XDG rules say). What is kept there
// only saves work: it may be lost at any time. Never the work, program or output folders.
#include <filesystem>

namespace tablo {

// Empty when neither XDG_CACHE_HOME nor HOME gives a folder. The folder is not created here.
std::filesystem::path UserCacheFolder();

}  // namespace tablo
