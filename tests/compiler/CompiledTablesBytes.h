#pragma once
// Byte strings written as lists of numbers, for the byte-layout tests of the compiler.
#include <initializer_list>
#include <string>

namespace tablo::test {

inline std::string B(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s += static_cast<char>(b);
    return s;
}

}  // namespace tablo::test
