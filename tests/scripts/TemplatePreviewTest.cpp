/*
 * Checks that TemplatePreview replaces each %name% variable of a board line with a fixed sample
 * value and drops colour commands. It also checks that TemplatePreviewRuns splits a line into
 * runs, each tagged with the colour in force.
 */
#include <gtest/gtest.h>

#include "platform/Text.h"
#include "scripts/TemplatePreview.h"

namespace tablo {

TEST(TemplatePreview, SamplesReplaceVariables) {
    const struct {
        const char* line;
        const char* sample;  // UTF-8
    } cases[] = {
        {"%stop% %t_out%", "Остановка -12°"},
        {"100%% %foo%", "100% foo"},
        {"%NUM%/%Next_Stop%", "123А/Следующая_остановка"},
        {"%start_stop%-%end_stop% %time% %date%", "Начальная-Конечная 12:34 23.12"},
        {"%date_rus% %date_eng% %t_in%%t_in2%%t_in3%", "23-дек 23-dec +21°+22°+23°"},
        {"%key_list%", "Остановка 1 - Остановка 2 - Остановка 4 - Остановка 8"},
        {"a%b", "ab"},  // an unpaired "%": the rest is literal
        {"%r%x%g%y%y%z", "xyz"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TemplatePreview(c.line), Cp(c.sample)) << c.line;
}

TEST(TemplatePreview, ColourCommandsSwitchTheColour) {
    const std::vector<TPreviewRun> expected{{0, "a"}, {2, Cp("Конечная")}, {1, "b"}};
    // %g% starts colour 2 for the end-stop sample, and %Y% starts colour 1 for "b". The trailing
    // %R% adds no empty run.
    EXPECT_EQ(TemplatePreviewRuns("a%g%%end_stop%%Y%b%R%"), expected);
}

}  // namespace tablo
