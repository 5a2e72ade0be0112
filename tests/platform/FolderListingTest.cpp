// The one folder listing: order of names, types, look-up with letter case ignored, temporaries of the
// safe save and the cached listing's refresh.
#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "TestSupport.h"
#include "platform/FolderListing.h"
#include "platform/Text.h"

namespace tablo {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const std::vector<TFolderEntry>& entries) {
    std::vector<std::string> names;
    for (const TFolderEntry& e : entries) names.push_back(e.name);
    return names;
}

// Punctuation, digits (as text), Latin and then Cyrillic, case ignored; names that differ only in case
// come in the order of their bytes.
TEST(FolderListing, EntriesInTheOrderOfNames) {
    test::TempDir dir;
    for (const char* name :
         {"Яма.mp3", "банк.mp3", "Zeta.mp3", "alpha.mp3", "a.mp3", "2.mp3", "10.mp3", "_x.mp3", "A.mp3"})
        test::WriteFile(dir / name, "x");
    EXPECT_EQ(Names(FolderEntries(dir.path())),
              (std::vector<std::string>{"_x.mp3", "10.mp3", "2.mp3", "A.mp3", "a.mp3", "alpha.mp3", "Zeta.mp3",
                                        "банк.mp3", "Яма.mp3"}));
    const std::vector<TFolderEntry> entries = FolderEntries(dir.path());
    EXPECT_EQ(entries[7].text, Cp("банк.mp3"));
}

TEST(FolderListing, TypesAndLinks) {
    test::TempDir dir;
    test::WriteFile(dir / "f.txt", "x");
    fs::create_directory(dir / "sub");
    fs::create_symlink(dir / "f.txt", dir / "l-file");
    fs::create_symlink(dir / "sub", dir / "l-sub");
    fs::create_symlink(dir / "none", dir / "l-none");
    struct Expected {
        TEntryType type;
        bool link;
    };
    const std::map<std::string, Expected> expected{{"f.txt", {TEntryType::File, false}},
                                                   {"sub", {TEntryType::Folder, false}},
                                                   {"l-file", {TEntryType::File, true}},
                                                   {"l-sub", {TEntryType::Folder, true}},
                                                   {"l-none", {TEntryType::Other, true}}};
    const std::vector<TFolderEntry> entries = FolderEntries(dir.path());
    ASSERT_EQ(entries.size(), expected.size());
    for (const TFolderEntry& e : entries) {
        EXPECT_EQ(e.type, expected.at(e.name).type) << e.name;
        EXPECT_EQ(e.link, expected.at(e.name).link) << e.name;
        EXPECT_EQ(e.RegularFile(), e.name == "f.txt") << e.name;
    }
}

TEST(FolderListing, MissingFolderSaysWhy) {
    test::TempDir dir;
    std::error_code ec;
    EXPECT_TRUE(FolderEntries(dir / "none", TTemporaries::Skipped, &ec).empty());
    EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
    FolderEntries(dir.path(), TTemporaries::Skipped, &ec);
    EXPECT_FALSE(ec);
}

TEST(FolderListing, FindIgnoresLetterCase) {
    test::TempDir dir;
    test::WriteFile(dir / "Банк.MP3", "x");
    TFolderListing listing;
    ASSERT_TRUE(listing.List(dir.path()));
    const TFolderEntry* hit = listing.Find(Cp("бАНК.mp3"));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->name, "Банк.MP3");
    EXPECT_EQ(listing.Find(Cp("Банк")), nullptr);
    EXPECT_GE(listing.Fd(), 0);
    EXPECT_TRUE(hit->HasText());
}

// A name without a Windows-1251 form is listed; it says so.
TEST(FolderListing, NamesWithoutWindows1251Form) {
    test::TempDir dir;
    test::WriteFile(dir / "日本.txt", "x");
    const std::vector<TFolderEntry> entries = FolderEntries(dir.path());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "日本.txt");
    EXPECT_FALSE(entries[0].HasText());
}

TEST(FolderListing, TemporariesListedSkippedOrRemoved) {
    test::TempDir dir;
    test::WriteFile(dir / "a.txt", "x");
    const auto stale = dir / ".tablo-stale000.tmp";
    test::WriteFile(stale, "x");
    EXPECT_EQ(Names(FolderEntries(dir.path(), TTemporaries::Listed)),
              (std::vector<std::string>{".tablo-stale000.tmp", "a.txt"}));
    EXPECT_EQ(Names(FolderEntries(dir.path(), TTemporaries::Skipped)), (std::vector<std::string>{"a.txt"}));
    EXPECT_TRUE(fs::exists(stale));
    EXPECT_EQ(Names(FolderEntries(dir.path(), TTemporaries::Removed)), (std::vector<std::string>{"a.txt"}));
    EXPECT_FALSE(fs::exists(stale));
}

// The cached listing is kept while the folder's modification time stays, and made anew when it changed.
TEST(FolderListing, RefreshListsAgainOnlyWhenTheFolderChanged) {
    test::TempDir dir;
    test::WriteFile(dir / "a.txt", "x");
    TFolderListing listing;
    ASSERT_TRUE(listing.Refresh(dir.path()));
    const auto time = fs::last_write_time(dir.path());
    test::WriteFile(dir / "b.txt", "x");
    fs::last_write_time(dir.path(), time);  // a change the listing cannot see
    ASSERT_TRUE(listing.Refresh(dir.path()));
    EXPECT_EQ(listing.Find("b.txt"), nullptr);
    fs::last_write_time(dir.path(), time + std::chrono::seconds(5));
    ASSERT_TRUE(listing.Refresh(dir.path()));
    EXPECT_NE(listing.Find("B.TXT"), nullptr);
    EXPECT_EQ(Names(listing.Entries()), (std::vector<std::string>{"a.txt", "b.txt"}));
    // Another folder is always listed.
    test::TempDir other;
    ASSERT_TRUE(listing.Refresh(other.path()));
    EXPECT_TRUE(listing.Entries().empty());
}

// A folder put in the place of the listed one is listed anew, even with the same modification time.
TEST(FolderListing, AFolderReplacedInPlaceIsListedAnew) {
    test::TempDir dir;
    test::WriteFile(dir / "out" / "a.txt", "x");
    TFolderListing listing;
    ASSERT_TRUE(listing.Refresh(dir / "out"));
    const auto time = fs::last_write_time(dir / "out");
    fs::rename(dir / "out", dir / "old");
    test::WriteFile(dir / "out" / "b.txt", "x");
    fs::last_write_time(dir / "out", time);
    ASSERT_TRUE(listing.Refresh(dir / "out"));
    EXPECT_EQ(Names(listing.Entries()), (std::vector<std::string>{"b.txt"}));
}

// The owner's own changes are taken in without listing again, in the order of names too.
TEST(FolderListing, NoteKeepsTheListingFresh) {
    test::TempDir dir;
    test::WriteFile(dir / "b.txt", "x");
    TFolderListing listing;
    ASSERT_TRUE(listing.Refresh(dir.path()));
    EXPECT_EQ(Names(listing.Entries()), (std::vector<std::string>{"b.txt"}));
    test::WriteFile(dir / "A.txt", "x");
    test::WriteFile(dir / "c.txt", "x");
    listing.Note("A.TXT", "A.txt", true);
    listing.Note("c.txt", "c.txt", true);
    listing.Note("B.TXT", "b.txt", false);
    EXPECT_EQ(listing.Find("b.txt"), nullptr);
    ASSERT_NE(listing.Find("a.txt"), nullptr);
    EXPECT_TRUE(listing.Find("a.txt")->RegularFile());
    EXPECT_EQ(Names(listing.Entries()), (std::vector<std::string>{"A.txt", "c.txt"}));
    const TFolderEntry* before = listing.Find("c.txt");
    ASSERT_TRUE(listing.Refresh(dir.path()));
    EXPECT_EQ(listing.Find("c.txt"), before);  // not listed again
}

}  // namespace
}  // namespace tablo
