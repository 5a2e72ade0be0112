#pragma once
// Checks of what the files carry, shared by the readers of every layout: the font image, board
// programs played to their end, sound files and the plausibility of the stop zones.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "flashdisk/FlashDisk.h"

namespace tablo {

class TDiskReading;

// The fonts of a font image (the payload of Fonts.dat, unframed). Raises TError (UTF-8, no file name)
// when the image is damaged.
std::shared_ptr<TFontsLib> ReadFontImage(std::string_view image);

// Why the board cannot play the program, or empty when it plays: the program decodes, plays to its end
// within a bound of steps on a virtual clock (a program that repeats for ever and running lines are
// fine), fits the board and uses only fonts the library has. UTF-8.
std::string CheckBoardProgram(std::string_view program, const TBoardProfile& board, const TFontsLib* fonts);

// Why the file is no sound the controller can play (an MP3 or WAV header check), or empty. UTF-8.
std::string CheckSoundFile(const std::filesystem::path& file);

// Warnings on the direction's zones: an approach zone smaller than the stop zone, a stop point outside
// its zone, a stop without a point. file is the direction's trigger file.
void CheckZones(TDiskReading& reading, const TDiskDirection& direction, const std::string& file, TDiskPlace place);

}  // namespace tablo
