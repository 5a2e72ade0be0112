// The file choosers' folder model on a temporary tree: the project's order of names, the filters, hidden
// entries, folders listed one level ahead.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/Dir.h"

namespace tablo {
namespace {

std::vector<std::string> Names(const std::vector<TChooserEntry>& entries) {
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.name);
    return names;
}

TEST(Dir, ListsParentFoldersAndFilteredFilesInTheProjectsOrder) {
    test::TempDir dir;
    for (const char* f :
         {"Звуки/б.mp3", "Звуки/А.MP3", "Звуки/ёлка.mp3", "Звуки/Ель.wav", "Звуки/z.mp3", "Звуки/.hidden.mp3",
          "Звуки/Дальше/x.mp3", "Звуки/1.mp3", "Звуки/Ёж/y.mp3", "Звуки/.git/z.mp3"})
        test::WriteFile(dir / f, "x");
    TDir root(dir.path());
    ASSERT_EQ(root.Dirs().size(), 1u);
    TDir& sounds = *root.Dirs()[0];
    EXPECT_EQ(sounds.Name(), "Звуки");
    EXPECT_EQ(sounds.Parent(), &root);
    // "..", the folders, then the files; digits, Latin, then Cyrillic with Ё beside Е, case ignored.
    EXPECT_EQ(Names(ChooserEntries(sounds, "*.mp3", "")),
              (std::vector<std::string>{"..", "Дальше", "Ёж", "1.mp3", "z.mp3", "А.MP3", "б.mp3", "ёлка.mp3"}));
    EXPECT_EQ(Names(ChooserEntries(sounds, "*.wav", "")), (std::vector<std::string>{"..", "Дальше", "Ёж", "Ель.wav"}));
    // The name filter: lower-cased, anywhere in the name.
    EXPECT_EQ(Names(ChooserEntries(sounds, "*.mp3", "ЁЛ")),
              (std::vector<std::string>{"..", "Дальше", "Ёж", "ёлка.mp3"}));
    EXPECT_EQ(sounds.Files("*.*").size(), 6u);
    // The root has no "..".
    EXPECT_EQ(Names(ChooserEntries(root, "*.mp3", "")), std::vector<std::string>{"Звуки"});
    // A folder made later is seen after a rescan.
    test::WriteFile(dir / "Звуки" / "Новая" / "n.mp3", "x");
    EXPECT_EQ(sounds.Dirs().size(), 2u);  // listed already
    sounds.Rescan();
    EXPECT_EQ(sounds.Dirs().size(), 3u);
}

}  // namespace
}  // namespace tablo
