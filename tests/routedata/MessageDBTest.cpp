// The message database (messages.db) and the text form of a message.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/Paths.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "routedata/MessageDB.h"

namespace tablo {
namespace {

const char kGuid1[] = "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}";
const char kGuid2[] = "{12345678-9ABC-DEF0-1234-56789ABCDEF0}";

TEST(MessageElement, TextForm) {
    const std::string text = Cp(" Проезд  оплачивается  при входе ");
    const auto m = TMessageElement::Parse(std::string(kGuid1) + " " + text);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->GUID.ToString(), kGuid1);
    EXPECT_EQ(m->Text, text);  // only the 39th character is dropped
    EXPECT_EQ(m->TextForm(), std::string(kGuid1) + " " + text);
    EXPECT_EQ(TMessageElement::Parse(kGuid1)->Text, "");
    EXPECT_FALSE(TMessageElement::Parse("{0F1E2D3C-4B5A}"));
    EXPECT_FALSE(TMessageElement::Parse("{XXXXXXXX-4B5A-6978-8796-A5B4C3D2E1F0} text"));
    TMessageElement fresh;
    EXPECT_FALSE(fresh.GUID.IsNull());
}

TEST(MessageDB, SaveLoadAndLookups) {
    test::TempDir dir;
    const std::string path = StoredPath(dir / "messages.db");
    TMessageDB db;
    db.Add(std::make_unique<TMessageElement>(Cp("Добро пожаловать"), *TGuid::Parse(kGuid1)));
    db.Add(std::make_unique<TMessageElement>("A & \"B\"", *TGuid::Parse(kGuid2)));
    db.Save(path);
    EXPECT_EQ(test::ReadFile(dir / "messages.db"),
              std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MessagesDB>\n\t<Message GUID=\"") + kGuid1 +
                  "\" Text=\"Добро пожаловать\" />\n\t<Message GUID=\"" + kGuid2 +
                  "\" Text=\"A &amp; &quot;B&quot;\" />\n</MessagesDB>\n");

    TMessageDB back;
    EXPECT_TRUE(back.Load(path, NullReporter()));
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.At(1).Text, "A & \"B\"");
    TMessageElement* found = back.Find(*TGuid::Parse(kGuid2));
    ASSERT_NE(found, nullptr);
    auto removed = back.Remove(found);
    EXPECT_EQ(removed.get(), found);
    EXPECT_EQ(back.Count(), 1);
    EXPECT_EQ(back.Find(*TGuid::Parse(kGuid2)), nullptr);
    EXPECT_EQ(back.Remove(removed.get()), nullptr);

    int n = 0;
    for (bool more = db.First(); more; more = db.Next()) ++n;
    EXPECT_EQ(n, 2);
    EXPECT_EQ(db.Current(), nullptr);
    EXPECT_FALSE(db.Next());
}

TEST(MessageDB, BadElementsAndDamagedFiles) {
    test::TempDir dir;
    const std::string path = StoredPath(dir / "messages.db");
    TMessageDB db;
    EXPECT_TRUE(db.Load(path, NullReporter()));  // missing: empty
    EXPECT_EQ(db.Count(), 0);

    // A bad GUID is skipped, the next element is read, and one warning names the file. GUIDs are
    // compared by value, so a lower-case text finds the same message.
    test::WriteFile(dir / "messages.db", std::string("<MessagesDB><Message GUID=\"") + kGuid1 +
                                             "\" Text=\"one\"/><Message GUID=\"bad\" Text=\"x\"/><Message Text=\"y\"/>"
                                             "<Message GUID=\"" +
                                             LowerCase(kGuid2) + "\" Text=\"two\"/></MessagesDB>");
    TCollectingReporter r;
    EXPECT_FALSE(db.Load(path, r));
    ASSERT_EQ(db.Count(), 2);
    EXPECT_EQ(db.At(1).Text, "two");
    EXPECT_NE(db.Find(*TGuid::Parse(kGuid2)), nullptr);
    ASSERT_EQ(r.entries.size(), 1u);
    EXPECT_EQ(r.entries[0].kind, TBoxKind::Warning);
    EXPECT_NE(r.entries[0].text.find("messages.db"), std::string::npos);

    for (const char* bad : {"", "<MessagesDB><Message", "<Other/>", "\xFF\xFE<"}) {
        test::WriteFile(dir / "messages.db", bad);
        TCollectingReporter rr;
        EXPECT_FALSE(db.Load(path, rr)) << bad;
        EXPECT_EQ(db.Count(), 0);
        ASSERT_EQ(rr.entries.size(), 1u) << bad;
        EXPECT_NE(rr.entries[0].text.find("messages.db"), std::string::npos) << rr.entries[0].text;
        EXPECT_EQ(test::ReadFile(dir / "messages.db"), bad);
    }
}

}  // namespace
}  // namespace tablo
