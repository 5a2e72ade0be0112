#pragma once
// The board script tree: the root element (the stop) with its events, boards, program blocks and
// texts, the selected element, and the default tree of the installation. This is the model behind the
// script editor's tree view; generation builds stop scripts in it and the encoder reads it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scripts/StrNode.h"

namespace tablo {

class DeviceProfile;

// The names of the stop events 0..2 and of the single event of an additional script (Windows-1251).
std::string StopEventName(int event);  // "Отправка к остановке", "Приближение к остановке", "Остановка"
const std::string& AdditionalEventName();  // "Дополнительный сценарий"

class TStrTree {
public:
    // The tree starts with the stop root alone (fields as in the default tree); Reset() builds the
    // default tree. The profile must outlive the
    // tree.
    explicit TStrTree(const DeviceProfile& profile);
    ~TStrTree();
    TStrTree(const TStrTree&) = delete;
    TStrTree& operator=(const TStrTree&) = delete;

    TStrNode& Root() { return *root_; }
    const TStrNode& Root() const { return *root_; }
    const DeviceProfile& Profile() const { return *profile_; }

    // The default tree has the single event "Дополнительный сценарий" instead of the three stop events.
    bool AdditionalScript = false;
    // The script changed since it was loaded or saved. Loading sets and clears it; the editor sets it
    // for its editing commands.
    bool Modified = false;

    // Replaces the tree by the default tree: the stop root ("/f000/c0", Pause 256, Code 16, Speed 2,
    // Strs 18, expanded), the events (three stop events numbered 0..2, or the additional event 0), each
    // with one board element per board slot of the profile that has a board, in slot order.
    void Reset();
    // Removes every element below the root (the root keeps its fields).
    void Clear();

    TStrNode* Selected() const { return selected_; }
    // Selects an element of this tree (nullptr selects the root) and fires OnSelect when it changes.
    void SetSelected(TStrNode* node);
    // Called with the newly selected element.
    std::function<void(TStrNode*)> OnSelect;
    // Called after every change that a tree operation reports (additions, deletions, moves, fields).
    std::function<void(TStrNode*)> OnChange;

    // The event at a position below the root, or nullptr.
    TStrNode* Event(int index) const { return root_->Child(index); }
    int EventCount() const { return root_->Count(); }
    // The first board element for that slot below the event at that position, or nullptr.
    TStrNode* Board(int event, int slot) const;

private:
    friend class TStrNode;
    // The notification every element of the tree gives after a change: select is the element to select.
    void NodeChanged(TStrNode* select, bool force);

    const DeviceProfile* profile_;
    std::unique_ptr<TStrNode> root_;
    TStrNode* selected_ = nullptr;
};

// Output line choices ("Вывод:") of a board of height lines (1..15): every single line, then every run of
// two adjacent lines, then of three, up to all lines. Choices are counted from 0 here.
int StrsChoiceCount(int height);
// The Strs byte of a choice, or 0 when the choice does not exist.
int StrsOfChoice(int height, int choice);
// The choice of a Strs byte, or -1 when the board offers no such choice.
int ChoiceOfStrs(int height, int strs);
// The captions of the choices (Windows-1251), in choice order.
std::vector<std::string> StrsChoiceCaptions(int height);
// Strs of all lines of a board of that height (first line 1).
int AllLinesStrs(int height);

}  // namespace tablo
