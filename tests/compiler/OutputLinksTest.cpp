// Links in the output folder (left there by hand or by another tool): the compilation replaces them by
// its own folders and files and never writes into what they lead to.
#include <gtest/gtest.h>

#include "DemoCompilation.h"
#include "TestSupport.h"

namespace tablo {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

TEST(OutputLinksTest, LinkedFoldersAndFilesAreReplacedAndTheirTargetsStay) {
    test::TDemoCompilation demo;
    const fs::path outside = demo.dir / "outside";
    WriteFile(outside / "precious.mp3", "precious");
    for (const char* folder : {"Sounds", "001", "ZOLVASYS"}) WriteFile(outside / folder / "keep.txt", "keep");
    fs::create_directory_symlink(outside / "Sounds", demo.out / "Sounds");
    fs::create_directory_symlink(outside / "001", demo.out / "001");
    fs::create_directory_symlink(outside / "ZOLVASYS", demo.out / "ZOLVASYS");
    demo.Compile("display.ini");
    for (const char* folder : {"Sounds", "001", "ZOLVASYS"}) {
        EXPECT_FALSE(fs::is_symlink(demo.out / folder)) << folder;
        EXPECT_EQ(std::distance(fs::directory_iterator(outside / folder), {}), 1) << folder;
    }
    EXPECT_TRUE(fs::exists(demo.out / "001" / "000.lzw"));

    // A sound and a route folder of the last compilation turned into links: the next one puts its own
    // file and folder back in their place.
    fs::path sound;
    for (const auto& e : fs::directory_iterator(demo.out / "Sounds"))
        if (e.path().extension() == ".mp3") sound = e.path();
    ASSERT_FALSE(sound.empty());
    const std::string bytes = ReadFile(sound);
    fs::remove(sound);
    fs::create_symlink(outside / "precious.mp3", sound);
    fs::remove_all(demo.out / "001" / "000");
    fs::create_directory_symlink(outside / "001", demo.out / "001" / "000");
    demo.Compile("display.ini");
    EXPECT_FALSE(fs::is_symlink(sound));
    EXPECT_EQ(ReadFile(sound), bytes);
    EXPECT_FALSE(fs::is_symlink(demo.out / "001" / "000"));
    EXPECT_EQ(ReadFile(outside / "precious.mp3"), "precious");
    EXPECT_EQ(std::distance(fs::directory_iterator(outside / "001"), {}), 1);
}

}  // namespace
}  // namespace tablo
