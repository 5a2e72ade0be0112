// The help of tablo: every command's own help, the manual page and the bash completion written from it.
#include <gtest/gtest.h>

#include <sstream>

#include "RunTablo.h"

using tablo::test::RunProgram;

namespace {

// The command names that `tablo help` lists ("  tablo NAME USAGE" lines; names are lower-case words).
std::vector<std::string> ListedCommands() {
    // The command names are read from the output of `tablo help`, the same way a user reads that
    // listing.
    const auto r = RunProgram(TABLO_EXE, {"help"});
    std::vector<std::string> names;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  tablo ", 0) != 0) continue;
        // Offset 8 skips the two spaces and "tablo " matched above.
        std::istringstream words(line.substr(8));
        std::string name, word;
        // Words are taken while they hold only lower-case letters and hyphens, so the usage stops
        // the name: "  tablo route show ФАЙЛ" gives "route show".
        while (words >> word && word.find_first_not_of("abcdefghijklmnopqrstuvwxyz-") == std::string::npos)
            name += (name.empty() ? "" : " ") + word;
        names.push_back(name);
    }
    return names;
}

// Splits a command name on whitespace: "font import-bdf" gives {"font", "import-bdf"}.
std::vector<std::string> Split(const std::string& name) {
    std::istringstream words(name);
    return {std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
}

TEST(Help, EveryCommandHasItsHelpBothWays) {
    const std::vector<std::string> names = ListedCommands();
    ASSERT_GE(names.size(), 15u);
    for (const std::string& name : {"info", "compile", "route show", "font import-bdf", "verify"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    // Each listed command must print the same help for "help NAME" as for "NAME --help".
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::vector<std::string> args = {"help"};
        for (const auto& w : Split(name)) args.push_back(w);
        const auto viaHelp = RunProgram(TABLO_EXE, args);
        EXPECT_EQ(viaHelp.status, 0) << viaHelp.err;
        // rfind with position 0 checks for a prefix: the usage line must start the help text.
        EXPECT_EQ(viaHelp.out.rfind("Использование: tablo " + name + " ", 0), 0u) << viaHelp.out;
        EXPECT_NE(viaHelp.out.find("--program-dir ПАПКА"), std::string::npos);
        // The leading "help" is dropped and "--help" appended, turning "help route show" into
        // "route show --help".
        args.erase(args.begin());
        args.push_back("--help");
        const auto viaOption = RunProgram(TABLO_EXE, args);
        EXPECT_EQ(viaOption.status, 0);
        EXPECT_EQ(viaOption.out, viaHelp.out);
    }
}

TEST(Help, GroupsVersionAndWrongNames) {
    const auto group = RunProgram(TABLO_EXE, {"help", "route"});
    EXPECT_EQ(group.status, 0);
    EXPECT_NE(group.out.find("tablo route show"), std::string::npos);
    EXPECT_NE(group.out.find("tablo route export-kml"), std::string::npos);
    EXPECT_EQ(RunProgram(TABLO_EXE, {"route", "--help"}).out, group.out);
    const auto wrong = RunProgram(TABLO_EXE, {"help", "nonsense"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("неизвестная команда 'nonsense'"), std::string::npos);
    const auto version = RunProgram(TABLO_EXE, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "tablo " TABLO_TEST_VERSION "\n");
}

TEST(Help, ManualPageNamesEveryCommand) {
    const auto man = RunProgram(TABLO_EXE, {"help", "--man"});
    ASSERT_EQ(man.status, 0);
    EXPECT_EQ(man.out.rfind(".TH TABLO 1 \"\" \"tablo " TABLO_TEST_VERSION "\"", 0), 0u) << man.out.substr(0, 80);
    for (const std::string& name : ListedCommands()) {
        std::string roff = name;
        // Each hyphen gets a backslash, as roff needs; stepping by 2 passes both the inserted
        // backslash and the hyphen, so "font import-bdf" becomes "font import\-bdf" and no hyphen
        // is escaped twice.
        for (size_t at = 0; (at = roff.find('-', at)) != std::string::npos; at += 2) roff.insert(at, "\\");
        EXPECT_NE(man.out.find(".B tablo " + roff + "\n"), std::string::npos) << name;
    }
    EXPECT_NE(man.out.find(".SH ПАПКА ПРОГРАММЫ"), std::string::npos);
}

// The completion script run by bash on a command line typed so far.
std::string Complete(const std::string& script, const std::vector<std::string>& words) {
    // Each word is single-quoted so that an empty word still counts as a word of COMP_WORDS.
    std::string line;
    for (const auto& w : words) line += " '" + w + "'";
    // The script path is bash's $0; COMP_CWORD equals words.size() because index 0 is "tablo", so
    // the last word given is the one being completed; the replies are sorted with LC_ALL=C and
    // joined by xargs into one line.
    const auto r = RunProgram(
        "/bin/bash", {"-c",
                      "source \"$0\"; COMP_WORDS=(tablo" + line + "); COMP_CWORD=" + std::to_string(words.size()) +
                          "; _tablo; printf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort | xargs",
                      script});
    return r.out;
}

TEST(Help, BashCompletionOfCommandsAndOptions) {
    tablo::test::TempDir dir;
    const auto script = RunProgram(TABLO_EXE, {"help", "--bash-completion"});
    ASSERT_EQ(script.status, 0);
    tablo::test::WriteFile(dir / "tablo.bash", script.out);
    const std::string file = (dir / "tablo.bash").string();
    // The words are typed after "tablo", the last one being the partial word; an empty last word
    // asks for everything that may come next.
    const struct {
        std::vector<std::string> words;
        std::string expected;
    } cases[] = {
        {{"ro"}, "route\n"},
        {{"route", ""}, "apply-sound-templates export-kml show\n"},
        {{"route", "show", "x.bus", "--s"}, "--sounds\n"},
        {{"info", "--"}, "--help --json --profile --program-dir --yes\n"},
        {{"verify", "d", "--st"}, "--strict\n"},
        {{"help", "stops", "im"}, "import-kml\n"},
        {{"compile", "--pro"}, "--profile --program-dir\n"},
    };
    // The partial word is printed with a failure so the failing case can be told apart.
    for (const auto& c : cases) EXPECT_EQ(Complete(file, c.words), c.expected) << c.words.back();
}

}  // namespace
