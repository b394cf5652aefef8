/*
 * Turns one flat record of primitive members into a byte stream and back. WriteNrbf appends
 * through a Writer; ReadNrbf takes the same sequence through a Reader, whose position only moves
 * forward and whose first error is kept for the caller. Names, binary types, primitive codes and
 * values lie in separate runs, with the library id before the values, so both functions loop over
 * the members several times in one fixed order. A change to the layout has to be made on both
 * sides.
 */
#include "platform/core/BinaryFormatter.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace stepstone {
namespace {

// Record types of MS-NRBF that this codec meets.
enum RecordType : uint8_t {
    SerializedStreamHeader = 0,
    ClassWithMembersAndTypes = 5,
    MessageEnd = 11,
    BinaryLibrary = 12,
};
constexpr uint8_t BinaryTypePrimitive = 0;
// Ids the writer gives out. The reader takes whatever ids the data uses, as long as they agree
// with each other.
constexpr int32_t RootObjectId = 1;
constexpr int32_t LibraryId = 2;

// Raw copies a number's memory straight to and from the stream, so the host's byte order has to be
// the file's.
static_assert(std::endian::native == std::endian::little, "the save format is little-endian");

class Writer {
  public:
    std::vector<uint8_t> bytes;

    void U8(uint8_t v) { bytes.push_back(v); }
    // The argument's type sets the width in the stream, so callers cast first: int32_t{1} becomes
    // 01 00 00 00, while a uint8_t takes one byte.
    template <class T>
    void Raw(T v) {
        uint8_t b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        bytes.insert(bytes.end(), b, b + sizeof(T));
    }
    // Length-prefixed: the UTF-8 byte count in 7-bit groups, low group first, then the bytes.
    void String(const std::string& s) {
        std::size_t n = s.size();
        // A length of 300 gives 0xAC (low seven bits 44, plus the 0x80 "more follows" bit), then
        // 0x02. The do loop runs at least once, so an empty string still gets its single zero
        // byte.
        do {
            uint8_t group = n & 0x7F;
            n >>= 7;
            U8(n ? (group | 0x80) : group);
        } while (n);
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    // The declared type picks the width, not the alternative the variant holds. A value held in
    // another alternative is written as zero: an int64 of 5 under type Single comes out as 0.0.
    // Integers keep their low bits, so 300 as a Byte becomes 44.
    void Value(const NrbfMember& m) {
        const int64_t i = std::holds_alternative<int64_t>(m.value) ? std::get<int64_t>(m.value) : 0;
        const double d = std::holds_alternative<double>(m.value) ? std::get<double>(m.value) : 0;
        switch (m.type) {
            case NrbfPrimitive::Boolean:
                U8(std::holds_alternative<bool>(m.value) && std::get<bool>(m.value));
                break;
            case NrbfPrimitive::Byte:
                Raw(static_cast<uint8_t>(i));
                break;
            case NrbfPrimitive::SByte:
                Raw(static_cast<int8_t>(i));
                break;
            case NrbfPrimitive::Int16:
                Raw(static_cast<int16_t>(i));
                break;
            case NrbfPrimitive::UInt16:
                Raw(static_cast<uint16_t>(i));
                break;
            case NrbfPrimitive::Int32:
                Raw(static_cast<int32_t>(i));
                break;
            case NrbfPrimitive::UInt32:
                Raw(static_cast<uint32_t>(i));
                break;
            case NrbfPrimitive::Int64:
                Raw(i);
                break;
            case NrbfPrimitive::UInt64:
                Raw(static_cast<uint64_t>(i));
                break;
            case NrbfPrimitive::Single:
                Raw(static_cast<float>(d));
                break;
            case NrbfPrimitive::Double:
                Raw(d);
                break;
        }
    }
};

// A cursor over bytes it does not own, which must outlive it. Reads return false on failure, and
// the caller has to stop there, since the output may be unset or half filled.
class Reader {
  public:
    explicit Reader(std::span<const uint8_t> data) : data_(data) {}

    std::string error;
    std::size_t Offset() const { return at_; }

    // Returns false so that a read can end in one statement. Later failures leave the first
    // message alone. The offset is where the cursor stands, which for a short read is the start of
    // that read, because Bytes moves on only after success.
    bool Fail(const std::string& why) {
        if (error.empty()) error = "byte " + std::to_string(at_) + ": " + why;
        return false;
    }
    bool Bytes(void* out, std::size_t n) {
        // Compared with what is left rather than as at_ + n, which could overflow for a huge n.
        // at_ never passes the size, so the subtraction cannot wrap.
        if (n > data_.size() - at_) return Fail("the data ends early");
        std::memcpy(out, data_.data() + at_, n);
        at_ += n;
        return true;
    }
    template <class T>
    bool Raw(T& v) {
        return Bytes(&v, sizeof(T));
    }
    bool String(std::string& out) {
        std::size_t n = 0;
        for (int shift = 0;; shift += 7) {
            uint8_t group = 0;
            // Shifts 0, 7, 14, 21 and 28 allow five groups; a sixth is refused before it is read.
            // The bytes AC 02 give 44 + (2 << 7) = 300.
            if (shift > 28) return Fail("a string length runs over five bytes");
            if (!Raw(group)) return false;
            n |= static_cast<std::size_t>(group & 0x7F) << shift;
            if (!(group & 0x80)) break;
        }
        // Has to come before the resize, so that a damaged length cannot ask for a large
        // allocation.
        if (n > NrbfLimits::MaxStringBytes)
            return Fail("a string of " + std::to_string(n) + " bytes is too long");
        out.resize(n);
        return Bytes(out.data(), n);
    }
    bool Count(std::size_t& out, std::size_t limit, const char* what) {
        int32_t n = 0;
        if (!Raw(n)) return false;
        // The sign is tested first, so the cast to size_t sees no negative count.
        if (n < 0 || static_cast<std::size_t>(n) > limit)
            return Fail(std::string("a ") + what + " count of " + std::to_string(n) + " is out of range");
        out = static_cast<std::size_t>(n);
        return true;
    }
    // m.type must be set beforehand, as it decides how many bytes are consumed; a wrong type would
    // shift each value after it.
    bool Value(NrbfMember& m) {
        switch (m.type) {
            case NrbfPrimitive::Boolean: {
                uint8_t b = 0;
                if (!Raw(b)) return false;
                // Stricter than "non-zero is true": a 2 here is reported as an error.
                if (b > 1) return Fail("a boolean holds " + std::to_string(b));
                m.value = b == 1;
                return true;
            }
            case NrbfPrimitive::Byte:
                return Integer<uint8_t>(m);
            case NrbfPrimitive::SByte:
                return Integer<int8_t>(m);
            case NrbfPrimitive::Int16:
                return Integer<int16_t>(m);
            case NrbfPrimitive::UInt16:
                return Integer<uint16_t>(m);
            case NrbfPrimitive::Int32:
                return Integer<int32_t>(m);
            case NrbfPrimitive::UInt32:
                return Integer<uint32_t>(m);
            case NrbfPrimitive::Int64:
                return Integer<int64_t>(m);
            case NrbfPrimitive::UInt64:
                return Integer<uint64_t>(m);
            case NrbfPrimitive::Single:
                return Floating<float>(m);
            case NrbfPrimitive::Double:
                return Floating<double>(m);
        }
        return Fail("unknown primitive type");
    }

  private:
    // Reads at the stream's width, then widens by T's own sign: the byte 0xFF becomes 255 as Byte
    // and -1 as SByte. Writer casts back to the same width, so the bits survive a round trip,
    // wrapped UInt64 values included.
    template <class T>
    bool Integer(NrbfMember& m) {
        T v{};
        if (!Raw(v)) return false;
        m.value = static_cast<int64_t>(v);
        return true;
    }
    template <class T>
    bool Floating(NrbfMember& m) {
        T v{};
        if (!Raw(v)) return false;
        m.value = static_cast<double>(v);
        return true;
    }

    std::span<const uint8_t> data_;
    std::size_t at_ = 0;
};

// The enum has a fixed underlying type, so casting an unlisted code such as 3 is well defined and
// falls through to false. A new primitive type has to be added here and in the Value switches of
// both Writer and Reader.
bool KnownPrimitive(uint8_t code) {
    switch (static_cast<NrbfPrimitive>(code)) {
        case NrbfPrimitive::Boolean:
        case NrbfPrimitive::Byte:
        case NrbfPrimitive::SByte:
        case NrbfPrimitive::Int16:
        case NrbfPrimitive::UInt16:
        case NrbfPrimitive::Int32:
        case NrbfPrimitive::UInt32:
        case NrbfPrimitive::Int64:
        case NrbfPrimitive::UInt64:
        case NrbfPrimitive::Single:
        case NrbfPrimitive::Double:
            return true;
    }
    return false;
}

}  // namespace

// With duplicate names the first member wins. The pointer leads into `members` and goes stale once
// that vector is resized or destroyed.
const NrbfMember* NrbfRecord::Find(std::string_view memberName) const {
    for (const NrbfMember& m : members)
        if (m.name == memberName) return &m;
    return nullptr;
}

// NrbfLimits is applied when reading, not here, so a record meant to be read back by ReadNrbf must
// stay within it: at most 256 members and 4096 bytes per string.
std::vector<uint8_t> WriteNrbf(const NrbfRecord& record) {
    Writer w;
    w.U8(SerializedStreamHeader);
    w.Raw(RootObjectId);
    w.Raw(int32_t{-1});  // header id
    w.Raw(int32_t{1});   // major version
    w.Raw(int32_t{0});   // minor version

    w.U8(BinaryLibrary);
    w.Raw(LibraryId);
    w.String(record.libraryName);

    w.U8(ClassWithMembersAndTypes);
    // Must repeat the root id from the header, which ReadNrbf compares with it.
    w.Raw(RootObjectId);
    w.String(record.className);
    w.Raw(static_cast<int32_t>(record.members.size()));
    for (const NrbfMember& m : record.members) w.String(m.name);
    // The two type runs are not interleaved. An Int32 followed by a Boolean gives 00 00 here and
    // 08 01 from the next loop.
    for (std::size_t i = 0; i < record.members.size(); ++i) w.U8(BinaryTypePrimitive);
    for (const NrbfMember& m : record.members) w.U8(static_cast<uint8_t>(m.type));
    w.Raw(LibraryId);

    for (const NrbfMember& m : record.members) w.Value(m);
    w.U8(MessageEnd);
    // `bytes` is a member of a local, not a local itself, so without the move it would be copied.
    return std::move(w.bytes);
}

std::optional<NrbfRecord> ReadNrbf(std::span<const uint8_t> bytes, std::string* error) {
    Reader r(bytes);
    NrbfRecord record;
    // Captures by reference to see the error as it stands when called. In `return r.Fail(...),
    // failed()` the comma operator runs Fail first, so the message is there to copy. On success
    // *error is left untouched.
    auto failed = [&]() -> std::optional<NrbfRecord> {
        if (error) *error = r.error;
        return std::nullopt;
    };

    uint8_t type = 0;
    int32_t rootId = 0, headerId = 0, major = 0, minor = 0;
    if (!r.Raw(type)) return failed();
    if (type != SerializedStreamHeader) return r.Fail("not a .NET binary serialization stream"), failed();
    if (!r.Raw(rootId) || !r.Raw(headerId) || !r.Raw(major) || !r.Raw(minor)) return failed();
    if (major != 1 || minor != 0) return r.Fail("unsupported format version"), failed();

    // Libraries come before the class that names them; remember their names by id.
    std::vector<std::pair<int32_t, std::string>> libraries;
    // Leaves the loop with `type` holding the first record type that is not a library; the check
    // after the loop relies on that byte having been read already.
    for (;;) {
        if (!r.Raw(type)) return failed();
        if (type != BinaryLibrary) break;
        if (libraries.size() == NrbfLimits::MaxLibraries) return r.Fail("too many library records"), failed();
        int32_t id = 0;
        std::string name;
        if (!r.Raw(id) || !r.String(name)) return failed();
        libraries.emplace_back(id, std::move(name));
    }
    if (type != ClassWithMembersAndTypes)
        return r.Fail("expected a class record, found record type " + std::to_string(type)), failed();

    int32_t objectId = 0;
    std::size_t count = 0;
    if (!r.Raw(objectId) || !r.String(record.className)) return failed();
    // One object is read, so it has to be the one the header calls the root. Ids other than 1 are
    // fine if they match.
    if (objectId != rootId) return r.Fail("the class record is not the root object"), failed();
    if (!r.Count(count, NrbfLimits::MaxMembers, "member")) return failed();
    record.members.resize(count);
    for (NrbfMember& m : record.members)
        if (!r.String(m.name)) return failed();
    // Past this loop each member is known to have exactly one primitive code and one value.
    for (std::size_t i = 0; i < count; ++i) {
        uint8_t binaryType = 0;
        if (!r.Raw(binaryType)) return failed();
        if (binaryType != BinaryTypePrimitive)
            return r.Fail("member '" + record.members[i].name + "' is not a primitive"), failed();
    }
    for (NrbfMember& m : record.members) {
        uint8_t code = 0;
        if (!r.Raw(code)) return failed();
        if (!KnownPrimitive(code))
            return r.Fail("member '" + m.name + "' has primitive type " + std::to_string(code)), failed();
        m.type = static_cast<NrbfPrimitive>(code);
    }
    int32_t libraryId = 0;
    if (!r.Raw(libraryId)) return failed();
    // If two library records share an id, the earlier one is used.
    const auto library =
        std::find_if(libraries.begin(), libraries.end(), [&](const auto& l) { return l.first == libraryId; });
    if (library == libraries.end())
        return r.Fail("the class names library " + std::to_string(libraryId) + ", which is not in the data"),
               failed();
    record.libraryName = library->second;

    // Values carry no tags or lengths, so the order and types gathered above are all that tells
    // where each one starts.
    for (NrbfMember& m : record.members)
        if (!r.Value(m)) return failed();
    if (!r.Raw(type)) return failed();
    if (type != MessageEnd) return r.Fail("expected the message end"), failed();
    return record;
}

}  // namespace stepstone
