/*
 * Checks how the sound templates from the setup config become per-stop event playlists on a route.
 * The fixture writes five sound files into a temp dir and fills four template slots. It builds
 * passage 0 with stops a, b, c and passage 1 as a reversed copy of it. TSoundTemplatesForEvents is
 * built from the config and read back through PlayList and StoreTo. It is then handed with the
 * base directory to GeneratePlaylists, ApplySoundTemplates or ApplySoundTemplatesToStop, which
 * report referenced files that do not exist.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/Setup.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "routedata/Route.h"
#include "routedata/SoundTemplate.h"

using namespace tablo;

namespace {

using Texts = std::vector<std::string>;

struct TemplateFixture : ::testing::Test {
    test::TempDir dir;
    std::string base = StoredPath(dir.path());
    TSetupConfig cfg;
    TRoute route;

    TemplateFixture() {
        // gone.wav is never written, so any template that refers to it lands in the missing list.
        for (const char* f : {"ding.wav", "final.wav", "a.mp3", "b.mp3", "c.mp3"}) test::WriteFile(dir / f, "x");
        // As the expectations below show, %11 becomes this stop's sound and %21 the next stop's
        // sound; %22 yields nothing because no stop has a second-language sound.
        cfg.SoundTemplates[0] = {"%0.\\ding.wav", "%11", "%22"};
        cfg.SoundTemplates[1] = {"%21"};
        // ":N" is read in as "%21" (see PlayList(2) below).
        cfg.SoundTemplates[2] = {"%11", ":N", "%0.\\gone.wav"};
        cfg.SoundTemplates[3] = {"%0.\\final.wav", "%11", "%21"};
        for (const char* n : {"a", "b", "c"}) {
            auto d = std::make_shared<TBusStopDescription>();
            d->SetName(0, n);
            d->SetSoundFile(0, std::string(".\\") + n + ".mp3");
            // Position 99 lies past the end, yet the stops come out as a, b, c, so an out-of-range
            // position appends.
            route.InsertStop(0, 99, std::make_unique<TBusStop>(d));
        }
        route.CopyPassage(0, 1);
        // Passage 1 runs c, b, a.
        route.ReversePassage(1);
    }
    Texts Events(int p, int i, int e) { return route.Stop(p, i).Events.PlayList(e)->StoredTexts(); }
};

TEST_F(TemplateFixture, TemplatesComeFromAndGoBackToTheSettings) {
    TSoundTemplatesForEvents t(cfg);
    EXPECT_EQ(t.PlayList(2).StoredTexts(), (Texts{"%11", "%21", "%0.\\gone.wav"}));
    try {
        // Slots are 0..3; index 4 throws TError.
        t.PlayList(4);
        FAIL();
    } catch (const TError& e) {
        EXPECT_STREQ(e.what(), "TSoundTemplatesForEvents - Некорректный индекс");
    }
    TSetupConfig out;
    // The normalised texts are written back, so ":N" returns as "%21".
    t.StoreTo(out);
    EXPECT_EQ(out.SoundTemplates[2], (Texts{"%11", "%21", "%0.\\gone.wav"}));
    EXPECT_EQ(out.SoundTemplates[3], cfg.SoundTemplates[3]);
}

TEST_F(TemplateFixture, NextStopAndLastStopRules) {
    const TSoundTemplatesForEvents t(cfg);
    std::vector<std::string> missing;
    route.GeneratePlaylists(0, t, missing, base);
    // A middle stop: references to the next stop resolve to it; a missing second-language sound is left out.
    EXPECT_EQ(Events(0, 1, 0), (Texts{"%0.\\ding.wav", "%0.\\b.mp3"}));
    EXPECT_EQ(Events(0, 1, 1), (Texts{"%0.\\c.mp3"}));
    EXPECT_EQ(Events(0, 1, 2), (Texts{"%0.\\b.mp3", "%0.\\c.mp3"}));
    // The last stop: the arrival comes from the final-stop template; next-stop references are dropped.
    EXPECT_EQ(Events(0, 2, 1), Texts{});
    EXPECT_EQ(Events(0, 2, 2), (Texts{"%0.\\final.wav", "%0.\\c.mp3"}));
    // The duplicates are kept: one entry from stop a and one from stop b. The last stop uses slot
    // 3, which has no gone.wav.
    EXPECT_EQ(missing, (Texts{".\\gone.wav", ".\\gone.wav"}));
}

TEST_F(TemplateFixture, RouteWideApplicationClearsTheFirstStopsDepartureAndApproach) {
    // This pre-existing entry must vanish, which shows that the first stop's events 0 and 1 are
    // cleared rather than left alone.
    route.EventPlayList(0, 0, 0).Add("%0old.wav");
    const auto missing = ApplySoundTemplates(route, TSoundTemplatesForEvents(cfg), base);
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(Events(p, 0, 0), Texts{});
        EXPECT_EQ(Events(p, 0, 1), Texts{});
        EXPECT_FALSE(Events(p, 0, 2).empty());
        // Event 1 at the middle stop holds only the next stop's sound from "%21".
        EXPECT_EQ(Events(p, 1, 1).size(), 1u);
    }
    EXPECT_EQ(Events(1, 0, 2), (Texts{"%0.\\c.mp3", "%0.\\b.mp3"}));
    EXPECT_EQ(Events(1, 2, 2), (Texts{"%0.\\final.wav", "%0.\\a.mp3"}));
    EXPECT_EQ(missing.size(), 4u);  // "gone.wav" at both passages' first two stops

    // One stop alone: nothing is cleared.
    const auto one = ApplySoundTemplatesToStop(route, 0, 0, TSoundTemplatesForEvents(cfg), base);
    EXPECT_EQ(Events(0, 0, 0), (Texts{"%0.\\ding.wav", "%0.\\a.mp3"}));
    EXPECT_EQ(one, (Texts{".\\gone.wav"}));
}

TEST(SoundTemplatesReport, SaysSuccessOrListsTheMissingFiles) {
    // With an empty list the report is the success text. Otherwise it is a header, then each file
    // on its own two-space-indented CRLF line, then a blank line and a closing sentence.
    EXPECT_EQ(SoundTemplatesReport({}), "Операция успешно завершена");
    EXPECT_EQ(SoundTemplatesReport({"a", Cp("б")}),
              "Список отсутствующих файлов:\r\n  a\r\n  б\r\n\r\nУказанные файлы не были добавлены в плейлисты");
}

}  // namespace
