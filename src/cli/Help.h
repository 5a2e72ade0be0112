#pragma once
// The help of `tablo`, from the registered commands (Command.h) alone: `tablo help`, `tablo help COMMAND`,
// `tablo COMMAND --help`, the manual page tablo(1) and the bash completion are all written from the same
// table, so a new command appears in each without further edits.
#include <ostream>
#include <string>
#include <vector>

#include "cli/Command.h"

namespace tablo::cli {

// The command whose name the arguments begin with, the longest one ("font show" before "font"); used is
// set to the number of words of its name. nullptr when none.
const TCommand* FindCommand(const std::vector<std::string>& args, size_t& used);

// The list of commands (`tablo help`).
void PrintHelp(std::ostream& os);
// One command: its call, what it does, its options and the options every command accepts.
void PrintCommandHelp(std::ostream& os, const TCommand& command);
// `tablo help WORDS...`: the command named, or every command of a group ("tablo help font"). False when
// the words name nothing.
bool PrintHelpFor(std::ostream& os, const std::vector<std::string>& words);
// The manual page tablo(1) in roff.
void WriteManPage(std::ostream& os);
// A bash completion script for tablo: sub-commands, their options, folders and files as arguments.
void WriteBashCompletion(std::ostream& os);

}  // namespace tablo::cli
