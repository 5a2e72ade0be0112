#pragma once
// The project's XML access: documents of the system's own files and of map text, over pugixml.
// Names and texts cross this layer as Windows-1251 strings; the documents themselves are UTF-8.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Error.h"

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace tablo {

// A value of a document that a reader cannot take (a number that is not a number, an index out of
// range). Readers stop at it; what was read before stays.
class TXmlFormatError : public TError {
public:
    using TError::TError;
};

class TXmlNode {
public:
    TXmlNode() = default;
    explicit operator bool() const { return node_ != nullptr; }

    std::string Name() const;
    std::vector<TXmlNode> Children() const;  // child elements in document order
    size_t ChildCount() const;
    TXmlNode FirstChild() const;   // first child element, or none
    TXmlNode NextSibling() const;  // next element after this one in its parent, or none
    // Whether the element's name is exactly asciiName / equal to it ignoring case, for names of ASCII
    // letters and digits (readers of many elements compare names without converting them).
    bool NameIs(std::string_view asciiName) const;
    bool NameIsNoCase(std::string_view asciiName) const;
    TXmlNode Child(std::string_view name) const;             // first child element with that name, or none
    TXmlNode ChildNoCase(std::string_view asciiName) const;  // the same, the name compared as NameIsNoCase
    TXmlNode AppendChild(std::string_view name);
    // Appends a deep copy of another node (of any document).
    TXmlNode AppendCopy(const TXmlNode& other);
    // Removes the elements that lie more than `levels` levels below this one (a child lies one level
    // below) with everything in them. Returns how many elements were cut off, each counted at the top of
    // what was cut. Works without recursion, so a hostile nesting of any depth is safe.
    size_t RemoveDeeperThan(int levels);

    std::string Text() const;  // text content
    // The text content as the document holds it (UTF-8, never nullptr); for an ASCII text it is what
    // Text() gives.
    const char* RawText() const;
    void SetText(std::string_view text);
    // The element serialised as XML text (no declaration); indent "" gives one line.
    std::string OuterXml(std::string_view indent = "") const;

    bool HasAttribute(std::string_view name) const;
    std::optional<std::string> Attribute(std::string_view name) const;
    // For readers of many elements: the texts of several attributes in one pass over the element, as
    // the document holds them (UTF-8). values[i] receives the text of the first attribute called
    // names[i] (ASCII), or nullptr. TextOfRaw and IntOfRaw read such a text as ReadText and ReadInt do.
    void RawAttributes(const std::string_view* names, size_t count, const char** values) const;
    static std::string TextOfRaw(const char* raw);
    static long long IntOfRaw(std::string_view name, const char* raw, long long def);
    // The number of such a text as ParseReal reads the text TextOfRaw gives; none for nullptr.
    static std::optional<double> RealOfRaw(const char* raw);

    // Readers with a default (the document's conventions): absent gives the default.
    std::string ReadText(std::string_view name, std::string_view def = {}) const;
    long long ReadInt(std::string_view name, long long def) const;
    bool ReadBool(std::string_view name, bool def) const;
    double ReadReal(std::string_view name, double def) const;
    // Empty or absent gives the default.
    std::string ReadTextEM(std::string_view name, std::string_view def) const;
    long long ReadIntEM(std::string_view name, long long def) const;
    // ReadInt with a range; a value outside it is a format error naming the attribute.
    long long ReadIntIn(std::string_view name, long long def, long long lo, long long hi) const;

    void SetAttribute(std::string_view name, std::string_view value);
    void SetAttribute(std::string_view name, long long value);
    void SetAttribute(std::string_view name, const char* value) { SetAttribute(name, std::string_view(value)); }
    void SetAttribute(std::string_view name, int value) { SetAttribute(name, static_cast<long long>(value)); }
    void SetAttribute(std::string_view name, bool value) = delete;
    void SetBoolAttribute(std::string_view name, bool value);  // "true" / "false"
    void SetRealAttribute(std::string_view name, double value);

private:
    friend class TXmlDocument;
    explicit TXmlNode(void* node) : node_(node) {}
    pugi::xml_node Pugi() const;
    void* node_ = nullptr;  // pugi::xml_node_struct
};

// Appends a Windows-1251 text as the value of an attribute in a UTF-8 document, exactly as a document's
// ToUtf8 writes it: converted, with &amp; &lt; &quot; and &#NN; for control characters, and ending at
// a NUL byte. For writers of large documents that write their text directly.
void AppendAttributeValue(std::string& out, std::string_view cp1251);

class TXmlDocument {
public:
    TXmlDocument();
    ~TXmlDocument();
    TXmlDocument(TXmlDocument&&) noexcept;
    TXmlDocument& operator=(TXmlDocument&&) noexcept;

    // A new document with the declaration version "1.0", encoding "UTF-8", and a root element.
    static TXmlDocument Create(std::string_view rootName);
    // Parses a file; a file that cannot be read or is not well-formed raises TError naming the file.
    static TXmlDocument LoadFile(const std::filesystem::path& path);
    static TXmlDocument ParseUtf8(std::string_view text, std::string_view what = "текст");
    // Parses the start tag of the root element (its name and attributes) at the beginning of a UTF-8
    // document, head, into a document of that element alone, so that a large file is known by its
    // first bytes. The length of the start tag (with what stands before it) is put into tagLength; it
    // is 0, and the document empty, when head ends before the tag does or does not begin like a
    // document: the whole document must then be parsed. A start tag that is not well-formed raises
    // TError as ParseUtf8 does.
    static TXmlDocument ParseRootTag(std::string_view head, size_t& tagLength, std::string_view what = "текст");
    // Parses a Windows-1251 text held in memory (an embedded board script, clipboard text).
    static TXmlDocument ParseCp1251(std::string_view text, std::string_view what = "текст");

    TXmlNode Root() const;                       // document element, or none
    TXmlNode Root(std::string_view name) const;  // document element when it has that name, or none
    // Appends a root element (for documents built from pieces).
    TXmlNode SetRoot(std::string_view name);

    // UTF-8 text with the declaration; indent "\t" for one tab per level.
    std::string ToUtf8(std::string_view indent = "\t") const;
    // Saves through a temporary file; raises TError naming the file on failure.
    void SaveFile(const std::filesystem::path& path, std::string_view indent = "\t") const;

private:
    std::unique_ptr<pugi::xml_document> doc_;
    std::unique_ptr<std::string> source_;  // the text a document loaded from a file is parsed in
};

}  // namespace tablo
