/*
 * Checks the mapping between stored Windows-style paths and native paths: conversion as written,
 * case-insensitive look-up of existing files with their size, kind and time, refusal of drive and
 * UNC paths, folder containment that counts only at separators, and splitting and joining of file
 * names.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/Paths.h"
#include "platform/Text.h"

using namespace tablo;
using tablo::test::TempDir;

TEST(Paths, DirectPathIsThePathAsWritten) {
    // Backslashes become slashes and a doubled one collapses to one, while letter case stays as
    // written, since nothing is looked up on the disk.
    EXPECT_EQ(DirectPath(Cp("\\home\\u\\\\Звуки/a.MP3")), std::filesystem::path("/home/u/Звуки/a.MP3"));
    EXPECT_EQ(DirectPath(".\\Sounds\\x.wav"), std::filesystem::path("./Sounds/x.wav"));
}

TEST(Paths, StoredPathFindsFilesWhateverTheCase) {
    TempDir dir;
    test::WriteFile(dir / "Sounds" / "Вокзал.mp3", "x");
    const std::string stored = StoredPath(dir.path()) + Cp("\\SOUNDS\\вокзал.MP3");
    // NativePath finds the disk spelling of each part, "Sounds" and "Вокзал.mp3", whatever case
    // was stored.
    EXPECT_EQ(NativePath(stored), dir.path() / "Sounds" / "Вокзал.mp3");
    EXPECT_TRUE(FileExists(stored));
    EXPECT_FALSE(FileExists(StoredPath(dir.path()) + "\\Sounds\\other.mp3"));
}

TEST(Paths, LookUpGivesTheFileOnTheDiskWhateverTheCase) {
    TempDir dir;
    test::WriteFile(dir / "Sounds" / "Вокзал.mp3", "four");
    const std::string folder = StoredPath(dir.path());
    const TPathInfo exact = LookUpPath(folder + Cp("\\Sounds\\Вокзал.mp3"));
    EXPECT_TRUE(exact.regular);
    EXPECT_EQ(exact.size, 4u);
    // The four-byte file reports size 4 and a non-zero modification time.
    EXPECT_NE(exact.modified, 0);
    const TPathInfo other = LookUpPath(folder + Cp("\\SOUNDS\\вокзал.MP3"));
    EXPECT_EQ(other.native, dir.path() / "Sounds" / "Вокзал.mp3");
    EXPECT_TRUE(other.regular);
    const TPathInfo sounds = LookUpPath(folder + "\\sounds");
    EXPECT_TRUE(sounds.directory);
    EXPECT_FALSE(sounds.regular);
    EXPECT_TRUE(DirExists(folder + "\\sounds"));
    // A missing file and a drive path both give an empty native path.
    EXPECT_TRUE(LookUpPath(folder + "\\Sounds\\none.mp3").native.empty());
    EXPECT_TRUE(LookUpPath("C:\\Work").native.empty());
}

TEST(Paths, WindowsDrivePathsHaveNoNativeForm) {
    // A drive path, a UNC path and an empty text have no native form under either conversion.
    for (const char* stored : {"C:\\Work\\a.mp3", "\\\\server\\share\\a.mp3", ""}) {
        EXPECT_TRUE(NativePath(stored).empty()) << stored;
        EXPECT_TRUE(DirectPath(stored).empty()) << stored;
    }
    EXPECT_FALSE(FileExists("C:\\Work\\a.mp3"));
}

TEST(Paths, UnderAFolderOnlyAtASeparator) {
    std::string rest;
    EXPECT_TRUE(PathIsUnder("C:\\Work\\a.mp3", "c:\\work", &rest));
    EXPECT_EQ(rest, "\\a.mp3");
    // "Work2" begins with "Work" but does not lie under it, because no separator follows.
    EXPECT_FALSE(PathIsUnder("C:\\Work2\\a.mp3", "C:\\Work"));
    // The folder's trailing separator is allowed, and a path equal to the folder leaves an empty
    // rest.
    EXPECT_TRUE(PathIsUnder("C:\\Work", "C:\\Work\\", &rest));
    EXPECT_EQ(rest, "");
}

TEST(Paths, NameParts) {
    EXPECT_EQ(ExtractFileName("a\\b/c.txt"), "c.txt");
    EXPECT_EQ(ExtractFileDir("a\\b\\c.txt"), "a\\b");
    // The dot belongs to the folder "a.b", so "c" has no extension and ChangeFileExt appends one.
    EXPECT_EQ(ExtractFileExt("a.b\\c"), "");
    EXPECT_EQ(ChangeFileExt("a.b\\c", ".cod"), "a.b\\c.cod");
    EXPECT_EQ(ChangeFileExt("x\\font.fnt", ".cod"), "x\\font.cod");
    // JoinPath keeps one separator when both sides have one.
    EXPECT_EQ(JoinPath("a\\", "\\b"), "a\\b");
    EXPECT_TRUE(IsPlainFileName("0001.evt"));
    for (const char* bad : {"", ".", "..", "a\\b", "a/b", "C:x"}) EXPECT_FALSE(IsPlainFileName(bad)) << bad;
}
