// tablo compile PROJECT.prj --out DIR: runs start-up as the editor does, then prepares the flash-disk
// file set of the project in DIR for the controller generation of the device profile.
#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "cli/Command.h"
#include "compiler/CompileJob.h"
#include "routedata/Project.h"
#include "startup/Jobs.h"

namespace tablo::cli {
namespace {

namespace fs = std::filesystem;

// Progress on standard error: a bar that redraws itself on a terminal, else one line per new step.
class TProgressPrinter {
public:
    TProgressPrinter() : tty_(isatty(STDERR_FILENO)) {}
    ~TProgressPrinter() { Finish(); }
    void Show(const TCompilerProgress& p) {
        if (!tty_) {
            if (p.stepText != lastText_) std::cerr << p.stepText << std::endl;
            lastText_ = p.stepText;
            return;
        }
        const int width = 30;
        const int filled =
            p.stepMax > 0
                ? static_cast<int>(static_cast<int64_t>(std::min(p.stepPosition, p.stepMax)) * width / p.stepMax)
                : 0;
        std::cerr << "\r\033[KОбработано маршрутов: " << p.routesDone << "/" << p.routesTotal << "  ["
                  << std::string(static_cast<size_t>(filled), '#')
                  << std::string(static_cast<size_t>(width - filled), ' ') << "] " << p.stepText << std::flush;
        drawn_ = true;
    }
    void Finish() {
        if (drawn_) std::cerr << "\r\033[K" << std::flush;
        drawn_ = false;
    }

private:
    bool tty_;
    bool drawn_ = false;
    std::string lastText_;
};

int RunCompile(const TArgs& args) {
    const fs::path projectFile = args.Positional(0);
    const auto outOption = args.Option("out");
    if (!outOption || outOption->empty()) throw TUsageError{"не указана папка вывода (--out DIR)"};
    if (args.Positional().size() > 1) throw TUsageError{"лишний аргумент: " + args.Positional(1)};

    TConsoleReporter reporter(args.Flag("yes"));
    auto app = StartFor(args, reporter, false);
    TSetup& setup = app->Setup();
    setup.RequireLoaded();

    TProject project;
    project.Load(fs::absolute(projectFile), setup, reporter);

    TCompileJob job = CompileJobFor(*app, reporter, project, *outOption);
    TProgressPrinter progress;
    job.onProgress = [&progress](const TCompilerProgress& p) { progress.Show(p); };
    // The printer clears its bar when it goes out of scope, on an error too.
    const TCompileResult result = CompileProject(job);
    progress.Finish();
    if (result.cancelled) throw TError("Компиляция отменена: папка вывода не пуста");
    const fs::path out = fs::absolute(*outOption).lexically_normal();
    std::cerr << "Файлы для флэш-диска записаны в " << out.string() << std::endl;
    return kExitOk;
}

TRegisterCommand reg{{"compile",
                      "PROJECT.prj --out DIR [--yes]",
                      "готовит файлы проекта для записи на флэш-диск в папке DIR (тип контроллера — Device "
                      "профиля)",
                      {},
                      {"out"},
                      RunCompile}};

}  // namespace
}  // namespace tablo::cli
