/*
 * Turns a Saver into the bytes of a save file and back. One table, Members, drives both
 * directions: SerializeSaver walks it to fill a record in file order, and DeserializeSaver walks
 * it to look up each member by name and check its type. Reading is all or nothing, so a caller
 * gets a full Saver or a reason.
 */
#include "flow/Saver.h"

#include "platform/core/BinaryFormatter.h"

#ifndef STEPSTONE_SAVE_LIBRARY
#error "the build names the save files' library (STEPSTONE_SAVE_LIBRARY)"
#endif

namespace stepstone {
namespace {

// Member names, types and fields, in declaration order: the order of the file.
struct MemberSpec {
    const char* name;
    NrbfPrimitive type;
    // Each row sets one of these three pointers, the one that matches `type`; the null ones tell
    // both loops which fields to skip.
    int32_t Saver::*integer = nullptr;
    float Saver::*single = nullptr;
    bool Saver::*boolean = nullptr;
};

constexpr NrbfPrimitive I = NrbfPrimitive::Int32, F = NrbfPrimitive::Single, B = NrbfPrimitive::Boolean;
// Renaming or adding a row makes existing save files unreadable, since DeserializeSaver refuses a
// record that lacks a member listed here.
const MemberSpec Members[] = {
    {"_levelCount", I, &Saver::_levelCount},
    {"_chapterCount", I, &Saver::_chapterCount},
    {"_totalLevels", I, &Saver::_totalLevels},
    {"_timePlayed", F, nullptr, &Saver::_timePlayed},
    {"_soundSFXVolume", B, nullptr, nullptr, &Saver::_soundSFXVolume},
    {"_musicVolume", B, nullptr, nullptr, &Saver::_musicVolume},
    {"_rotateCameraSensivity", F, nullptr, &Saver::_rotateCameraSensivity},
    {"_zoomCameraSensivity", F, nullptr, &Saver::_zoomCameraSensivity},
    {"_orientation", I, &Saver::_orientation},
    {"_vibration", B, nullptr, nullptr, &Saver::_vibration},
    {"_totalItemsFound", I, &Saver::_totalItemsFound},
    {"_totalCoins", I, &Saver::_totalCoins},
};

}  // namespace

const char* SaverLibraryName() {
    return STEPSTONE_SAVE_LIBRARY;
}

std::vector<uint8_t> SerializeSaver(const Saver& saver) {
    NrbfRecord record{"Saver", SaverLibraryName(), {}};
    for (const MemberSpec& m : Members) {
        NrbfMember member{m.name, m.type, {}};
        // Integers and floats travel in the wider type, which holds them exactly, so the casts on
        // reading give back the same value.
        if (m.integer) member.value = int64_t{saver.*m.integer};
        if (m.single) member.value = double{saver.*m.single};
        if (m.boolean) member.value = saver.*m.boolean;
        record.members.push_back(std::move(member));
    }
    return WriteNrbf(record);
}

std::optional<Saver> DeserializeSaver(std::span<const uint8_t> bytes, std::string* error) {
    auto fail = [error](std::string why) -> std::optional<Saver> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    std::string why;
    std::optional<NrbfRecord> record = ReadNrbf(bytes, &why);
    if (!record) return fail(why);
    if (record->className != "Saver")
        return fail("the record is a '" + record->className + "', not a 'Saver'");

    Saver saver;
    for (const MemberSpec& m : Members) {
        const NrbfMember* member = record->Find(m.name);
        if (!member) return fail(std::string("member '") + m.name + "' is missing");
        // Must come before the std::get calls, which throw when the value holds another type.
        if (member->type != m.type) return fail(std::string("member '") + m.name + "' has the wrong type");
        if (m.integer) saver.*m.integer = static_cast<int32_t>(std::get<int64_t>(member->value));
        if (m.single) saver.*m.single = static_cast<float>(std::get<double>(member->value));
        if (m.boolean) saver.*m.boolean = std::get<bool>(member->value);
    }
    return saver;
}

}  // namespace stepstone
