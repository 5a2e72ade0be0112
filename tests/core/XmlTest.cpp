/*
 * Tests the XML wrapper on both sides of the file. Node readers tell an absent attribute from an
 * empty one, read numbers in several forms and throw TXmlFormatError on bad text. Texts are
 * Windows-1251 in memory and UTF-8 in the file, and OuterXml and ParseRootTag give pieces that
 * parse back. LoadFile must fail or succeed exactly as parsing the file's bytes from memory does,
 * with the file named in its messages. AppendAttributeValue and the raw number shortcuts must
 * agree byte for byte with what the document writes and what the general readers read.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/Xml.h"
#include "platform/FileUtil.h"
#include "platform/Paths.h"
#include "platform/Text.h"

using namespace tablo;

TEST(Xml, AttributeReadersTellAbsentFromEmpty) {
    TXmlDocument doc = TXmlDocument::ParseUtf8(R"(<r a="" n="12" h="$10" b="TRUE" z="0" x="1.5" bad="12a" neg="-3"/>)");
    TXmlNode r = doc.Root("r");
    ASSERT_TRUE(r);
    // A present but empty attribute reads as empty text; only ReadTextEM treats empty like absent
    // and gives the default.
    EXPECT_EQ(r.ReadText("a", "d"), "");
    EXPECT_EQ(r.ReadTextEM("a", "d"), "d");
    EXPECT_EQ(r.ReadText("missing", "d"), "d");
    EXPECT_EQ(r.ReadInt("n", 0), 12);
    // A leading '$' marks hexadecimal, so "$10" reads as 16.
    EXPECT_EQ(r.ReadInt("h", 0), 16);
    EXPECT_EQ(r.ReadIntEM("a", 7), 7);
    // The default covers only an absent attribute: an empty value given to ReadInt is a format
    // error, unlike ReadIntEM above.
    EXPECT_THROW(r.ReadInt("a", 7), TXmlFormatError);
    EXPECT_THROW(r.ReadInt("bad", 0), TXmlFormatError);
    // Upper-case "TRUE" is accepted as true, and "0" reads as false.
    EXPECT_TRUE(r.ReadBool("b", false));
    EXPECT_FALSE(r.ReadBool("z", true));
    EXPECT_THROW(r.ReadBool("bad", true), TXmlFormatError);
    EXPECT_DOUBLE_EQ(r.ReadReal("x", 0), 1.5);
    // "-3" is refused with a format error rather than clamped into the allowed range.
    EXPECT_THROW(r.ReadIntIn("neg", 0, 0, 7), TXmlFormatError);
    // Asking for the root by a name it does not have gives a node that tests false.
    EXPECT_FALSE(doc.Root("other"));
}

TEST(Xml, TextsAreWindows1251InsideAndUtf8InTheFile) {
    TXmlDocument doc = TXmlDocument::Create("Root");
    TXmlNode el = doc.Root().AppendChild("Stop");
    // Cp gives the Windows-1251 text the node API works in. ToUtf8 writes UTF-8, so the UTF-8
    // literal must appear verbatim in the output.
    el.SetAttribute("Name", Cp("Площадь № 5, 20°"));
    // The markup characters here must be escaped on write and restored on parse, as the last check
    // confirms.
    el.SetText(Cp("<Вокзал & «Центр»>"));
    const std::string text = doc.ToUtf8();
    // rfind with position 0 is a starts-with test: the UTF-8 declaration must open the text.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
    EXPECT_NE(text.find("Площадь № 5, 20°"), std::string::npos);
    // Each child element is written on its own line, indented with a tab.
    EXPECT_NE(text.find("\n\t<Stop"), std::string::npos);
    TXmlDocument back = TXmlDocument::ParseUtf8(text);
    EXPECT_EQ(back.Root().Child("Stop").ReadText("Name"), Cp("Площадь № 5, 20°"));
    EXPECT_EQ(back.Root().Child("Stop").Text(), Cp("<Вокзал & «Центр»>"));
}

TEST(Xml, OuterXmlParsesBack) {
    TXmlDocument doc =
        TXmlDocument::ParseUtf8("<a><TabloScripts v=\"1\"><Script><E n=\"Ж\"/></Script></TabloScripts></a>");
    // OuterXml gives Windows-1251 text, which is why the piece is compared with Cp and parsed back
    // with ParseCp1251.
    const std::string piece = doc.Root().FirstChild().OuterXml();
    EXPECT_EQ(piece, Cp("<TabloScripts v=\"1\"><Script><E n=\"Ж\"/></Script></TabloScripts>"));
    TXmlDocument again = TXmlDocument::ParseCp1251(piece);
    EXPECT_EQ(again.Root("TabloScripts").Child("Script").FirstChild().ReadText("n"), Cp("Ж"));
}

TEST(Xml, DamagedFilesNameTheFile) {
    test::TempDir dir;
    const auto path = dir / "Setup.cfg";
    // The bad contents are an unclosed tag, binary bytes (the length 3 keeps the NUL), an empty
    // file and a mismatched end tag. Every one must throw a TError whose message contains the
    // path.
    for (const std::string& bad :
         {std::string("<Setup><OutDir"), std::string("\x00\x01\x02", 3), std::string(""), std::string("<a></b>")}) {
        test::WriteFile(path, bad);
        try {
            TXmlDocument::LoadFile(path);
            ADD_FAILURE() << "loaded: " << bad;
        } catch (const TError& e) {
            EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
        }
    }
    // A file that does not exist also fails with a TError.
    EXPECT_THROW(TXmlDocument::LoadFile(dir / "missing.xml"), TError);
}

// LoadFile has pugixml read the file itself; what it gives (documents and messages) is what parsing the
// file's bytes gives.
TEST(Xml, LoadFileGivesWhatParsingTheBytesGives) {
    test::TempDir dir;
    const auto path = dir / "a.xml";
    // The texts run from a BOM, declaration and CRLF to broken or empty input. Whether each parses
    // or fails, LoadFile must give the same output or message.
    for (const std::string& text :
         {std::string("\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<a x=\"&amp;\xD0\x96\">t<b/><!-- c --></a>"),
          std::string("<a>\n\t<b v='1'/>\n</a>"), std::string("<Setup><OutDir"), std::string("<a></b>"),
          std::string("\x00\x01", 2), std::string()}) {
        test::WriteFile(path, text);
        std::string parsed, loaded;
        try {
            // The second argument is the label put into parse messages. "Файл " plus the path must
            // be what LoadFile uses, or the messages would differ.
            parsed = TXmlDocument::ParseUtf8(text, "Файл " + PathForMessage(path)).ToUtf8();
        } catch (const TError& e) {
            parsed = e.what();
        }
        try {
            loaded = TXmlDocument::LoadFile(path).ToUtf8();
        } catch (const TError& e) {
            loaded = e.what();
        }
        EXPECT_EQ(loaded, parsed);
    }
    // A missing file and a directory cannot be read. LoadFile must fail with ReadFileBytes' own
    // message.
    for (const auto& unreadable : {dir / "missing.xml", dir.path()}) {
        std::string read, loaded;
        try {
            ReadFileBytes(unreadable);
        } catch (const TError& e) {
            read = e.what();
        }
        try {
            TXmlDocument::LoadFile(unreadable);
        } catch (const TError& e) {
            loaded = e.what();
        }
        // Without this check, two empty messages would make the equality below pass trivially.
        EXPECT_FALSE(loaded.empty());
        EXPECT_EQ(loaded, read);
    }
}

TEST(Xml, DeepNestingDoesNotCrash) {
    std::string deep;
    // 100000 unclosed open tags must end in a thrown error, not a crash from the depth.
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    EXPECT_THROW(TXmlDocument::ParseUtf8(deep), TError);  // never closed
}

// ParseRootTag reads only up to the end of the root's start tag. length reports how many bytes
// that took, and 0 means the head is not enough.
TEST(Xml, RootTagIsReadFromTheHeadOfADocument) {
    struct Case {
        std::string head;
        size_t tagLength;  // 0: the whole document must be read
        const char* value;
    };
    const std::string doctype = "<!DOCTYPE r [<!ENTITY e \"x>\">]>";
    // Case 1 is 21 bytes of declaration plus 17 of tag; the quoted '>' does not end the tag. Case
    // 2 is 20 bytes of newline and comment plus the 10-byte self-closing tag, and the commented
    // tag is skipped. In case 3, the '>' inside the DOCTYPE's entity value does not end the head.
    const Case cases[] = {
        {"<?xml version=\"1.0\"?><r a=\"1>2\" b='\"'><c/>", 21 + 17, "1>2"},  // declaration, then the tag
        {"\n<!-- <r a=\"no\"> --><r a=\"x\"/><tail", 30, "x"},
        {doctype + "<r a=\"d\">", doctype.size() + 9, "d"},
        {"<r a=\"1", 0, nullptr},
        {"<?xml version=\"1.0\"", 0, nullptr},
        {"text<r/>", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        // length starts at 99 so each case proves it is written, including 0.
        size_t length = 99;
        const TXmlDocument doc = TXmlDocument::ParseRootTag(c.head, length);
        EXPECT_EQ(length, c.tagLength);
        if (c.value)
            EXPECT_EQ(doc.Root("r").ReadText("a"), c.value);
        else
            EXPECT_FALSE(doc.Root());
    }
    size_t length = 0;
    // An unquoted attribute value is an error, not a call to read the whole document.
    EXPECT_THROW(TXmlDocument::ParseRootTag("<r a=1>", length), TError);
}

TEST(Xml, FileIsReadAsItsTextIs) {
    // A loaded file is parsed within its own bytes: the same document, and the same failure, as its text
    // parsed from memory, also for a file shorter than a string keeps in itself and after a move.
    const std::vector<std::string> texts = {
        "<r/>",
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<r a=\"x&amp;&#9;\xD0\xAF\r\n\">t<b c='1'/><!-- c --></r>",
        "<r><b></r>",
        "",
    };
    test::TempDir dir;
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        test::WriteFile(dir / "f.xml", texts[i]);
        std::string fromMemory, fromFile;
        try {
            // The same label as LoadFile, so failure messages compare equal.
            fromMemory = TXmlDocument::ParseUtf8(texts[i], "Файл " + PathForMessage(dir / "f.xml")).ToUtf8();
        } catch (const TError& e) {
            fromMemory = e.what();
        }
        try {
            TXmlDocument moved = TXmlDocument::LoadFile(dir / "f.xml");
            // The document is moved before use, so its contents must still be right when the
            // moved-to object reads them.
            TXmlDocument doc = std::move(moved);
            fromFile = doc.ToUtf8();
            if (TXmlNode r = doc.Root(); r && r.HasAttribute("a")) {
                // The first four characters are 'x', '&' from &amp;, a tab from &#9;, and the
                // UTF-8 letter \xD0\xAF as its one Windows-1251 byte.
                EXPECT_EQ(r.ReadText("a").substr(0, 4), "x&\t\xDF");
            }
        } catch (const TError& e) {
            fromFile = e.what();
        }
        EXPECT_EQ(fromFile, fromMemory);
    }
}

// Attribute values written directly are what a document writes for the same value: every byte, the
// escapes, and the end at a NUL byte.
TEST(Xml, AttributeValueWrittenDirectlyIsWhatTheDocumentWrites) {
    std::string every;
    // Every byte value but NUL, so each one's escaping and conversion is compared.
    for (int b = 1; b < 256; ++b) every += static_cast<char>(b);
    for (const std::string& value : {every, std::string("a\0b", 3), std::string(), Cp("Ёж \"&<>\t№")}) {
        TXmlDocument doc = TXmlDocument::Create("r");
        doc.Root().SetAttribute("v", value);
        std::string direct = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r v=\"";
        AppendAttributeValue(direct, value);
        // The document writes a space before "/>" and a final newline; only the value between the
        // quotes comes from AppendAttributeValue.
        EXPECT_EQ(doc.ToUtf8(), direct + "\" />\n");
    }
    std::string out;
    // The std::string with length 2 keeps the NUL so that the trailing 'x' must be dropped.
    AppendAttributeValue(out, Cp("Ё\"&<>\x01\t\n\r\x1F\x7F") + std::string("\0x", 2));
    // The input goes from Windows-1251 to UTF-8. Quote, ampersand and '<' become entities, while
    // '>' and 0x7F stay as they are. Control bytes become two-digit decimal references, and
    // writing stops at the NUL.
    EXPECT_EQ(out, "Ё&quot;&amp;&lt;>&#01;&#09;&#10;&#13;&#31;\x7F");
}

// The shortcuts for the usual number forms read what the general readers read.
TEST(Xml, NumbersOfRawTextsAreReadAsTheReadersReadThem) {
    // The forms include signs, leading zeros, spaces, both hex prefixes, lengths around the 64-bit
    // limit, empty text, decimals, exponents, NaN, a comma and a full-width digit.
    for (const char* v : {"12",
                          "-3",
                          "0012",
                          "-0",
                          "+7",
                          " 8",
                          "9 ",
                          "$1F",
                          "0x10",
                          "123456789012345678",
                          "1234567890123456789",
                          "99999999999999999999",
                          "",
                          "-",
                          "x",
                          "1.5",
                          "3.75e1",
                          " 37.5",
                          "+37.5",
                          "1e400",
                          "nan",
                          "37,5",
                          "５"}) {
        const TXmlDocument doc = TXmlDocument::ParseUtf8(std::string("<r v=\"") + v + "\"/>");
        const TXmlNode r = doc.Root();
        const char* raw = nullptr;
        static constexpr std::string_view name[] = {"v"};
        // RawAttributes fills raw with a pointer to the text of each listed name, giving the
        // shortcuts the same input the general readers see.
        r.RawAttributes(name, 1, &raw);
        std::optional<long long> general;
        try {
            general = r.ReadInt("v", 0);
        } catch (const TXmlFormatError&) {}
        std::optional<long long> direct;
        try {
            direct = TXmlNode::IntOfRaw("v", raw, 0);
        } catch (const TXmlFormatError&) {}
        // Success or failure must match: std::nullopt on both sides means both refused the text.
        EXPECT_EQ(direct, general) << v;
        std::optional<double> real;
        try {
            real = r.ReadReal("v", 0);
        } catch (const TXmlFormatError&) {}
        // RealOfRaw reports bad text as an empty optional rather than throwing, so it is compared
        // with the caught result directly.
        EXPECT_EQ(TXmlNode::RealOfRaw(raw), real) << v;
    }
    // A null raw pointer, as for an absent attribute, gives no value.
    EXPECT_EQ(TXmlNode::RealOfRaw(nullptr), std::nullopt);
}
