#pragma once
// Byte containers with which the route file of the single-file controller (device type 3) is
// assembled: a fixed byte array and a growable byte list. Both check every position; an access outside
// raises TRangeError "Out of range".
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/Error.h"

namespace tablo {

// A position outside a container, a width outside 0..8.
class TRangeError : public TError {
public:
    TRangeError() : TError("Out of range") {}
};

class TByteContainer {
public:
    virtual ~TByteContainer() = default;

    // The byte at a position; TRangeError when the position is below 0 or not below Size().
    virtual uint8_t Get(long long position) const = 0;
    // Sets the byte at a position; the same check.
    virtual void Set(long long position, uint8_t value) = 0;
    // Number of bytes held.
    virtual size_t Size() const = 0;
    // Writes all bytes to the stream and returns their number; writes nothing and returns 0 when
    // empty. A stream that fails raises TError.
    virtual size_t WriteTo(std::ostream& out) const = 0;

    // All bytes held, in order.
    virtual std::string_view Bytes() const = 0;

protected:
    TByteContainer() = default;
    TByteContainer(const TByteContainer&) = default;
    TByteContainer& operator=(const TByteContainer&) = default;
};

// A fixed number of bytes.
class TByteArray : public TByteContainer {
public:
    // size bytes of 0; a negative size counts as 0.
    explicit TByteArray(long long size);
    // A copy of the bytes.
    explicit TByteArray(std::string_view bytes);

    uint8_t Get(long long position) const override;
    void Set(long long position, uint8_t value) override;
    size_t Size() const override { return data_.size(); }
    size_t WriteTo(std::ostream& out) const override;
    std::string_view Bytes() const override { return data_; }

private:
    std::string data_;
};

// A growable byte list. Its capacity is always a multiple of 4 and at least 4; it grows to the smallest
// multiple of 4 that holds the bytes and shrinks only with Clear.
class TByteList : public TByteContainer {
public:
    TByteList() = default;

    uint8_t Get(long long position) const override;
    void Set(long long position, uint8_t value) override;
    size_t Size() const override { return data_.size(); }
    size_t WriteTo(std::ostream& out) const override;
    std::string_view Bytes() const override { return data_; }

    size_t Capacity() const { return capacity_; }
    // Count 0, capacity 4.
    void Clear();
    // Puts the container's bytes in at the position (0..Size()), moving the bytes from there on towards
    // the end; TRangeError for a position outside. A list may be inserted into itself.
    void Insert(long long position, const TByteContainer& bytes);
    // Insert at the end.
    void Append(const TByteContainer& bytes);
    void Append(std::string_view bytes);
    // Appends the low width bytes (0..8, else TRangeError) of value, least significant first when
    // littleEndian is set, most significant first otherwise.
    void AppendNumber(int width, bool littleEndian, uint64_t value);

private:
    void Grow();

    std::string data_;
    size_t capacity_ = 4;
};

}  // namespace tablo
