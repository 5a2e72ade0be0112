#include "ui/documents/RouteDocument.h"

#include "platform/Reporter.h"
#include "ui/commands/RouteCommands.h"

namespace tablo {
namespace {

// What a route holds that its file does not: compared besides the file's text.
bool SameRoute(const TRoute& a, const TRoute& b) {
    return a.AdditionalScript == b.AdditionalScript && a.ToXml() == b.ToXml();
}

}  // namespace

TRouteDocument::TRouteDocument(TBusStopsDB* db, TReporter& reporter, QObject* parent)
    : QObject(parent), db_(db), reporter_(reporter), route_(std::make_unique<TRoute>()) {
    // A step keeps two copies of the route: enough steps for a day's work, not without end.
    undo_.setUndoLimit(200);
}

TRouteDocument::~TRouteDocument() = default;

void TRouteDocument::New() {
    undo_.clear();
    route_->Clear();
    route_->SetModified(false);
    fileName_.clear();
    emit Changed();
}

bool TRouteDocument::Load(const std::filesystem::path& file) {
    // Read into a route of its own: a file that cannot be read leaves the document as it was.
    TRoute loaded;
    if (loaded.Load(file, db_, reporter_) != TRouteLoad::Ok) return false;
    undo_.clear();
    route_->AssignFrom(loaded);
    route_->SetModified(false);
    fileName_ = file;
    emit Changed();
    return true;
}

void TRouteDocument::Save(const std::filesystem::path& file) {
    route_->Save(file);
    route_->SetModified(false);
    fileName_ = file;
    undo_.setClean();
    emit Changed();
}

bool TRouteDocument::Edit(const QString& text, const std::function<void(TRoute&)>& edit, int mergeId) {
    auto before = std::make_unique<TRoute>();
    before->AssignFrom(*route_);
    try {
        edit(*route_);
    } catch (...) {
        route_->AssignFrom(*before);
        emit Changed();
        throw;
    }
    if (SameRoute(*before, *route_)) return false;
    auto after = std::make_unique<TRoute>();
    after->AssignFrom(*route_);
    undo_.push(new TRouteEditCommand(*this, text, std::move(before), std::move(after), mergeId));
    return true;
}

void TRouteDocument::Put(const TRoute& state) {
    route_->AssignFrom(state);
    emit Changed();
}

}  // namespace tablo
