// A route's stop scripts read as text and as the elements of the parsed route file (the form the
// compilation encodes) give the same programs and the same messages, for scripts that need each of the
// script reader's normalisations; a route loaded in the element form keeps its scripts when saved.
#include <gtest/gtest.h>

#include <optional>

#include "EncoderFixture.h"
#include "TestSupport.h"
#include "platform/EffectSpeeds.h"
#include "platform/Error.h"
#include "platform/Reporter.h"
#include "routedata/Route.h"
#include "scripts/Encoder.h"

namespace tablo {
namespace {

// A script document (UTF-8) with these fonts and this body below its stop root.
std::string Script(const std::string& fonts, const std::string& body) {
    return "<TabloScripts><FontsList>" + fonts +
           "</FontsList><Script><Element Type=\"Block\" Command=\"Название остановки\" Text=\"/f000/c0\" "
           "Strs=\"18\" Reapeats=\"256\">" +
           body + "</Element></Script></TabloScripts>";
}
std::string Font(const char* name, int number) {
    return "<Font Name=\"" + std::string(name) + "\" Number=\"" + std::to_string(number) + "\"/>";
}
// Event 0 with a front board (slot 0) holding these elements.
std::string Front(const std::string& elements) {
    return "<Element Type=\"Block\" Command=\"Событие:\" Strs=\"18\" Event=\"0\">"
           "<Element Type=\"Block\" Command=\"Табло:\" Strs=\"18\" Width=\"0\" Height=\"2\" Tablo=\"0\">" +
           elements + "</Element></Element>";
}
std::string Text(const std::string& text, const std::string& command = "Мгновенно:") {
    return "<Element Type=\"Text\" Command=\"" + command + "\" Text=\"" + text +
           "\" Strs=\"18\" Effect=\"4\" Speed=\"2\" Pause=\"50\"/>";
}

const std::string kFonts = Font("8x8", 0) + Font("8x16", 1) + Font("5x8", 2);

struct TCase {
    const char* name;
    std::string script;  // UTF-8; empty: a stop without a script
    bool expectMessage;  // the reader or the encoder reports something
    bool expectError;    // encoding fails ("Ошибка открытия сценария")
};

const std::vector<TCase>& Cases() {
    static const std::vector<TCase> cases = {
        {"plain", Script(kFonts, Front(Text("/F000AB") + Text("/F001A"))), false, false},
        // The stored numbers name other library fonts: 0 is "8x16" (1), 1 is "8x8" (0), 5 is "5x8" (2).
        {"fonts remapped by name",
         Script(Font("8x16", 0) + Font("8x8", 1) + Font("5x8", 5), Front(Text("/F000A/F001B/f005A/F065A"))), false,
         false},
        // The effect comes from the command, not from the Effect attribute; an "Effect" element is a text.
        {"effect from the command",
         Script(kFonts, Front(Text("AB", "Скроллинг:") + Text("A", "Нечто:") +
                              "<Element Type=\"Effect\" Command=\"Шторка снизу:\" Text=\"B\" Speed=\"1\"/>")),
         false, false},
        // An attribute that cannot be converted leaves its element out, with one warning.
        {"unconvertible elements dropped",
         Script(kFonts,
                Front(Text("A") + "<Element Type=\"Text\" Command=\"x:\" Text=\"B\" Speed=\"2\" Pause=\"abc\"/>" +
                      "<Element Type=\"Block\" Command=\"Программный блок:\" Strs=\"x\">" + Text("B") + "</Element>" +
                      Text("AB"))),
         true, false},
        // A font the library lacks: reported, its texts get font 0.
        {"missing font", Script(kFonts + Font("Нет такого", 3), Front(Text("/F003A") + Text("/F131B"))), true, false},
        // Character references and a character outside Windows-1251 in a text.
        {"escapes", Script(kFonts, Front(Text("A&#9;B&amp;&lt;&quot;中"))), false, false},
        // A stop root without children: not a script.
        {"refused", Script(kFonts, ""), true, true},
        {"no script", "", false, false},
    };
    return cases;
}

// A version 2 route file with one stop per case, each holding the case's script.
std::string RouteFile() {
    std::string stops;
    for (const TCase& c : Cases()) {
        stops += "<BusStop id=\"65535\" name=\"" + std::string(c.name) + "\" guid=\"\"><Script>" + c.script +
                 "</Script></BusStop>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Route number=\"7\" name=\"R\" version=\"2\">"
           "<Passages><Passage><BusStops>" +
           stops + "</BusStops></Passage><Passage/></Passages></Route>";
}

class StopScriptFormsTest : public ::testing::Test {
protected:
    StopScriptFormsTest() {
        profile.Boards[0] = test::Board(15, 2, "Front");
        fonts.AddFont(test::MakeFont("8x8", 8, 8, " AB+-0/&<\"?\t"));
        fonts.AddFont(test::MakeFont("8x16", 8, 16, " AB"));
        fonts.AddFont(test::MakeFont("5x8", 5, 8, " AB"));
        test::WriteFile(dir / "r.bus", RouteFile());
    }

    struct TResult {
        TTabProgs programs;
        std::optional<std::string> error;
        std::vector<std::string> messages;
    };
    // The programs of a stop of a route loaded in that form, encoded from the form it holds.
    TResult Encode(const TRoute& route, int k) {
        TResult r;
        TCollectingReporter reporter;
        TProgramEncoder enc(profile, fonts, speeds, reporter);
        const TBusStop& stop = route.Stop(0, k);
        try {
            if (stop.ScriptElement())
                r.programs = enc.EncodeStopPrograms(stop.ScriptElement(), "7, stop");
            else if (!stop.Script.empty())
                r.programs = enc.EncodeStopPrograms(stop.Script, "7, stop");
        } catch (const TError& e) {
            r.error = e.what();
        }
        for (const auto& e : reporter.entries) r.messages.push_back(e.text);
        return r;
    }

    test::TempDir dir;
    DeviceProfile profile;
    TFontsLib fonts;
    TEffectSpeeds speeds;
};

TEST_F(StopScriptFormsTest, TextAndElementFormsGiveTheSamePrograms) {
    TCollectingReporter reporter;
    TRoute asText, asTree;
    ASSERT_EQ(asText.Load(dir / "r.bus", nullptr, reporter), TRouteLoad::Ok);
    ASSERT_EQ(asTree.Load(dir / "r.bus", nullptr, reporter, TScriptForm::Tree), TRouteLoad::Ok);
    EXPECT_TRUE(reporter.entries.empty());
    ASSERT_EQ(asTree.Passage(0).Count(), static_cast<int>(Cases().size()));
    for (int k = 0; k < asTree.Passage(0).Count(); ++k) {
        const TCase& c = Cases()[static_cast<size_t>(k)];
        SCOPED_TRACE(c.name);
        const TBusStop& tree = asTree.Stop(0, k);
        // The element form holds no text; the text form no element.
        EXPECT_TRUE(tree.Script.empty());
        EXPECT_EQ(static_cast<bool>(tree.ScriptElement()), !c.script.empty());
        EXPECT_EQ(tree.HasScript(), !c.script.empty());
        EXPECT_FALSE(asText.Stop(0, k).ScriptElement());

        const TResult a = Encode(asText, k), b = Encode(asTree, k);
        EXPECT_EQ(a.programs, b.programs);
        EXPECT_EQ(a.error, b.error);
        EXPECT_EQ(a.messages, b.messages);
        EXPECT_EQ(!a.messages.empty(), c.expectMessage);
        EXPECT_EQ(a.error.has_value(), c.expectError);
        EXPECT_EQ(a.programs.Empty(), c.expectError || c.script.empty());
    }
}

TEST_F(StopScriptFormsTest, ElementFormIsSavedWithItsScriptsAndDroppedWhenAScriptIsSet) {
    TCollectingReporter reporter;
    TRoute asText, asTree;
    ASSERT_EQ(asText.Load(dir / "r.bus", nullptr, reporter), TRouteLoad::Ok);
    ASSERT_EQ(asTree.Load(dir / "r.bus", nullptr, reporter, TScriptForm::Tree), TRouteLoad::Ok);
    asTree.Save(dir / "saved.bus");
    TRoute again;
    ASSERT_EQ(again.Load(dir / "saved.bus", nullptr, reporter), TRouteLoad::Ok);
    for (int k = 0; k < asText.Passage(0).Count(); ++k) EXPECT_EQ(again.Stop(0, k).Script, asText.Stop(0, k).Script);

    // A copy shares the element; setting a script replaces it.
    const auto copy = asTree.Stop(0, 0).Copy();
    EXPECT_TRUE(copy->ScriptElement());
    asTree.SetScript(0, 0, "");
    EXPECT_FALSE(asTree.Stop(0, 0).HasScript());
    EXPECT_TRUE(asTree.Modified());
    asTree.SetScript(0, 1, asText.Stop(0, 1).Script);
    EXPECT_FALSE(asTree.Stop(0, 1).ScriptElement());
    EXPECT_EQ(asTree.Stop(0, 1).Script, asText.Stop(0, 1).Script);
}

}  // namespace
}  // namespace tablo
