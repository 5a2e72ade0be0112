/*
 * Carries out the project document's changes. New, Load and Save replace the project or mark its
 * clean state. Each edit method changes the project between an "about to" signal and a done signal
 * that carry the same indices. Groups and entries leave and return as TRouteEntry values so undo
 * commands can rebuild them. The modified flag comes only from the undo stack's clean state.
 */
#include "ui/documents/ProjectDocument.h"

#include "platform/Error.h"
#include "platform/Text.h"

namespace tablo {

TProjectDocument::TProjectDocument(const TSetup& setup, TReporter& reporter, QObject* parent)
    : QObject(parent), setup_(setup), reporter_(reporter) {
    connect(&undo_, &QUndoStack::cleanChanged, this, [this](bool clean) { emit ModifiedChanged(!clean); });
    // A fresh document is already the one-group project that New makes.
    New();
}

TProjectDocument::~TProjectDocument() = default;

std::string TProjectDocument::Text() const { return project_.Text(setup_); }

void TProjectDocument::New() {
    emit AboutToReset();
    project_.Clear();
    project_.AddGroup(Cp("Группа 1"));
    // This resets the project's own flag; the document's modified state comes from the undo stack
    // cleared below.
    project_.ClearModified();
    fileName_.clear();
    undo_.clear();
    emit Reset();
    emit FileNameChanged();
    emit ModifiedChanged(false);
}

void TProjectDocument::Load(const std::filesystem::path& file) {
    // The project reader takes the file over only when the whole of it loaded, so a failure leaves the
    // document untouched; the views are told only after it succeeded.
    TProject loaded;
    loaded.Load(file, setup_, reporter_);
    emit AboutToReset();
    project_.Clear();
    while (loaded.GroupCount() > 0) project_.InsertGroup(project_.GroupCount(), loaded.TakeGroup(0));
    project_.SetMessages(loaded.Messages());
    project_.ClearModified();
    fileName_ = file;
    undo_.clear();
    emit Reset();
    emit FileNameChanged();
    emit ModifiedChanged(false);
}

void TProjectDocument::Save(const std::filesystem::path& file) {
    project_.Save(file, setup_);
    // FileNameChanged fires only when the file differs; setClean then makes the current undo index
    // the unmodified one.
    if (fileName_ != file) {
        fileName_ = file;
        emit FileNameChanged();
    }
    undo_.setClean();
}

void TProjectDocument::InsertGroup(int index, const std::string& name, const std::vector<TRouteEntry>& entries) {
    auto group = std::make_unique<TProjectGroup>(name);
    // The whole group is built before the signals, so views see it complete when GroupInserted
    // fires.
    for (const TRouteEntry& e : entries) group->InsertItem(group->Count(), e.Make());
    emit GroupAboutToBeInserted(index);
    project_.InsertGroup(index, std::move(group));
    emit GroupInserted(index);
}

std::vector<TRouteEntry> TProjectDocument::RemoveGroup(int index) {
    std::vector<TRouteEntry> entries;
    const TProjectGroup& group = project_.Group(index);
    // Records each entry before the group is destroyed, so the returned list can go back to
    // InsertGroup on undo.
    for (int j = 0; j < group.Count(); ++j) entries.push_back(TRouteEntry::Of(group.Item(j)));
    emit GroupAboutToBeRemoved(index);
    project_.RemoveGroup(index);
    emit GroupRemoved(index);
    return entries;
}

void TProjectDocument::RenameGroup(int index, const std::string& name) {
    project_.Group(index).Rename(name);
    emit GroupRenamed(index);
}

void TProjectDocument::MoveGroup(int from, int to) {
    // A move to the same place changes nothing and emits nothing.
    if (from == to) return;
    emit GroupAboutToBeMoved(from, to);
    project_.MoveGroup(from, to);
    emit GroupMoved(from, to);
}

int TProjectDocument::AddEntry(int g, const TRouteEntry& entry) {
    TProjectGroup& group = project_.Group(g);
    std::unique_ptr<TProjectItem> item = entry.Make();
    // The group picks the place; a negative place means its path is there already, and nothing is
    // added or signalled.
    const int at = group.PlaceFor(*item);
    if (at < 0) return -1;
    emit EntryAboutToBeInserted(g, at);
    group.AddItem(std::move(item));
    emit EntryInserted(g, at);
    return at;
}

void TProjectDocument::RestoreEntry(int g, int index, const TRouteEntry& entry) {
    TProjectGroup& group = project_.Group(g);
    emit EntryAboutToBeInserted(g, index);
    group.InsertItem(index, entry.Make());
    emit EntryInserted(g, index);
}

TRouteEntry TProjectDocument::RemoveEntry(int g, int index) {
    TProjectGroup& group = project_.Group(g);
    const TRouteEntry entry = TRouteEntry::Of(group.Item(index));
    emit EntryAboutToBeRemoved(g, index);
    group.RemoveItem(index);
    emit EntryRemoved(g, index);
    return entry;
}

void TProjectDocument::SetMessages(std::vector<std::string> messages) {
    project_.SetMessages(std::move(messages));
    emit MessagesChanged();
}

}  // namespace tablo
