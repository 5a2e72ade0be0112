#pragma once
// One element of a board script tree: the stop root, an event, a board, a program block or a text.
//
// The root stands for the stop; its children are the events; below each event one element per board;
// below a board the program blocks and texts that the board plays in order. Containers (`Type` 0) own
// their children. Every operation that changes the tree tells the tree (TStrTree) which element to
// select afterwards. All texts are Windows-1251.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/ProgramCodes.h"

namespace tablo {

class TStrTree;

// The commands that name the container kinds (Windows-1251).
const std::string& StopCommand();   // "Название остановки"
const std::string& EventCommand();  // "Событие:"
const std::string& BoardCommand();  // "Табло:"
const std::string& BlockCommand();  // "Программный блок:"

constexpr int kNodeBlock = 0;   // a container
constexpr int kNodeText = 1;    // a text played with an effect
constexpr int kNodeEffect = 2;  // an effect-only element (read from old files, never produced)

// Pause word of a board element and of a text that stays on the board: 255 whole seconds.
constexpr int kPauseStays = 65280;
// The deepest subtree a pasted element may bring (the top element counts as level 1).
constexpr int kMaxPasteDepth = 64;

// The effect code a text's Command names: the Command without its last character compared with the
// effect names in list order; the first effect ("Бегущая строка", 5) when none is equal.
int EffectCodeOfCommand(std::string_view command);
// The Command of a text with that effect: the effect's name followed by ":" (the first effect's for an
// unknown code).
std::string EffectCommand(int code);

enum class TPasteResult {
    Pasted,   // the tree changed
    Refused,  // the element does not go there; nothing changed
    Invalid,  // the data is not a serialised element; nothing changed
};

class TStrNode {
public:
    TStrNode() = default;
    TStrNode(int type, std::string command, std::string text);
    ~TStrNode();
    TStrNode(const TStrNode&) = delete;
    TStrNode& operator=(const TStrNode&) = delete;

    int Type = kNodeBlock;
    std::string Command;
    std::string Text;
    int Code = 0;   // board: slot 0..7; text: effect code; other blocks: 16 after loading
    int Speed = 0;  // text: speed index kSpeedVerySlow..kSpeedVeryFast; containers: kSpeedNormal
    // Text: pause after it (high byte seconds, low byte hundredths); event: the event number;
    // program block: repeat count in the high byte; board: kPauseStays.
    int Pause = 0;
    int Strs = 0;  // line placement: high nibble first line (1-based), low nibble number of lines
    bool Expanded = false;
    int SelectedChild = 0;
    int AvailableWidth = 0;  // pixels the element's text may use; kept by the script editor

    // Kinds. A container's kind is its Command; the root is the element without a parent.
    bool IsRoot() const { return parent_ == nullptr; }
    bool IsContainer() const { return Type == kNodeBlock; }
    bool IsText() const { return Type != kNodeBlock; }  // a text or an effect-only element
    bool IsEvent() const { return IsContainer() && Command == EventCommand(); }
    bool IsBoard() const { return IsContainer() && Command == BoardCommand(); }
    bool IsProgramBlock() const { return IsContainer() && Command == BlockCommand(); }
    bool IsStopElement() const { return IsContainer() && Command == StopCommand(); }

    TStrNode* Parent() const { return parent_; }
    int Count() const { return static_cast<int>(children_.size()); }
    // The child at index, or nullptr outside the children.
    TStrNode* Child(int index) const;
    // Position among the parent's children; -1 for the root.
    int Index() const;
    // Whether this element is node or one of node's ancestors.
    bool Contains(const TStrNode* node) const;
    // Levels of the subtree: 1 for an element without children.
    int Depth() const;
    // The tree this element belongs to (through its root), or nullptr for a detached subtree.
    TStrTree* Tree() const;
    // The nearest board element at or above this element, or nullptr.
    TStrNode* OwnerBoard() const;
    // The first child that is a board element for that slot, or nullptr.
    TStrNode* BoardChild(int slot) const;

    // Builders for readers and generation: they change the tree without notifying it (a selection inside
    // a removed subtree moves silently to this element).
    TStrNode* Append(std::unique_ptr<TStrNode> child);
    TStrNode* Insert(int index, std::unique_ptr<TStrNode> child);
    std::unique_ptr<TStrNode> Take(int index);
    void ClearChildren();
    // A deep copy of the element and its subtree, detached.
    std::unique_ptr<TStrNode> Clone() const;

    // Editing operations. Each tells the tree which element to select afterwards.

    // Appends a new element (fields zero but Command and Text) as the last child; on a text the new
    // element goes right after the text in the text's parent. An event goes below the root only
    // (nullptr otherwise). The receiving container is expanded.
    TStrNode* AddElement(std::string_view command, std::string_view text);
    // Removes this element with its subtree and returns the element to select: the child now at the
    // removed index, the new last child, or the parent when no child is left. The root is not removed:
    // its children are, its Text becomes "----", and the root is returned. For any other element `this`
    // is freed when the call returns.
    TStrNode* Delete();
    // Removes every child (the element itself stays).
    void Clear();
    // Moves element with its subtree before or after target, or to the end of target's children.
    // Refused (false, nothing changes) when element is the target or one of its ancestors, when it would
    // put a text below the root or an event anywhere but below the root, or when a text would receive
    // children. MoveBefore the root is refused; MoveAfter the root moves into it.
    static bool MoveBefore(TStrNode& target, TStrNode& element);
    static bool MoveAfter(TStrNode& target, TStrNode& element);
    static bool MoveInto(TStrNode& target, TStrNode& element);
    void ToggleExpanded();
    // Tells the tree that fields of this element were changed by the caller.
    void Changed();

    // The "CF_STR_NODE" form of the element with its subtree:
    //   "Type: " T ", CMD: " BEL Command BEL " - " Code ", Strs: " Strs ", Speed: " Speed ", Pause: "
    //   Pause ", Text: " BEL Text BEL " " DC1 {children} DLE
    // with BEL 0x07, DC1 0x11, DLE 0x10 and decimal numbers.
    std::string Serialize() const;
    // Pastes a serialised element onto this element (the target). The data is read and checked in full
    // before anything changes.
    //  - a text or effect element: refused on an event or the root; else a new element;
    //  - an event or a stop root: refused;
    //  - a board: refused on an event or the root; on a text its children go right after the text, in
    //    the text's parent; on any other element its children are appended (the target keeps its fields);
    //  - a program block: refused on an event or the root; else a new element;
    //  - a block with any other Command: a new element.
    // A new element goes right after the target when the target is a text, else it is appended to the
    // target's children. The receiving container is expanded.
    TPasteResult Paste(std::string_view data);

private:
    friend class TStrTree;
    void Notify(TStrNode* select, bool force = false);
    // Keeps the tree's selection valid when a child subtree leaves this element.
    void DropSelectionBelow(const TStrNode* removed);
    static bool CanMove(const TStrNode& target, const TStrNode& element);
    static bool MoveBeside(TStrNode& target, TStrNode& element, bool after);
    static void Relocate(TStrNode& element, TStrNode& parent, int index);

    TStrNode* parent_ = nullptr;
    TStrTree* tree_ = nullptr;  // set on the root of a tree only
    std::vector<std::unique_ptr<TStrNode>> children_;
};

// Reads a serialised element ("CF_STR_NODE") into a detached subtree. The whole text must be one
// element; types must be 0..2, numbers decimal and in range (Strs 0..255, Pause 0..65535, Code and
// Speed 0..255), a text or effect element has no children, no stop root lies below the top, an event
// lies only directly below a stop root at the top, and the subtree is at most kMaxPasteDepth levels
// deep. Returns nullptr when any check fails; problem then receives the reason (UTF-8).
std::unique_ptr<TStrNode> ParseSerializedNode(std::string_view data, std::string* problem = nullptr);

// Appends the text element that script generation produces: that Text, Pause, effect Code, Strs,
// Speed 2 ("Нормально") and the effect's Command. Does not notify.
TStrNode* AddText(TStrNode& parent, std::string_view text, int pause, int effect, int strs);

}  // namespace tablo
