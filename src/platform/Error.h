#pragma once
// The error type of the whole core. Its text is the system's own message, in UTF-8, ready to be shown
// in a message box or printed on standard error.
#include <stdexcept>
#include <string>

namespace tablo {

class TError : public std::runtime_error {
public:
    explicit TError(const std::string& utf8Message) : std::runtime_error(utf8Message) {}
};

}  // namespace tablo
