// The editor's sorting of names: the project's collation, not Qt's or the bytes'.
#include <gtest/gtest.h>

#include <QStandardItemModel>

#include "QtSupport.h"
#include "ui/models/CollatedSortProxy.h"

namespace tablo {
namespace {

// The expected list puts punctuation and digits first, then Latin, then Cyrillic, with letters
// compared regardless of case: "apple" comes before "Zoo", and "Елка" before "Ёлка" before "ель".
TEST(CollatedSortProxy, SortsNamesInTheProjectsOrderAndNumbersByValue) {
    test::EnsureQtApp();
    QStandardItemModel source;
    for (const char* name : {"ель", "Ёлка", "Елка", "apple", "10 лет", "Zoo", "(парк)", "яблоня", "Ясная"})
        source.appendRow(new QStandardItem(QString::fromUtf8(name)));
    TCollatedSortProxy proxy;
    proxy.setSourceModel(&source);
    proxy.sort(0);
    QStringList sorted;
    for (int i = 0; i < proxy.rowCount(); ++i) sorted << proxy.index(i, 0).data().toString();
    EXPECT_EQ(sorted, (QStringList{"(парк)", "10 лет", "apple", "Zoo", "Елка", "Ёлка", "ель", "яблоня", "Ясная"}));

    QStandardItemModel numbers;
    for (int n : {100, 7, 25}) {
        auto* item = new QStandardItem;
        item->setData(n, Qt::DisplayRole);
        numbers.appendRow(item);
    }
    // The same proxy is given a second source. Numbers in the display role sort by value: 7, 25,
    // 100. As text, "100" would lead.
    proxy.setSourceModel(&numbers);
    proxy.sort(0);
    EXPECT_EQ(proxy.index(0, 0).data().toInt(), 7);
    EXPECT_EQ(proxy.index(2, 0).data().toInt(), 100);

    proxy.setSourceModel(&source);
    // The fixed-string filter ignores case: "ЯБЛ" keeps "яблоня" and drops "Ясная", which also
    // starts with "Я".
    proxy.setFilterFixedString("ЯБЛ");
    ASSERT_EQ(proxy.rowCount(), 1);
    EXPECT_EQ(proxy.index(0, 0).data().toString(), "яблоня");
}

}  // namespace
}  // namespace tablo
