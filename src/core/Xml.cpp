/*
 * Wraps pugixml so that callers work in Windows-1251 strings while the documents stay UTF-8:
 * names, texts and values are converted on the way in and back on the way out. A TXmlNode is only
 * a pointer to a node owned by a TXmlDocument, and it is valid while that document lives. A node
 * holding null makes the readers return their default or an empty result. The Raw* calls,
 * IntOfValue and the ASCII paths of Child and TName pass UTF-8 bytes through unchanged, since
 * ASCII reads the same in both encodings.
 */
#include "core/Xml.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>

#include "platform/FileUtil.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

namespace tablo {

namespace {
std::string U8(std::string_view cp) { return Cp1251ToUtf8(cp); }
// A null pointer from pugixml reads as an empty string.
std::string Cp1251(const char* u8) { return Utf8ToCp1251(u8 ? u8 : ""); }

// An element or attribute name as pugixml wants it: UTF-8 with a terminating zero. Names are short
// ASCII words nearly always; those are copied onto the stack instead of into a new string.
class TName {
public:
    explicit TName(std::string_view name) {
        // A name of 64 bytes or more, or with any byte from 0x80 up, is converted into other_; a
        // shorter ASCII name fits the buffer with its terminating zero, e.g. 63 letters plus the
        // zero fill all 64 bytes.
        bool ascii = name.size() < sizeof(buffer_);
        for (size_t i = 0; ascii && i < name.size(); ++i) ascii = static_cast<unsigned char>(name[i]) < 0x80;
        if (ascii) {
            name.copy(buffer_, name.size());
            buffer_[name.size()] = '\0';
            text_ = buffer_;
        } else {
            other_ = U8(name);
            text_ = other_.c_str();
        }
    }
    const char* c_str() const { return text_; }

private:
    char buffer_[64];
    std::string other_;
    // Points at buffer_ or other_ of this same object, so a copy of a TName would still point at
    // the first one's storage; the code here uses each TName only where it is made.
    const char* text_ = nullptr;
};

// Collects pugixml's output in a string.
class TStringWriter : public pugi::xml_writer {
public:
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    std::string text;
};

// name and value are Windows-1251 and are converted; what is added unconverted. The exception ends
// the read at once.
[[noreturn]] void BadValue(std::string_view name, const std::string& value, const char* what) {
    throw TXmlFormatError("Неверное значение атрибута " + U8(name) + " (" + U8(value) + "): " + what);
}
}  // namespace

// node_ keeps the pugi node struct as void* so the header needs no pugixml types; a null node_
// gives an empty pugi node.
pugi::xml_node TXmlNode::Pugi() const { return pugi::xml_node(static_cast<pugi::xml_node_struct*>(node_)); }

std::string TXmlNode::Name() const { return node_ ? Cp1251(Pugi().name()) : std::string(); }

// Only element nodes count: text, comments and processing instructions between them are skipped
// here and in ChildCount, FirstChild and NextSibling.
std::vector<TXmlNode> TXmlNode::Children() const {
    std::vector<TXmlNode> out;
    if (!node_) return out;
    for (pugi::xml_node c = Pugi().first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) out.push_back(TXmlNode(c.internal_object()));
    return out;
}

size_t TXmlNode::ChildCount() const {
    size_t n = 0;
    if (!node_) return 0;
    for (pugi::xml_node c = Pugi().first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) ++n;
    return n;
}

TXmlNode TXmlNode::FirstChild() const {
    if (!node_) return {};
    for (pugi::xml_node c = Pugi().first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) return TXmlNode(c.internal_object());
    return {};
}

TXmlNode TXmlNode::NextSibling() const {
    if (!node_) return {};
    for (pugi::xml_node c = Pugi().next_sibling(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) return TXmlNode(c.internal_object());
    return {};
}

// Compares the UTF-8 name without converting it, which matches the converted name only for ASCII.
bool TXmlNode::NameIs(std::string_view asciiName) const { return node_ && asciiName == Pugi().name(); }

bool TXmlNode::NameIsNoCase(std::string_view asciiName) const {
    // The name as the document holds it: a byte outside ASCII folds to no ASCII letter or digit.
    if (!node_) return false;
    const char* name = Pugi().name();
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // Only A–Z are folded. A document name shorter than asciiName reaches its terminating zero,
    // which differs from any non-zero character, so the scan stops there; "STOP" matches "stop",
    // while "Stops" fails at the end check on 's'.
    for (const char c : asciiName)
        if (lower(*name++) != lower(c)) return false;
    return *name == '\0';
}

TXmlNode TXmlNode::ChildNoCase(std::string_view asciiName) const {
    for (TXmlNode c = FirstChild(); c; c = c.NextSibling())
        if (c.NameIsNoCase(asciiName)) return c;
    return {};
}

TXmlNode TXmlNode::Child(std::string_view name) const {
    if (!node_) return {};
    // For names under 64 bytes whose bytes all compare above zero, strncmp plus the check for the
    // terminating zero gives an exact match: "Stop" finds "Stop" but not "Stops". Other names are
    // converted once through TName before the scan.
    if (name.size() < 64 && std::all_of(name.begin(), name.end(), [](char c) { return c > 0; })) {
        // An ASCII name (nearly always) is compared as it stands.
        for (pugi::xml_node c = Pugi().first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element && std::strncmp(name.data(), c.name(), name.size()) == 0 &&
                c.name()[name.size()] == '\0')
                return TXmlNode(c.internal_object());
        return {};
    }
    const TName n(name);
    for (pugi::xml_node c = Pugi().first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && std::strcmp(n.c_str(), c.name()) == 0)
            return TXmlNode(c.internal_object());
    return {};
}

TXmlNode TXmlNode::AppendChild(std::string_view name) {
    // The name is converted to UTF-8 for pugixml, which copies it into the document.
    return TXmlNode(Pugi().append_child(U8(name).c_str()).internal_object());
}

TXmlNode TXmlNode::AppendCopy(const TXmlNode& other) {
    return TXmlNode(Pugi().append_copy(other.Pugi()).internal_object());
}

size_t TXmlNode::RemoveDeeperThan(int levels) {
    if (!node_) return 0;
    const pugi::xml_node top = Pugi();
    size_t cut = 0;
    // Post-order: an element is removed after its own deep elements, so that freeing it never has to walk
    // a deep subtree.
    pugi::xml_node cur = top.first_child();
    // depth counts levels below top, so its children are at 1.
    int depth = 1;
    // Moves cur down through first children to the deepest first descendant, so every node is
    // visited after all of its children.
    const auto descend = [&] {
        while (cur.first_child()) {
            cur = cur.first_child();
            ++depth;
        }
    };
    if (cur) descend();
    while (cur && cur != top) {
        // next and parent are taken before remove_child frees cur.
        const pugi::xml_node next = cur.next_sibling();
        pugi::xml_node parent = cur.parent();
        // Only elements are removed; a deeper text node goes with the element above it. With
        // levels 1 and top>a>b>c: c (depth 3) is removed uncounted, b (depth 2) is removed and
        // counted, a (depth 1) stays, and climbing back to top ends the loop, returning 1.
        if (depth > levels && cur.type() == pugi::node_element) {
            // Only the top of a cut subtree is at depth levels+1, so each cut subtree is counted
            // once.
            if (depth == levels + 1) ++cut;
            parent.remove_child(cur);
        }
        if (next) {
            cur = next;
            descend();
        } else {
            cur = parent;
            --depth;
        }
    }
    return cut;
}

std::string TXmlNode::Text() const { return node_ ? Cp1251(Pugi().child_value()) : std::string(); }

// Points into the document's memory, so it is usable only while the document lives.
const char* TXmlNode::RawText() const { return node_ ? Pugi().child_value() : ""; }

void TXmlNode::SetText(std::string_view text) { Pugi().text().set(U8(text).c_str()); }

std::string TXmlNode::OuterXml(std::string_view indent) const {
    if (!node_) return {};
    TStringWriter writer;
    // An empty indent gives format_raw, one line with no breaks; any other indent gives
    // format_indent.
    const unsigned flags = indent.empty() ? pugi::format_raw : pugi::format_indent;
    Pugi().print(writer, std::string(indent).c_str(), flags, pugi::encoding_utf8);
    // Trailing line breaks are removed so the result ends with the element's closing tag.
    std::string& s = writer.text;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return Utf8ToCp1251(s);
}

bool TXmlNode::HasAttribute(std::string_view name) const { return node_ && Pugi().attribute(TName(name).c_str()); }

std::optional<std::string> TXmlNode::Attribute(std::string_view name) const {
    if (!node_) return std::nullopt;
    pugi::xml_attribute a = Pugi().attribute(TName(name).c_str());
    if (!a) return std::nullopt;
    return Cp1251(a.value());
}

// A present but empty attribute gives "", not def; ReadTextEM gives def for that case.
std::string TXmlNode::ReadText(std::string_view name, std::string_view def) const {
    auto a = Attribute(name);
    return a ? std::move(*a) : std::string(def);
}

namespace {

bool IsAscii(const char* text) {
    for (; *text; ++text)
        if (static_cast<unsigned char>(*text) >= 0x80) return false;
    return true;
}

// The number of an attribute's text (UTF-8): a plain ASCII text is read as it stands, without a copy;
// the usual form, decimal digits with an optional minus, is read right here.
std::optional<long long> IntOfValue(const char* text) {
    // The fast path takes an optional minus and 1 to 18 digits that end the text: "-42" gives -42
    // with no parse call. Anything else ("+5", " 7", "-", "", 19 digits) goes to ParseInt64, with
    // a converted copy only when some byte is non-ASCII.
    const bool minus = *text == '-';
    const char* p = text + (minus ? 1 : 0);
    long long v = 0;
    int digits = 0;
    // The cap of 18 digits keeps v below 10^18, well under the long long limit, so the loop cannot
    // overflow; a 19th digit leaves p short of the end and sends the text to ParseInt64.
    for (; *p >= '0' && *p <= '9' && digits < 18; ++p, ++digits) v = v * 10 + (*p - '0');
    if (*p == '\0' && digits > 0) return minus ? -v : v;
    return IsAscii(text) ? ParseInt64(text) : ParseInt64(Cp1251(text));
}

}  // namespace

std::optional<double> TXmlNode::RealOfRaw(const char* raw) {
    if (!raw) return std::nullopt;
    return IsAscii(raw) ? ParseReal(raw) : ParseReal(Cp1251(raw));  // ASCII converts to itself
}

// Absent (nullptr) gives def; text that is not an integer raises TXmlFormatError naming the
// attribute and its value.
long long TXmlNode::IntOfRaw(std::string_view name, const char* raw, long long def) {
    if (!raw) return def;
    const auto v = IntOfValue(raw);
    if (!v) BadValue(name, Cp1251(raw), "ожидается целое число");
    return *v;
}

std::string TXmlNode::TextOfRaw(const char* raw) { return raw ? Cp1251(raw) : std::string(); }

void TXmlNode::RawAttributes(const std::string_view* names, size_t count, const char** values) const {
    // Every slot starts as nullptr, so a name with no attribute, or a null node, leaves nullptr.
    std::fill(values, values + count, nullptr);
    if (!node_) return;
    for (pugi::xml_attribute a = Pugi().first_attribute(); a; a = a.next_attribute()) {
        const std::string_view name = a.name();
        // Names are compared as raw bytes. !values[i] keeps the first attribute of a name and
        // passes a repeated one to the next unfilled slot with that name, if any. The stored
        // pointers point into the document's memory.
        for (size_t i = 0; i < count; ++i)
            if (!values[i] && names[i] == name) {
                values[i] = a.value();
                break;
            }
    }
}

long long TXmlNode::ReadInt(std::string_view name, long long def) const {
    if (!node_) return def;
    // The raw UTF-8 value goes to IntOfRaw, so a plain number is read without conversion.
    const pugi::xml_attribute a = Pugi().attribute(TName(name).c_str());
    return IntOfRaw(name, a ? a.value() : nullptr, def);
}

long long TXmlNode::ReadIntIn(std::string_view name, long long def, long long lo, long long hi) const {
    const long long v = ReadInt(name, def);
    // The default is checked too: with def 0, lo 1 and hi 10, an absent attribute raises the
    // error.
    if (v < lo || v > hi)
        BadValue(name, std::to_string(v),
                 ("ожидается число от " + std::to_string(lo) + " до " + std::to_string(hi)).c_str());
    return v;
}

bool TXmlNode::ReadBool(std::string_view name, bool def) const {
    auto a = Attribute(name);
    if (!a) return def;
    // Case and surrounding spaces do not matter ("TRUE", " false "). Any other text must be an
    // integer: a non-zero value such as "2" is true and "0" is false, while "yes" raises
    // TXmlFormatError.
    const std::string t = LowerCase(Trim(*a));
    if (t == "true") return true;
    if (t == "false") return false;
    auto v = ParseInt64(t);
    if (!v) BadValue(name, *a, "ожидается true или false");
    return *v != 0;
}

double TXmlNode::ReadReal(std::string_view name, double def) const {
    auto a = Attribute(name);
    if (!a) return def;
    auto v = ParseReal(*a);
    if (!v) BadValue(name, *a, "ожидается число");
    return *v;
}

std::string TXmlNode::ReadTextEM(std::string_view name, std::string_view def) const {
    auto a = Attribute(name);
    return a && !a->empty() ? std::move(*a) : std::string(def);
}

long long TXmlNode::ReadIntEM(std::string_view name, long long def) const {
    if (!node_) return def;
    const pugi::xml_attribute a = Pugi().attribute(TName(name).c_str());
    // An empty value gives def, where ReadInt would pass it to IntOfRaw.
    if (!a || !*a.value()) return def;
    return IntOfRaw(name, a.value(), def);
}

void TXmlNode::SetAttribute(std::string_view name, std::string_view value) {
    const std::string n = U8(name);
    // An existing attribute keeps its place and gets the new value; a new one is appended after
    // the others.
    pugi::xml_attribute a = Pugi().attribute(n.c_str());
    if (!a) a = Pugi().append_attribute(n.c_str());
    a.set_value(U8(value).c_str());
}

void TXmlNode::SetAttribute(std::string_view name, long long value) { SetAttribute(name, std::to_string(value)); }

void TXmlNode::SetBoolAttribute(std::string_view name, bool value) { SetAttribute(name, value ? "true" : "false"); }

void TXmlNode::SetRealAttribute(std::string_view name, double value) { SetAttribute(name, FormatReal(value)); }

void AppendAttributeValue(std::string& out, std::string_view cp1251) {
    // The value ends at the first NUL byte.
    const std::string_view text = cp1251.substr(0, cp1251.find('\0'));
    size_t plain = 0;  // start of the run not yet written
    for (size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        // Bytes from 0x20 up other than & < " stay in the current plain run, which is converted in
        // one call when an escaped byte or the end is reached.
        if (b >= 0x20 && b != '&' && b != '<' && b != '"') continue;
        AppendCp1251AsUtf8(out, text.substr(plain, i - plain));
        // Control bytes below 0x20 become a two-digit decimal reference: tab (9) is written as
        // "&#09;" and line feed (10) as "&#10;".
        plain = i + 1;
        if (b == '&')
            out += "&amp;";
        else if (b == '<')
            out += "&lt;";
        else if (b == '"')
            out += "&quot;";
        else
            out += {'&', '#', static_cast<char>('0' + b / 10), static_cast<char>('0' + b % 10), ';'};
    }
    AppendCp1251AsUtf8(out, text.substr(plain));
}

TXmlDocument::TXmlDocument() : doc_(std::make_unique<pugi::xml_document>()) {}
TXmlDocument::~TXmlDocument() = default;
// A moved-from document has a null doc_, so it may only be assigned to or destroyed.
TXmlDocument::TXmlDocument(TXmlDocument&&) noexcept = default;
TXmlDocument& TXmlDocument::operator=(TXmlDocument&&) noexcept = default;

TXmlDocument TXmlDocument::Create(std::string_view rootName) {
    TXmlDocument d;
    pugi::xml_node decl = d.doc_->append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    d.doc_->append_child(U8(rootName).c_str());
    return d;
}

namespace {

// parse_declaration keeps a file's <?xml ?> node in the tree, so ToUtf8 finds it and does not add
// a second one.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_declaration;

void CheckParsed(const pugi::xml_parse_result& r, std::string_view what) {
    // offset is the byte position in the parsed buffer, which is UTF-8 for every caller here.
    if (!r)
        throw TError(std::string(what) + ": документ XML составлен неверно (" + r.description() + ", позиция " +
                     std::to_string(r.offset) + ")");
}

}  // namespace

TXmlDocument TXmlDocument::ParseUtf8(std::string_view text, std::string_view what) {
    TXmlDocument d;
    // load_buffer copies the text, so text need not outlive the document; the encoding is fixed as
    // UTF-8 whatever the text's declaration says.
    CheckParsed(d.doc_->load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8), what);
    return d;
}

namespace {

// The end of the root element's start tag in head (the index after its ">"), or 0 when head ends before
// it or holds something else in front of it: the declaration, comments and a document type in front of it are passed
// over, and a ">" within a quoted attribute value does not end the tag.
size_t RootTagEnd(std::string_view head) {
    // A UTF-8 byte order mark is skipped. For `<?xml version="1.0"?>` followed by a line break and
    // `<Route name="a>b">…`, the declaration and line break are passed over and the '>' inside the
    // quoted value is skipped, giving the index just after the tag's own '>'.
    size_t i = head.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    const auto after = [&head](size_t from, std::string_view end) {
        const size_t at = head.find(end, from);
        return at == std::string_view::npos ? std::string_view::npos : at + end.size();
    };
    while (i < head.size()) {
        const char c = head[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
        } else if (head.substr(i).starts_with("<?")) {
            i = after(i + 2, "?>");
        } else if (head.substr(i).starts_with("<!--")) {
            i = after(i + 4, "-->");
        } else if (head.substr(i).starts_with("<!")) {
            // A document type; one with an internal subset ends with "]>".
            const size_t close = head.find('>', i);
            const size_t subset = head.find('[', i);
            // A '[' before the first '>' opens an internal subset, which is skipped up to "]>".
            i = subset < close ? after(subset, "]>") : after(i, ">");
        } else if (c == '<') {
            char quote = 0;
            for (size_t j = i + 1; j < head.size(); ++j) {
                if (quote) {
                    if (head[j] == quote) quote = 0;
                } else if (head[j] == '"' || head[j] == '\'') {
                    quote = head[j];
                } else if (head[j] == '>') {
                    return j + 1;
                }
            }
            return 0;
        } else {
            return 0;  // not the beginning of a document: the whole document says what is wrong
        }
        // after() returns npos when its closing mark is not within head, and that is reported as
        // 0.
        if (i == std::string_view::npos) return 0;
    }
    return 0;
}

}  // namespace

TXmlDocument TXmlDocument::ParseRootTag(std::string_view head, size_t& tagLength, std::string_view what) {
    const size_t end = RootTagEnd(head);
    tagLength = end;
    if (end == 0) return TXmlDocument();
    std::string text(head.substr(0, end));
    // The start tag becomes an empty element, e.g. `<Route id="7">` turns into `<Route id="7"/>`,
    // so the cut text is well-formed; a tag that already ends in "/>" stays as it is.
    if (!text.ends_with("/>")) text.insert(text.size() - 1, "/");
    return ParseUtf8(text, what);
}

TXmlDocument TXmlDocument::ParseCp1251(std::string_view text, std::string_view what) {
    // The whole text is converted to UTF-8 first and then parsed as ParseUtf8 parses.
    return ParseUtf8(Cp1251ToUtf8(text), what);
}

TXmlDocument TXmlDocument::LoadFile(const std::filesystem::path& path) {
    // Parsed within the file's bytes, which the document keeps, rather than in a copy of them: a large
    // file (a route) is not copied once more.
    TXmlDocument d;
    // The bytes sit in a string held by unique_ptr, so their address does not change when the
    // document is moved; the in-place parse leaves pugixml's names and values pointing into them.
    d.source_ = std::make_unique<std::string>(ReadFileBytes(path));
    if (d.doc_->load_buffer_inplace(d.source_->data(), d.source_->size(), kParseOptions, pugi::encoding_utf8)) return d;
    // A damaged file gets the message that parsing its bytes gives (an in-place parse can stop one
    // position apart); reading it again costs nothing worth saving on this path.
    return ParseUtf8(ReadFileBytes(path), "Файл " + PathForMessage(path));
}

// document_element gives the first element child, or an empty node, which becomes a null TXmlNode.
TXmlNode TXmlDocument::Root() const { return TXmlNode(doc_->document_element().internal_object()); }

TXmlNode TXmlDocument::Root(std::string_view name) const {
    TXmlNode r = Root();
    // The name is compared after conversion to Windows-1251, so a Cyrillic name can be passed as
    // it stands.
    return r && r.Name() == name ? r : TXmlNode();
}

TXmlNode TXmlDocument::SetRoot(std::string_view name) {
    // Appended after whatever the document already holds.
    return TXmlNode(doc_->append_child(U8(name).c_str()).internal_object());
}

std::string TXmlDocument::ToUtf8(std::string_view indent) const {
    TStringWriter writer;
    const unsigned flags = indent.empty() ? pugi::format_raw : pugi::format_indent;
    pugi::xml_node first = doc_->first_child();
    // This const method changes the document: a declaration is prepended when the first node is
    // not one, and it stays there for later calls.
    if (!first || first.type() != pugi::node_declaration) {
        pugi::xml_node decl = doc_->prepend_child(pugi::node_declaration);
        decl.append_attribute("version") = "1.0";
        decl.append_attribute("encoding") = "UTF-8";
    }
    doc_->save(writer, std::string(indent).c_str(), flags, pugi::encoding_utf8);
    return std::move(writer.text);
}

void TXmlDocument::SaveFile(const std::filesystem::path& path, std::string_view indent) const {
    // The whole text is built in memory before the write.
    WriteFileAtomic(path, ToUtf8(indent));
}

}  // namespace tablo
