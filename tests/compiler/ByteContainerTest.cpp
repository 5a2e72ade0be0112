// The byte containers: position checks, the capacity rule of the list, insertion, numbers, writing.
#include <gtest/gtest.h>

#include <sstream>

#include "CompiledTablesBytes.h"
#include "compiler/ByteContainer.h"

namespace tablo {
namespace {

using test::B;

// A size gives zero-filled bytes, a byte string gives a copy, and a negative size gives an empty
// array.
TEST(ByteContainerTest, ArrayIsCreatedZeroedOrAsCopy) {
    TByteArray zeros(3);
    EXPECT_EQ(zeros.Bytes(), B({0, 0, 0}));
    TByteArray copy(B({1, 0xFF}));
    EXPECT_EQ(copy.Size(), 2u);
    EXPECT_EQ(copy.Get(1), 0xFF);
    copy.Set(0, 0x80);
    EXPECT_EQ(copy.Bytes(), B({0x80, 0xFF}));
    EXPECT_EQ(TByteArray(-5).Size(), 0u);
}

// Both containers are used through the base pointer; -1, one past the end and 2^40 must all throw.
TEST(ByteContainerTest, PositionsOutsideRaiseOutOfRange) {
    TByteArray array(B({1, 2}));
    TByteList list;
    list.Append(B({1, 2}));
    for (TByteContainer* c : {static_cast<TByteContainer*>(&array), static_cast<TByteContainer*>(&list)}) {
        for (long long pos : {-1LL, 2LL, 1LL << 40}) {
            EXPECT_THROW(c->Get(pos), TRangeError) << pos;
            EXPECT_THROW(c->Set(pos, 0), TRangeError) << pos;
        }
        // TRangeError is caught here as TError, and its message is "Out of range".
        try {
            c->Get(-1);
            FAIL();
        } catch (const TError& e) {
            EXPECT_STREQ(e.what(), "Out of range");
        }
        EXPECT_EQ(c->Bytes(), B({1, 2}));
    }
    // An empty array has no valid position, not even 0.
    EXPECT_THROW(TByteArray(0).Get(0), TRangeError);
}

// Capacity is the smallest multiple of 4 not below the size, never under 4: size 0 gives 4, 4
// gives 4, 5 gives 8 and 9 gives 12; Clear brings it back to 4.
TEST(ByteContainerTest, ListCapacityIsTheSmallestMultipleOfFourAndShrinksOnlyOnClear) {
    TByteList list;
    EXPECT_EQ(list.Size(), 0u);
    EXPECT_EQ(list.Capacity(), 4u);
    list.Append(B({1, 2, 3, 4}));
    EXPECT_EQ(list.Capacity(), 4u);
    list.Append(B({5}));
    EXPECT_EQ(list.Capacity(), 8u);
    list.Append(TByteArray(4));
    EXPECT_EQ(list.Size(), 9u);
    EXPECT_EQ(list.Capacity(), 12u);
    list.Clear();
    EXPECT_EQ(list.Size(), 0u);
    EXPECT_EQ(list.Capacity(), 4u);
}

// Insert accepts 0 through Size(); at Size() it appends, so 6 is valid for six bytes while 8 for
// seven throws, and a failed insert leaves the size unchanged.
TEST(ByteContainerTest, InsertMovesTheRestTowardsTheEnd) {
    TByteList list;
    list.Append(B({1, 2, 3}));
    list.Insert(1, TByteArray(B({0xA, 0xB})));
    EXPECT_EQ(list.Bytes(), B({1, 0xA, 0xB, 2, 3}));
    list.Insert(0, TByteArray(B({9})));
    list.Insert(6, TByteArray(B({8})));
    EXPECT_EQ(list.Bytes(), B({9, 1, 0xA, 0xB, 2, 3, 8}));
    EXPECT_EQ(list.Capacity(), 8u);
    EXPECT_THROW(list.Insert(8, TByteArray(1)), TRangeError);
    EXPECT_THROW(list.Insert(-1, TByteArray(1)), TRangeError);
    EXPECT_EQ(list.Size(), 7u);

    TByteList self;
    self.Append(B({1, 2}));
    // Inserting a list into itself inserts its bytes as they were before the call: {1,2} at 1
    // gives {1,1,2,2}.
    self.Insert(1, self);
    EXPECT_EQ(self.Bytes(), B({1, 1, 2, 2}));
}

// Width 0 to 8 takes that many low bytes of the value, lowest first when little is true;
// 0xAABBCCDD at width 3 keeps BB CC DD.
TEST(ByteContainerTest, AppendNumberTakesTheLowBytesInTheAskedOrder) {
    struct Case {
        int width;
        bool little;
        uint64_t value;
        std::string bytes;
    } cases[] = {
        {2, true, 0x1234, B({0x34, 0x12})},
        {2, false, 0x1234, B({0x12, 0x34})},
        {4, true, 0x14, B({0x14, 0, 0, 0})},
        {3, true, 0xAABBCCDD, B({0xDD, 0xCC, 0xBB})},
        {3, false, 0xAABBCCDD, B({0xBB, 0xCC, 0xDD})},
        {8, false, 0x0102030405060708, B({1, 2, 3, 4, 5, 6, 7, 8})},
        {1, true, 0xFFFF, B({0xFF})},
        {0, true, 0xFF, ""},
    };
    for (const Case& c : cases) {
        TByteList list;
        list.AppendNumber(c.width, c.little, c.value);
        EXPECT_EQ(list.Bytes(), c.bytes) << c.width << " " << c.value;
    }
    TByteList list;
    // Widths outside 0..8 throw and append nothing.
    EXPECT_THROW(list.AppendNumber(9, true, 1), TRangeError);
    EXPECT_THROW(list.AppendNumber(-1, true, 1), TRangeError);
    EXPECT_EQ(list.Size(), 0u);
}

// WriteTo returns the number of bytes written, 0 for an empty container, and throws TError when
// the stream is in a failed state.
TEST(ByteContainerTest, WriteToWritesAllBytesAndReportsAFailingStream) {
    std::ostringstream out;
    EXPECT_EQ(TByteList().WriteTo(out), 0u);
    EXPECT_EQ(TByteArray(0).WriteTo(out), 0u);
    TByteList list;
    list.Append(B({0, 0xFF, 0x41}));
    EXPECT_EQ(list.WriteTo(out), 3u);
    EXPECT_EQ(TByteArray(B({0x42})).WriteTo(out), 1u);
    EXPECT_EQ(out.str(), B({0, 0xFF, 0x41, 0x42}));

    std::ostringstream bad;
    bad.setstate(std::ios::badbit);
    EXPECT_THROW(list.WriteTo(bad), TError);
}

}  // namespace
}  // namespace tablo
