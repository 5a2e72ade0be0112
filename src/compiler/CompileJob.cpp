/*
 * Runs one compilation from start to finish. It checks that the settings are loaded, then makes
 * the output folder and asks before using it if it already holds entries. It then builds the
 * optional calendar and board-program encoder and hands them, with the job's references, to a
 * TCompiler that compiles for the profile's Device. The calendar and encoder are owned by locals
 * here, so the compiler only borrows them while Compile runs. Afterwards the missing-files list
 * goes into the result, and the folder is stored as the settings' default when the job asks for
 * that.
 */
#include "compiler/CompileJob.h"

#include "compiler/SmartDir.h"
#include "core/Setup.h"
#include "platform/Paths.h"
#include "platform/Reporter.h"
#include "routedata/Calendar.h"
#include "scripts/Encoder.h"

namespace tablo {

namespace fs = std::filesystem;

TCompileResult CompileProject(const TCompileJob& job) {
    TCompileResult result;
    job.setup.RequireLoaded();

    std::error_code ec;
    // Making the path absolute and normalized gives the question, the error texts and the stored
    // OutDir one form; for example "out/../dist" becomes the current folder joined with "dist".
    const fs::path out = fs::absolute(job.outputFolder).lexically_normal();
    // An existing path that is a file is refused here, before create_directories would be tried on
    // it.
    if (fs::exists(out, ec) && !fs::is_directory(out, ec))
        throw TError("Папка вывода " + out.string() + " — это не папка");
    fs::create_directories(out, ec);
    // The is_directory check after creating is what decides, so a folder that already existed
    // passes as well.
    if (!fs::is_directory(out, ec)) throw TError("Не удалось создать папку вывода " + out.string());
    const std::string question = OutputFolderQuestion(out);
    // An empty question means the folder is empty and nobody is asked. The job's ask takes
    // precedence over the reporter. A No returns before the calendar or encoder exist, so nothing
    // is written.
    if (!question.empty() && !(job.ask ? job.ask(question) : job.reporter.Ask(question))) {
        result.cancelled = true;
        return result;
    }

    std::unique_ptr<TCalendar> calendar;
    if (job.profile.UseCalendar) {
        calendar = std::make_unique<TCalendar>();
        calendar->Load(NativePath(JoinPath(job.setup.WorkDir, "Calendar.xml")), job.setup);
    }
    std::unique_ptr<TProgramEncoder> encoder;
    if (job.effectSpeeds)
        encoder = std::make_unique<TProgramEncoder>(job.profile, job.fonts, *job.effectSpeeds, job.reporter);

    TCompilerContext context{job.profile, job.setup, job.stops, job.messages, job.fonts, job.reporter, encoder.get()};
    TSmartDir& smart = job.smartDir ? *job.smartDir : TSmartDir::Instance();
    TCompiler compiler(std::move(context), job.project, StoredPath(out), smart);
    if (job.stopPrograms) compiler.SetStopPrograms(job.stopPrograms);
    compiler.SetCalendar(calendar.get());
    // Capturing job by reference is sound only because the compiler is a local that does not
    // outlive this call.
    if (job.onProgress) compiler.OnProgress = [&job](const TCompiler& c) { job.onProgress(c.Progress()); };
    compiler.Compile(job.profile.Device);
    result.missingFiles = compiler.MissingFiles();
    // Only a folder that received a whole file set becomes the next default.
    if (job.rememberOutputFolder) {
        // A failure to store the folder is reported, not thrown, so the caller still gets the
        // result with its missing files.
        try {
            job.setup.SetOutDir(StoredPath(out));
        } catch (const std::exception& e) {
            job.reporter.Error(e.what());
        }
    }
    return result;
}

}  // namespace tablo
