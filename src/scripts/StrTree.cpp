/*
 * Builds and maintains the script tree model. The constructor makes a lone root whose fields
 * SetRootFields sets, and Reset rebuilds the default tree: events, each holding one board node per
 * active profile slot. Selection lives in selected_, which SetSelected and NodeChanged keep
 * pointing at a node of this tree, falling back to the root. NodeChanged is the path through which
 * changes are reported, and it fires OnSelect before OnChange. The free functions map a board
 * height to its output-line choices and back, packing a choice into a Strs byte as the first line
 * in the high nibble and the run length in the low nibble.
 */
#include "scripts/StrTree.h"

#include <algorithm>

#include "core/DeviceProfile.h"
#include "platform/Text.h"

namespace tablo {

std::string StopEventName(int event) {
    static const std::string names[] = {Cp("Отправка к остановке"), Cp("Приближение к остановке"), Cp("Остановка")};
    // Events outside 0..2 yield an empty name instead of indexing past the table.
    return event >= 0 && event < 3 ? names[event] : std::string();
}

const std::string& AdditionalEventName() {
    static const std::string s = Cp("Дополнительный сценарий");
    return s;
}

namespace {

// Shared by the constructor and Reset so that a rebuilt root has the same fields as a fresh one;
// it touches no children.
void SetRootFields(TStrNode& root) {
    root.Type = kNodeBlock;
    root.Command = StopCommand();
    root.Text = "/f000/c0";
    root.Pause = 256;
    root.Code = 16;
    root.Speed = kSpeedNormal;
    root.Strs = 18;
    root.Expanded = true;
}

}  // namespace

// The root's tree_ back-pointer is set at once so that Tree() on the root names this tree, and the
// root is the initial selection, so selected_ is never null.
TStrTree::TStrTree(const DeviceProfile& profile) : profile_(&profile), root_(std::make_unique<TStrNode>()) {
    root_->tree_ = this;
    SetRootFields(*root_);
    selected_ = root_.get();
}

TStrTree::~TStrTree() = default;

void TStrTree::Reset() {
    // Children go first so that the events are appended to an empty root.
    root_->ClearChildren();
    SetRootFields(*root_);
    std::vector<std::string> events;
    if (AdditionalScript)
        events.push_back(AdditionalEventName());
    else
        for (int i = 0; i < 3; ++i) events.push_back(StopEventName(i));
    for (size_t e = 0; e < events.size(); ++e) {
        auto ev = std::make_unique<TStrNode>(kNodeBlock, EventCommand(), "/C0/F000" + events[e]);
        ev->Strs = 17;
        // Each event's Pause holds its position: 0..2 for stop events, 0 for the single additional
        // event.
        ev->Pause = static_cast<int>(e);
        for (int slot = 0; slot < kBoardCount; ++slot) {
            const TBoardProfile& b = profile_->Boards[static_cast<size_t>(slot)];
            // Slots without an active board get no node, so a board node's Code, not its position
            // among its siblings, keeps the slot number.
            if (!b.Active()) continue;
            auto board = std::make_unique<TStrNode>(kNodeBlock, BoardCommand(), "/F000" + b.Name);
            board->Code = slot;
            board->Speed = kSpeedNormal;
            board->Pause = kPauseStays;
            board->Strs = 18;
            ev->Append(std::move(board));
            // Expanded is set only once a board has been appended, so an event with no active
            // boards stays collapsed.
            ev->Expanded = true;
        }
        root_->Append(std::move(ev));
    }
    // force makes OnSelect fire even when the root was already selected, then OnChange follows.
    NodeChanged(root_.get(), true);
}

void TStrTree::Clear() { root_->Clear(); }

void TStrTree::SetSelected(TStrNode* node) {
    // Null and nodes of another tree fall back to the root; reselecting the current node fires
    // nothing.
    if (!node || node->Tree() != this) node = root_.get();
    if (node == selected_) return;
    selected_ = node;
    if (OnSelect) OnSelect(node);
}

void TStrTree::NodeChanged(TStrNode* select, bool force) {
    if (!select || select->Tree() != this) select = root_.get();
    // Unlike SetSelected, this always ends in OnChange, and force makes OnSelect fire even when
    // the selection is unchanged.
    const bool changed = force || select != selected_;
    selected_ = select;
    if (changed && OnSelect) OnSelect(select);
    if (OnChange) OnChange(select);
}

TStrNode* TStrTree::Board(int event, int slot) const {
    TStrNode* ev = Event(event);
    return ev ? ev->BoardChild(slot) : nullptr;
}

namespace {
// Heights outside 1..15 take the nearest bound, so height 0 behaves as 1.
int ClampHeight(int height) { return std::clamp(height, 1, 15); }
}  // namespace

int StrsChoiceCount(int height) {
    const int h = ClampHeight(height);
    // One choice per run of adjacent lines: h starts for run 1, h-1 for run 2, down to 1 for run
    // h, so height 3 gives 3+2+1 = 6.
    return h * (h + 1) / 2;
}

int StrsOfChoice(int height, int choice) {
    const int h = ClampHeight(height);
    if (choice < 0) return 0;
    for (int run = 1; run <= h; ++run) {
        const int starts = h - run + 1;
        if (choice < starts) return ((choice + 1) << 4) | run;
        choice -= starts;
    }
    return 0;
}

int ChoiceOfStrs(int height, int strs) {
    const int h = ClampHeight(height);
    const int first = strs >> 4, run = strs & 15;
    if (run < 1 || first < 1 || first + run - 1 > h) return -1;
    int choice = 0;
    // Adds the choice counts of all shorter runs, then the first line's offset, so 34 at height 3
    // gives 3 + 2 - 1 = 4, the inverse of StrsOfChoice.
    for (int r = 1; r < run; ++r) choice += h - r + 1;
    return choice + first - 1;
}

std::vector<std::string> StrsChoiceCaptions(int height) {
    const int h = ClampHeight(height);
    std::vector<std::string> out;
    if (h == 1) return {Cp("Строка №1")};
    if (h == 2) return {Cp("В строку №1"), Cp("В строку №2"), Cp("В строки №1 и №2")};
    // Same run-then-first-line order as StrsOfChoice, so caption i belongs to choice i; the fixed
    // lists for heights 1 and 2 keep that order too.
    for (int run = 1; run <= h; ++run)
        for (int first = 1; first + run - 1 <= h; ++first) {
            if (run == 1)
                out.push_back(Cp("В строку ") + std::to_string(first));
            else
                out.push_back(Cp("В строки ") + std::to_string(first) + "-" + std::to_string(first + run - 1));
        }
    return out;
}

int AllLinesStrs(int height) { return 16 + ClampHeight(height); }

}  // namespace tablo
