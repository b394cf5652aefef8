/*
 * Turns a level piece that holds a crossbow into a Hazard with a line of fire. The bow's animation
 * gives the moment of the shot, the arrow prefab its speed and reach, the shoot point its starting
 * offset and the yaw its direction. A piece without a crossbow succeeds and adds nothing, and the
 * hazard joins the level after the last check has passed.
 */
#include "tools/solve/Crossbows.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace stepstone::solve {

namespace {

// How far ahead of the piece's middle the part at `path` ("Crossbow/ShootPoint") sits.
bool AheadOf(const Json& piece, const std::string& path, double& ahead) {
    const Json* node = &piece;
    ahead = NumberAt(piece.value("position", Json()), 2);
    std::size_t at = path.find('/');
    if (path.substr(0, at) != piece.value("name", "")) return false;
    while (at != std::string::npos) {
        const std::size_t next = path.find('/', at + 1);
        // At the last name `next` is npos, and substr then takes the rest of the path.
        const std::string name = path.substr(at + 1, next == std::string::npos ? next : next - at - 1);
        const Json* child = nullptr;
        if (auto it = node->find("children"); it != node->end())
            for (const Json& c : *it)
                if (c.value("name", "") == name) child = &c;
        if (!child) return false;
        node = child;
        // Offsets add up from parent to child: z values of 0, 0.1 and 0.4 put the part 0.5 ahead.
        ahead += NumberAt(node->value("position", Json()), 2);
        at = next;
    }
    return true;
}

}  // namespace

bool ReadCrossbow(Resources& resources, const Json& piece, const std::string& path, const Cell& cell,
                  double yaw, Level& level, std::string* error) {
    const std::string name = piece.value("name", "");
    std::string part = name;
    const Json* bow = PartWith(piece, "Crossbow", part);
    if (!bow) return true;
    Hazard crossbow{path, path + part.substr(name.size()), cell};
    crossbow.family = Family::Crossbow;
    auto fail = [&](const std::string& field, const std::string& why) {
        return FieldError(level, path, field, why, error);
    };
    // Arming and disarming on the same call makes the shot a single instant; TimedCells later adds
    // the flight time to each cell.
    if (!TimeByAnimation(resources, *bow, "Shoot", "Shoot", level.file, crossbow, error)) return false;
    const Json& shooter = *ComponentIn(*bow, "Crossbow");
    const Resource* arrow = resources.Load(shooter.value("bulletPrefab", ""));
    if (!arrow) return fail("Crossbow.bulletPrefab", resources.LastError());
    std::string arrowPath;
    const Json* shot = PartWith(*arrow->json, "CrossbowArrow", arrowPath);
    if (!shot) return fail("Crossbow.bulletPrefab", "the crossbow's arrow is no CrossbowArrow");
    crossbow.speed = ShotSpeed(*shot, "CrossbowArrow");
    // The speed is a divisor in TimedCells, so zero has to be refused here.
    if (!(crossbow.speed > 0)) return fail("CrossbowArrow.shootForce", "the crossbow's arrow does not fly");
    const Json* box = ComponentIn(*shot, "BoxCollider");
    crossbow.reach = box ? NumberAt(box->value("size", Json()), 2) / 2 : 0;
    if (!AheadOf(piece, shooter.value("shootPoint", ""), crossbow.muzzle))
        return fail("Crossbow.shootPoint", "names no part of the crossbow");
    if (!AimAlongGrid(yaw, crossbow))
        return fail("rotation", "a crossbow turns in quarters, not " + std::to_string(yaw) + " degrees");
    level.hazards.push_back(crossbow);
    return true;
}

}  // namespace stepstone::solve
