// The save record's byte layout, checked against bytes written out by hand from the .NET binary
// serialization format's record definitions, and the reader's refusal of damaged or foreign data.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "flow/Saver.h"

namespace stepstone::test {
namespace {

using Bytes = std::vector<uint8_t>;

void Append(Bytes& out, std::initializer_list<int> bytes) {
    for (int b : bytes) out.push_back(static_cast<uint8_t>(b));
}
// A length-prefixed string whose length fits one byte.
void AppendString(Bytes& out, const std::string& s) {
    ASSERT_LT(s.size(), 128u);
    out.push_back(static_cast<uint8_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

Saver Sample() {
    Saver s;
    s._levelCount = 3;
    s._chapterCount = 2;
    s._totalLevels = 12;
    s._timePlayed = 1.5f;
    s._soundSFXVolume = true;
    s._musicVolume = false;
    s._rotateCameraSensivity = 0.4f;
    s._zoomCameraSensivity = 0.3f;
    s._orientation = 1;
    s._vibration = true;
    s._totalItemsFound = 0;
    s._totalCoins = -1;
    return s;
}

Bytes Golden() {
    Bytes b;
    // Serialization header: record type 0, root id 1, header id -1, version 1.0.
    Append(b, {0x00, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0});
    // Binary library: record type 12, library id 2, name.
    Append(b, {0x0C, 2, 0, 0, 0});
    AppendString(b, SaverLibraryName());
    // Class with members and types: record type 5, object id 1, class name, 12 members.
    Append(b, {0x05, 1, 0, 0, 0});
    AppendString(b, "Saver");
    Append(b, {12, 0, 0, 0});
    for (const char* name : {"_levelCount", "_chapterCount", "_totalLevels", "_timePlayed", "_soundSFXVolume",
                             "_musicVolume", "_rotateCameraSensivity", "_zoomCameraSensivity", "_orientation",
                             "_vibration", "_totalItemsFound", "_totalCoins"})
        AppendString(b, name);
    Append(b, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // every member is a primitive
    // Int32 8, Single 11, Boolean 1.
    Append(b, {8, 8, 8, 11, 1, 1, 11, 11, 8, 1, 8, 8});
    Append(b, {2, 0, 0, 0});  // the library's id
    // Member values, little-endian.
    Append(b, {3, 0, 0, 0, 2, 0, 0, 0, 12, 0, 0, 0});
    Append(b, {0x00, 0x00, 0xC0, 0x3F});  // 1.5f
    Append(b, {1, 0});                    // sound effects on, music off
    Append(b, {0xCD, 0xCC, 0xCC, 0x3E});  // 0.4f
    Append(b, {0x9A, 0x99, 0x99, 0x3E});  // 0.3f
    Append(b, {1, 0, 0, 0, 1, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
    Append(b, {0x0B});  // message end
    return b;
}

TEST(SaveFileFormat, WriterMatchesTheHandWrittenLayoutAndReadsItBack) {
    const Bytes golden = Golden();
    EXPECT_EQ(SerializeSaver(Sample()), golden);

    std::string error;
    const std::optional<Saver> read = DeserializeSaver(golden, &error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(*read, Sample());
}

TEST(SaveFileFormat, OnlyTheFirstRecordIsRead) {
    Saver second = Sample();
    second._levelCount = 9;
    Bytes twice = SerializeSaver(Sample());
    const Bytes more = SerializeSaver(second);
    twice.insert(twice.end(), more.begin(), more.end());
    const std::optional<Saver> read = DeserializeSaver(twice);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->_levelCount, 3);
}

TEST(SaveFileFormat, EveryTruncationIsRejected) {
    const Bytes golden = Golden();
    for (std::size_t n = 0; n < golden.size(); ++n) {
        const std::span<const uint8_t> cut(golden.data(), n);
        EXPECT_FALSE(DeserializeSaver(cut)) << "accepted the first " << n << " bytes";
    }
}

TEST(SaveFileFormat, DamagedOrForeignRecordsAreRejectedWithAReason) {
    const Bytes golden = Golden();
    const std::size_t library = 17;  // offset of the library record
    const std::size_t classRecord = library + 5 + 1 + std::strlen(SaverLibraryName());
    const std::size_t memberCount = classRecord + 5 + 6;  // after the record type, id and "Saver"
    const std::size_t values = golden.size() - 1 - 39;    // 39 bytes of member values, then the end
    const std::size_t firstType = values - 4 - 12;
    struct Case {
        const char* what;
        std::size_t at;
        std::initializer_list<int> bytes;
        const char* reason;
    } cases[] = {
        {"not a stream header", 0, {0x05}, "not a .NET binary serialization stream"},
        {"format version 2", 9, {2}, "unsupported format version"},
        {"another class", classRecord + 6, {'W'}, "not a 'Saver'"},
        {"a negative member count", memberCount, {0xFF, 0xFF, 0xFF, 0xFF}, "out of range"},
        {"a huge member count", memberCount, {0x00, 0x00, 0x00, 0x10}, "out of range"},
        {"a member of another type", firstType, {11}, "wrong type"},
        {"an unknown primitive type", firstType, {99}, "primitive type 99"},
        {"a non-primitive member", firstType - 12, {1}, "not a primitive"},
        {"a library that is not there", firstType + 12, {7}, "not in the data"},
        {"a boolean that is neither 0 nor 1", values + 30, {2}, "a boolean holds 2"},
        {"no message end", golden.size() - 1, {0x0C}, "expected the message end"},
        {"a length prefix past five bytes", classRecord + 5, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "five bytes"},
        {"a string far too long", classRecord + 5, {0xFF, 0x7F}, "too long"},
    };
    for (const Case& c : cases) {
        Bytes damaged = golden;
        std::size_t at = c.at;
        for (int b : c.bytes) damaged.at(at++) = static_cast<uint8_t>(b);
        std::string error;
        EXPECT_FALSE(DeserializeSaver(damaged, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

}  // namespace
}  // namespace stepstone::test
