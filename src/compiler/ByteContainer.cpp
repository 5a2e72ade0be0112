/*
 * Implements the two byte containers over a std::string. Both send every position check through
 * CheckedPosition and every write through WriteBytes. TByteList also keeps a capacity figure apart
 * from the string's own allocation; Grow updates it after each call that adds bytes, and only
 * Clear lowers it.
 */
#include "compiler/ByteContainer.h"

#include "platform/Bytes.h"

namespace tablo {

namespace {

// A negative position is tested first, so the unsigned cast never sees one. A position equal to
// size is outside: with size 4, only 0..3 pass.
size_t CheckedPosition(long long position, size_t size) {
    if (position < 0 || static_cast<unsigned long long>(position) >= size) throw TRangeError();
    return static_cast<size_t>(position);
}

// An empty container returns 0 before touching the stream, so the stream's state is not checked
// then.
size_t WriteBytes(std::ostream& out, std::string_view bytes) {
    if (bytes.empty()) return 0;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw TError("Ошибка записи данных (" + std::to_string(bytes.size()) + " байт)");
    return bytes.size();
}

}  // namespace

TByteArray::TByteArray(long long size) : data_(size > 0 ? static_cast<size_t>(size) : 0, '\0') {}

TByteArray::TByteArray(std::string_view bytes) : data_(bytes) {}

uint8_t TByteArray::Get(long long position) const {
    return static_cast<uint8_t>(data_[CheckedPosition(position, data_.size())]);
}

void TByteArray::Set(long long position, uint8_t value) {
    data_[CheckedPosition(position, data_.size())] = static_cast<char>(value);
}

size_t TByteArray::WriteTo(std::ostream& out) const { return WriteBytes(out, data_); }

uint8_t TByteList::Get(long long position) const {
    return static_cast<uint8_t>(data_[CheckedPosition(position, data_.size())]);
}

void TByteList::Set(long long position, uint8_t value) {
    data_[CheckedPosition(position, data_.size())] = static_cast<char>(value);
}

size_t TByteList::WriteTo(std::ostream& out) const { return WriteBytes(out, data_); }

void TByteList::Clear() {
    data_.clear();
    data_.shrink_to_fit();
    // Capacity goes back to its minimum of 4 along with the emptied data.
    capacity_ = 4;
}

// Rounds the size up to a multiple of 4 and only ever raises the capacity. Example: size 5 gives 8
// (8 > 4, so the capacity becomes 8); size 0 gives 0, leaving 4.
void TByteList::Grow() {
    const size_t needed = (data_.size() + 3) / 4 * 4;
    if (needed > capacity_) capacity_ = needed;
}

void TByteList::Insert(long long position, const TByteContainer& bytes) {
    // Unlike Get and Set, a position equal to Size() is allowed here; it appends.
    if (position < 0 || static_cast<unsigned long long>(position) > data_.size()) throw TRangeError();
    // A copy first: the container may be this list.
    const std::string copy(bytes.Bytes());
    data_.insert(static_cast<size_t>(position), copy);
    Grow();
}

void TByteList::Append(const TByteContainer& bytes) { Insert(static_cast<long long>(data_.size()), bytes); }

void TByteList::Append(std::string_view bytes) {
    data_.append(bytes);
    Grow();
}

void TByteList::AppendNumber(int width, bool littleEndian, uint64_t value) {
    // The width is checked before anything is appended, so a bad width leaves the list as it was.
    if (width < 0 || width > 8) throw TRangeError();
    AppendIntBytes(data_, value, width, littleEndian);
    Grow();
}

}  // namespace tablo
