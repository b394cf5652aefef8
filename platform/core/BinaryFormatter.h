#pragma once
// The .NET binary serialization format (MS-NRBF), for records whose members are all primitives:
// one serialization header, the library that defines the class, one class-with-members-and-types
// record, the member values, and the message end. That is what a .NET program writes for a plain
// record of numbers and flags, and what it reads back.
//
// The reader treats its input as untrusted: every length and count is bounded, every read is checked
// against the end of the data, and anything it does not understand is an error, not a guess.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace stepstone {

// The primitive member types this codec writes and reads (values of PrimitiveTypeEnumeration).
enum class NrbfPrimitive : uint8_t {
    Boolean = 1,
    Byte = 2,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    Double = 6,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
};

struct NrbfMember {
    std::string name;
    NrbfPrimitive type = NrbfPrimitive::Int32;
    // Booleans as bool, floating types as double, every integer type as int64 (UInt64 above 2^63 wraps).
    std::variant<bool, int64_t, double> value = int64_t{0};
};

struct NrbfRecord {
    std::string className;
    std::string libraryName;
    std::vector<NrbfMember> members;  // in file order

    const NrbfMember* Find(std::string_view memberName) const;
};

struct NrbfLimits {
    static constexpr std::size_t MaxStringBytes = 4096;
    static constexpr std::size_t MaxMembers = 256;
    static constexpr std::size_t MaxLibraries = 16;
};

// The whole stream for `record`, as object 1 of library 2.
std::vector<uint8_t> WriteNrbf(const NrbfRecord& record);

// The first record of `bytes`; bytes after its message end are ignored. On failure returns nullopt and
// says why in *error (if given), naming the byte offset.
std::optional<NrbfRecord> ReadNrbf(std::span<const uint8_t> bytes, std::string* error = nullptr);

}  // namespace stepstone
