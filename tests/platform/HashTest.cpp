#include "platform/Hash.h"

#include <gtest/gtest.h>

#include <string>

namespace tablo {
namespace {

// Digests of BLAKE2b with 16-byte output from an independent implementation; inputs around the 128-byte
// block, whose last one is compressed differently.
TEST(HashTest, DigestsOfKnownInputs) {
    std::string counting;
    for (int i = 0; i < 768; ++i) counting += static_cast<char>(i % 256);
    const struct {
        std::string input;
        const char* hex;
    } cases[] = {
        {"", "cae66941d9efbd404e4d88758ea67670"},
        {"abc", "cf4ab791c62b8d2b2109c90275287816"},
        {std::string(128, 'a'), "1271d28e731afb57bdfba6bdaf3501be"},
        {std::string(129, 'a'), "68b7bafbad5055c4ebe6eb170a0f8524"},
        {counting, "e0892860f9fc0da273b9db57e857c19a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HexOf(Hash128(c.input)), c.hex) << c.input.size();
        // The same bytes added in pieces of every size give the same digest.
        for (size_t piece : {1, 7, 128, 200}) {
            THasher h;
            for (size_t at = 0; at < c.input.size(); at += piece) h.Add(std::string_view(c.input).substr(at, piece));
            EXPECT_EQ(HexOf(h.Finish()), c.hex) << c.input.size() << " in pieces of " << piece;
        }
    }
    THasher h;
    h.AddU64(0x0102030405060708);
    h.Add("x");
    EXPECT_EQ(HexOf(h.Finish()), "8642892cecaff6edbdce05c17315659c");
}

}  // namespace
}  // namespace tablo
