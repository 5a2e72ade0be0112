// tablo verify: the lines, the summary, the exit codes with and without --strict, and --json.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "RunTablo.h"
#include "TestSupport.h"

using namespace tablo;
namespace fs = std::filesystem;

namespace {

struct VerifyCommand : test::DemoProgramTest {
    fs::path disk = dir / "disk";

    // The demo compiled, with the third stop's arrival zone of route 001/000 (sixth record of 0.dir)
    // made 17 bytes 0xFF, a stop without a point; the folder's manifest, which would disagree, removed.
    void CompileWithStopWithoutPoint() {
        fs::create_directories(disk);
        const auto r = Tablo({"compile", (work / "Demo.prj").string(), "--out", disk.string(), "--yes"});
        ASSERT_EQ(r.status, 0) << r.err;
        std::string dir0 = test::ReadFile(disk / "001/000/0.dir");
        dir0.replace(5 * 32, 17, std::string(17, '\xFF'));
        test::WriteFile(disk / "001/000/0.dir", dir0);
        fs::remove(disk / "001/000/.nfo");
    }
};

}  // namespace

TEST_F(VerifyCommand, WarningsPassUnlessStrict) {
    CompileWithStopWithoutPoint();
    const auto r = Tablo({"verify", disk.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "предупреждение: 001/000/0.dir: остановка 3 «Спортивная»: нет точки остановки (001/000/0.dir, запись "
              "6)\nПроверено файлов: 580; ошибок: 0, предупреждений: 1\n");
    EXPECT_EQ(Tablo({"verify", disk.string(), "--strict"}).status, 1);

    const auto j = Tablo({"verify", disk.string(), "--json"});
    EXPECT_EQ(j.status, 0);
    const auto json = nlohmann::json::parse(j.out);
    EXPECT_EQ(json["layout"], "full-set");
    EXPECT_EQ(json["errors"], 0);
    EXPECT_EQ(json["warnings"], 1);
    const auto& f = json["findings"][0];
    EXPECT_EQ(f["level"], "warning");
    EXPECT_EQ(f["file"], "001/000/0.dir");
    EXPECT_EQ(f["group"], 0);
    EXPECT_EQ(f["route"], 0);
    EXPECT_EQ(f["direction"], 0);
    EXPECT_EQ(f["stop"], 2);
}

TEST_F(VerifyCommand, ErrorsFailAndWrongCalls) {
    CompileWithStopWithoutPoint();
    fs::remove(disk / "001/000/0002.evt");
    const auto r = Tablo({"verify", disk.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("ошибка: 001/000/0002.evt: файл не найден\n"), std::string::npos) << r.out;
    EXPECT_EQ(Tablo({"verify", (dir / "none").string()}).status, 1);
    EXPECT_EQ(Tablo({"verify"}).status, 2);
}
