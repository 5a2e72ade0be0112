/*
 * Implements the script element tree: cached container commands and effect names, navigation,
 * builders that re-parent children without notifying, editing operations that notify the tree, and
 * the clipboard form with its strict reader. Each parent owns its children through unique_ptr, and
 * only the root holds the tree pointer, so every lookup of the tree walks up to the root. Before a
 * subtree leaves its parent, DropSelectionBelow moves the tree's selection out of it so the
 * selection never points into freed elements. Editing operations change the tree first and then
 * call Notify with the element to select.
 */
#include "scripts/StrNode.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "fonts/ProgramCodes.h"
#include "platform/Text.h"
#include "scripts/StrTree.h"

namespace tablo {

// The static local is built once, on the first call, and returned by reference, so the kind tests
// in TStrNode compare against it without rebuilding it.
const std::string& StopCommand() {
    static const std::string s = Cp("Название остановки");
    return s;
}
const std::string& EventCommand() {
    static const std::string s = Cp("Событие:");
    return s;
}
const std::string& BoardCommand() {
    static const std::string s = Cp("Табло:");
    return s;
}
const std::string& BlockCommand() {
    static const std::string s = Cp("Программный блок:");
    return s;
}

// The names are built once, in kEffects order. Dropping the last character strips the ":" that
// EffectCommand appends, so "Name:" matches "Name"; an empty command stays empty.
int EffectCodeOfCommand(std::string_view command) {
    static const auto names = [] {
        std::array<std::string, std::size(kEffects)> cp;
        for (size_t i = 0; i < cp.size(); ++i) cp[i] = Cp(kEffects[i].nameUtf8);
        return cp;
    }();
    if (!command.empty()) command.remove_suffix(1);
    for (size_t i = 0; i < names.size(); ++i)
        if (command == names[i]) return kEffects[i].code;
    return kEffects[0].code;
}

// EffectIndexOf gives a negative index for an unknown code, and that falls back to entry 0. The
// result round-trips through EffectCodeOfCommand.
std::string EffectCommand(int code) {
    const int i = EffectIndexOf(code);
    return Cp(kEffects[static_cast<size_t>(i < 0 ? 0 : i)].nameUtf8) + ":";
}

TStrNode::TStrNode(int type, std::string command, std::string text)
    : Type(type), Command(std::move(command)), Text(std::move(text)) {}

TStrNode::~TStrNode() = default;

TStrNode* TStrNode::Child(int index) const {
    return index >= 0 && index < Count() ? children_[static_cast<size_t>(index)].get() : nullptr;
}

// Linear search among the siblings, so it costs one pass over the parent's children.
int TStrNode::Index() const {
    if (!parent_) return -1;
    const auto& siblings = parent_->children_;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return -1;
}

// Walks up from node, so this is true when this element is node or any ancestor of it; a null node
// gives false.
bool TStrNode::Contains(const TStrNode* node) const {
    for (; node; node = node->parent_)
        if (node == this) return true;
    return false;
}

// Recursive, so the recursion is as deep as the subtree.
int TStrNode::Depth() const {
    int deepest = 0;
    for (const auto& c : children_) deepest = std::max(deepest, c->Depth());
    return deepest + 1;
}

// Only a root's tree_ is set, so every element reaches its tree through its root.
TStrTree* TStrNode::Tree() const {
    const TStrNode* n = this;
    while (n->parent_) n = n->parent_;
    return n->tree_;
}

TStrNode* TStrNode::OwnerBoard() const {
    for (const TStrNode* n = this; n; n = n->parent_)
        if (n->IsBoard()) return const_cast<TStrNode*>(n);
    return nullptr;
}

// Looks only at direct children and returns the first match, so a later duplicate slot is never
// found.
TStrNode* TStrNode::BoardChild(int slot) const {
    for (const auto& c : children_)
        if (c->IsBoard() && c->Code == slot) return c.get();
    return nullptr;
}

TStrNode* TStrNode::Append(std::unique_ptr<TStrNode> child) { return Insert(Count(), std::move(child)); }

// Out-of-range indexes are clamped: with 3 children, index 10 inserts at 3 and -1 at 0. Clearing
// tree_ keeps a former root from still naming its tree. The raw pointer is taken before the
// unique_ptr is moved away.
TStrNode* TStrNode::Insert(int index, std::unique_ptr<TStrNode> child) {
    index = std::clamp(index, 0, Count());
    child->parent_ = this;
    child->tree_ = nullptr;
    TStrNode* raw = child.get();
    children_.insert(children_.begin() + index, std::move(child));
    return raw;
}

// Out-of-range indexes return nullptr and change nothing. The selection leaves the subtree before
// it is detached, and the caller gets ownership.
std::unique_ptr<TStrNode> TStrNode::Take(int index) {
    if (index < 0 || index >= Count()) return nullptr;
    DropSelectionBelow(children_[static_cast<size_t>(index)].get());
    std::unique_ptr<TStrNode> child = std::move(children_[static_cast<size_t>(index)]);
    children_.erase(children_.begin() + index);
    child->parent_ = nullptr;
    return child;
}

// SelectedChild goes back to 0 because no child is left.
void TStrNode::ClearChildren() {
    for (const auto& c : children_) DropSelectionBelow(c.get());
    children_.clear();
    SelectedChild = 0;
}

// Uses the friend access to selected_. If the selected element is removed or lies below it, this
// element becomes the selection. A detached subtree has no tree, so nothing happens.
void TStrNode::DropSelectionBelow(const TStrNode* removed) {
    TStrTree* tree = Tree();
    if (tree && removed->Contains(tree->selected_)) tree->selected_ = this;
}

// Recursive. parent_ and tree_ are not copied: Append sets each child's parent, and the copy's
// root stays detached.
std::unique_ptr<TStrNode> TStrNode::Clone() const {
    auto copy = std::make_unique<TStrNode>(Type, Command, Text);
    copy->Code = Code;
    copy->Speed = Speed;
    copy->Pause = Pause;
    copy->Strs = Strs;
    copy->Expanded = Expanded;
    copy->SelectedChild = SelectedChild;
    copy->AvailableWidth = AvailableWidth;
    for (const auto& c : children_) copy->Append(c->Clone());
    return copy;
}

// Elements of a detached subtree notify nobody.
void TStrNode::Notify(TStrNode* select, bool force) {
    if (TStrTree* tree = Tree()) tree->NodeChanged(select, force);
}

// Refusing an event below a non-root happens before any change. On a text at index 2, the new
// element goes to index 3 of the text's parent. The new element is always a container
// (kNodeBlock), whatever the command.
TStrNode* TStrNode::AddElement(std::string_view command, std::string_view text) {
    if (command == EventCommand() && !IsRoot()) return nullptr;
    TStrNode* parent = this;
    int index = Count();
    if (IsText() && parent_) {
        parent = parent_;
        index = Index() + 1;
    }
    TStrNode* added =
        parent->Insert(index, std::make_unique<TStrNode>(kNodeBlock, std::string(command), std::string(text)));
    parent->Expanded = true;
    added->Notify(added);
    return added;
}

// The root cannot be taken from a parent, so it is emptied in place instead.
TStrNode* TStrNode::Delete() {
    if (!parent_) {
        ClearChildren();
        Text = "----";
        Notify(this, true);
        return this;
    }
    TStrNode* parent = parent_;
    const int index = Index();
    // Keeps this element alive until the function returns.
    std::unique_ptr<TStrNode> self = parent->Take(index);
    TStrNode* select = parent;
    if (parent->Count() > 0) {
        // Example: removing index 2 of 3 children leaves 2, so min(2, 1) selects the new last
        // child.
        parent->SelectedChild = std::min(index, parent->Count() - 1);
        select = parent->Child(parent->SelectedChild);
    } else {
        parent->SelectedChild = 0;
    }
    // The notification runs while self still owns this element; it is freed at return, so callers
    // must not touch this afterwards.
    parent->Notify(select, true);
    return select;
}

void TStrNode::Clear() {
    ClearChildren();
    Notify(this, true);
}

// Comparing the topmost ancestors keeps a move from joining two different trees.
bool TStrNode::CanMove(const TStrNode& target, const TStrNode& element) {
    if (&target == &element || !element.parent_ || element.Contains(&target)) return false;
    // Both must belong to one tree (or one detached subtree).
    const TStrNode* a = &target;
    while (a->parent_) a = a->parent_;
    const TStrNode* b = &element;
    while (b->parent_) b = b->parent_;
    return a == b;
}

// Take runs first, so index must already refer to the list without the element; the callers adjust
// it.
void TStrNode::Relocate(TStrNode& element, TStrNode& parent, int index) {
    TStrNode* old = element.parent_;
    std::unique_ptr<TStrNode> moved = old->Take(element.Index());
    parent.Insert(index, std::move(moved));
}

bool TStrNode::MoveBeside(TStrNode& target, TStrNode& element, bool after) {
    if (!CanMove(target, element) || target.IsRoot()) return false;
    TStrNode& parent = *target.parent_;
    if (parent.IsRoot() && element.IsText()) return false;
    if (element.IsEvent() && !parent.IsRoot()) return false;
    int index = target.Index() + (after ? 1 : 0);
    // Example: the element at 1 and the target at 3 with after gives 4. Removing the element
    // shifts the target to 2, so 3 lands right after it.
    if (element.parent_ == &parent && element.Index() < index) --index;
    Relocate(element, parent, index);
    element.Notify(&element);
    return true;
}

bool TStrNode::MoveBefore(TStrNode& target, TStrNode& element) { return MoveBeside(target, element, false); }

bool TStrNode::MoveAfter(TStrNode& target, TStrNode& element) {
    // The root has no siblings, so "after the root" means appending inside it.
    return target.IsRoot() ? MoveInto(target, element) : MoveBeside(target, element, true);
}

bool TStrNode::MoveInto(TStrNode& target, TStrNode& element) {
    if (!CanMove(target, element) || target.IsText()) return false;
    if (target.IsRoot() && element.IsText()) return false;
    if (element.IsEvent() && !target.IsRoot()) return false;
    int index = target.Count();
    // An element that is already a child leaves one slot fewer: with 4 children, index 3 is the
    // end after it is taken.
    if (element.parent_ == &target) --index;
    Relocate(element, target, index);
    target.Expanded = true;
    element.Notify(&element);
    return true;
}

void TStrNode::ToggleExpanded() {
    Expanded = !Expanded;
    Notify(this);
}

void TStrNode::Changed() { Notify(this); }

namespace {

// Control bytes that delimit quoted fields and the start and end of a child list in the clipboard
// form.
constexpr char kBel = 0x07;
constexpr char kDc1 = 0x11;
constexpr char kDle = 0x10;

// Command and Text sit between BEL bytes, so they may contain commas; the reader ends each of them
// at the next BEL. The children follow recursively between DC1 and DLE.
void SerializeTo(const TStrNode& n, std::string& out) {
    out += "Type: " + std::to_string(n.Type) + ", CMD: ";
    out += kBel;
    out += n.Command;
    out += kBel;
    out += " - " + std::to_string(n.Code) + ", Strs: " + std::to_string(n.Strs) +
           ", Speed: " + std::to_string(n.Speed) + ", Pause: " + std::to_string(n.Pause) + ", Text: ";
    out += kBel;
    out += n.Text;
    out += kBel;
    out += ' ';
    out += kDc1;
    for (int i = 0; i < n.Count(); ++i) SerializeTo(*n.Child(i), out);
    out += kDle;
}

// Reads serialised elements field by field; any deviation is a malformed text.
class TNodeReader {
public:
    explicit TNodeReader(std::string_view data) : data_(data) {}

    // The top element counts as level 1. Leftover bytes after it fail the whole read, and only the
    // first error is reported.
    std::unique_ptr<TStrNode> ReadAll(std::string* problem) {
        std::unique_ptr<TStrNode> top = Read(1);
        if (top && pos_ != data_.size()) Fail("после элемента остались лишние данные");
        if (!error_.empty()) {
            if (problem) *problem = error_;
            return nullptr;
        }
        return top;
    }

private:
    bool Literal(std::string_view lit) {
        if (data_.substr(pos_, lit.size()) != lit) return Fail("неверная структура элемента");
        pos_ += lit.size();
        return true;
    }
    // Returning false lets a failure end the && chain in Read, and keeping only the first reason
    // reports the earliest fault.
    bool Fail(const std::string& why) {
        if (error_.empty()) error_ = why;
        return false;
    }
    // Text up to (not including) the next stop byte, which is consumed.
    bool Until(char stop, std::string& out) {
        const size_t end = data_.find(stop, pos_);
        if (end == std::string_view::npos) return Fail("элемент оборван");
        out.assign(data_.substr(pos_, end - pos_));
        pos_ = end + 1;
        return true;
    }
    // The stop byte is consumed, so the "," after a number is eaten here and the next literal
    // starts with a space. from_chars must use the whole trimmed text: " 12" gives 12, but "12a"
    // or "" fails.
    bool Number(char stop, int lo, int hi, int& out) {
        std::string text;
        if (!Until(stop, text)) return false;
        const std::string t = Trim(text);
        int v = 0;
        const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
        if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) return Fail("число записано неверно");
        if (v < lo || v > hi) return Fail("число вне допустимых пределов");
        out = v;
        return true;
    }

    std::unique_ptr<TStrNode> Read(int level) {
        // Capping the depth bounds the recursion for hostile or corrupt clipboard data.
        if (level > kMaxPasteDepth) {
            Fail("слишком глубокая вложенность");
            return nullptr;
        }
        auto n = std::make_unique<TStrNode>();
        std::string bel(1, kBel);
        if (!Literal("Type: ") || !Number(',', 0, 2, n->Type) || !Literal(" CMD: " + bel) || !Until(kBel, n->Command) ||
            !Literal(" - ") || !Number(',', 0, 255, n->Code) || !Literal(" Strs: ") || !Number(',', 0, 255, n->Strs) ||
            !Literal(" Speed: ") || !Number(',', 0, 255, n->Speed) || !Literal(" Pause: ") ||
            !Number(',', 0, 65535, n->Pause) || !Literal(" Text: " + bel) || !Until(kBel, n->Text) ||
            !Literal(std::string{' ', kDc1}))
            return nullptr;
        // Children are read until a DLE. Reaching the end of the data first means the element is
        // cut off.
        while (true) {
            if (pos_ >= data_.size()) {
                Fail("элемент оборван");
                return nullptr;
            }
            if (data_[pos_] == kDle) {
                ++pos_;
                break;
            }
            std::unique_ptr<TStrNode> child = Read(level + 1);
            if (!child) return nullptr;
            if (n->IsText()) {
                Fail("у текста не бывает вложенных элементов");
                return nullptr;
            }
            // Events belong below a stop root only, and a stop root is never below anything.
            if (child->IsStopElement() || (child->IsEvent() && !(level == 1 && n->IsStopElement()))) {
                Fail("событие или остановка внутри элемента");
                return nullptr;
            }
            n->Append(std::move(child));
        }
        return n;
    }

    std::string_view data_;
    size_t pos_ = 0;
    std::string error_;
};

}  // namespace

std::string TStrNode::Serialize() const {
    std::string out;
    SerializeTo(*this, out);
    return out;
}

// A fresh reader per call, so no position or error carries over between parses.
std::unique_ptr<TStrNode> ParseSerializedNode(std::string_view data, std::string* problem) {
    return TNodeReader(data).ReadAll(problem);
}

// Parsing and every refusal check finish before anything changes, so Refused and Invalid leave the
// tree as it was.
TPasteResult TStrNode::Paste(std::string_view data) {
    std::unique_ptr<TStrNode> pasted = ParseSerializedNode(data);
    if (!pasted) return TPasteResult::Invalid;
    const bool rootOrEvent = IsRoot() || IsEvent();
    if (pasted->IsEvent() || pasted->IsStopElement()) return TPasteResult::Refused;
    if ((pasted->IsText() || pasted->IsBoard() || pasted->IsProgramBlock()) && rootOrEvent)
        return TPasteResult::Refused;

    // Where new elements go: right after a text in its parent, else at the end of this element.
    TStrNode* receiver = this;
    int index = Count();
    if (IsText() && parent_) {
        receiver = parent_;
        index = Index() + 1;
    }
    TStrNode* select = nullptr;
    if (pasted->IsBoard()) {
        // The board's children join the target; the target keeps its own fields.
        while (pasted->Count() > 0) {
            // Taking from index 0 while index grows keeps the board's children in their order.
            TStrNode* child = receiver->Insert(index++, pasted->Take(0));
            if (!select) select = child;
        }
        if (!select) select = this;
    } else {
        select = receiver->Insert(index, std::move(pasted));
    }
    receiver->Expanded = true;
    // Notify runs on this element, which is still in the tree, while select may be newly inserted.
    Notify(select);
    return TPasteResult::Pasted;
}

// Command comes from EffectCommand, so an unknown effect gets the first effect's name while Code
// keeps the value given.
TStrNode* AddText(TStrNode& parent, std::string_view text, int pause, int effect, int strs) {
    auto n = std::make_unique<TStrNode>(kNodeText, EffectCommand(effect), std::string(text));
    n->Pause = pause;
    n->Code = effect;
    n->Strs = strs;
    n->Speed = kSpeedNormal;
    return parent.Append(std::move(n));
}

}  // namespace tablo
