/*
 * Reads a layer mask from scene data, either as a whole number or as a list of layer names looked
 * up under "layers" in project.json.
 */
#include "platform/physics/Physics.h"

#include <nlohmann/json.hpp>

#include "platform/core/Resources.h"

namespace stepstone {

// Layer names come from the project settings, which every scene of the game shares.
bool FieldTraits<LayerMask>::Read(const Json& j, LayerMask& value, ReadContext& ctx) {
    if (j.is_number_integer()) {
        const auto bits = j.get<int64_t>();
        if (bits < -1 || bits > 0xFFFFFFFFll)
            return ctx.Fail("expected a 32-bit layer mask, got " + j.dump());
        // -1 is the short form for every layer; other values are taken bit for bit.
        value.bits = bits == -1 ? ~0u : static_cast<uint32_t>(bits);
        return true;
    }
    if (!j.is_array())
        return ctx.Fail("expected a list of layer names or a mask, got " + json_access::Describe(j));
    const Resource* settings = ctx.resources.LoadFile("project.json");
    const Json* layers = nullptr;
    if (settings && settings->json->is_object())
        if (auto it = settings->json->find("layers"); it != settings->json->end() && it->is_object())
            layers = &*it;
    value.bits = 0;
    for (const Json& name : j) {
        if (!name.is_string()) return ctx.Fail("expected a layer name, got " + json_access::Describe(name));
        const auto found = layers ? layers->find(name.get<std::string>()) : Json::const_iterator{};
        // Numbers outside 0 to 31 are refused because the shift below would be undefined for them.
        if (!layers || found == layers->end() || !found->is_number_integer() || found->get<int>() < 0 ||
            found->get<int>() > 31)
            return ctx.Fail("unknown layer '" + name.get<std::string>() +
                            "' (project.json lists the layers)");
        // With Ground at 8 and Water at 4, the list gives 0x100 | 0x10 = 0x110. An empty list is
        // valid and selects no layer.
        value.bits |= 1u << found->get<int>();
    }
    return true;
}

}  // namespace stepstone
