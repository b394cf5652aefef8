/*
 * Reads hammers and cannons into the level's hazards and works out when the character can walk
 * past timed hazards. ReadHazard fills a Hazard from the piece's parts and animation; TimedCells
 * then turns the hazards into columns of the current surface, each with a deadly stretch. StaysOf
 * finds when a shortest walk is in those columns, and Survives judges each stay. TimeWalk uses
 * this to choose a moment to set off, SurvivesWalkAt to test a given one. ReadWalker has to set
 * the walking pace and body radius before either is asked.
 */
#include "tools/solve/Hazards.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/physics/Rigidbody.h"
#include "tools/solve/Cycle.h"
#include "tools/solve/Swipers.h"

namespace stepstone::solve {

// Returns the first component of the type, or null. The pointer leads into the node itself, so the
// node must outlive it.
const Json* ComponentIn(const Json& node, const std::string& type) {
    if (auto it = node.find("components"); it != node.end())
        for (const Json& component : *it)
            if (component.value("type", "") == type) return &component;
    return nullptr;
}

// Searches depth first, the node before its children. The path grows only on success: starting
// from "Trap", a find two levels down gives "Trap/Arm/Head", while a failed search leaves it as it
// was.
const Json* PartWith(const Json& node, const std::string& type, std::string& path) {
    if (ComponentIn(node, type)) return &node;
    if (auto it = node.find("children"); it != node.end())
        for (const Json& child : *it) {
            std::string below = path + "/" + child.value("name", "");
            if (const Json* part = PartWith(child, type, below)) return path = below, part;
        }
    return nullptr;
}

bool TimeByAnimation(Resources& resources, const Json& animated, const std::string& arm,
                     const std::string& disarm, const std::string& file, Hazard& hazard, std::string* error) {
    const Json* animator = ComponentIn(animated, "Animator");
    Cycle read;
    if (!animator)
        return *error = file + ": object '" + hazard.path +
                        "': field 'Animator': the hazard has no animation to time it",
               false;
    if (!ReadCycle(resources, animator->value("controller", ""), arm, disarm, read, error)) return false;
    // Copied after the read has succeeded, so a failure leaves the hazard's times untouched.
    hazard.length = read.length, hazard.armed = read.armed, hazard.disarmed = read.disarmed;
    return true;
}

double ShotSpeed(const Json& shot, const std::string& type) {
    const Json* body = ComponentIn(shot, "Rigidbody");
    // A body without a mass field, or a shot without a body, takes the Rigidbody's default mass.
    const double mass = body ? body->value("mass", double(Rigidbody{}.mass)) : double(Rigidbody{}.mass);
    // The force acts as one push: 10 on a mass of 2 gives a speed of 5. The shot must hold a
    // component of this type, as it is used without a null check. A mass of 0 or less gives 0,
    // which the readers refuse.
    return mass > 0 ? ComponentIn(shot, type)->value("shootForce", 0.0) / mass : 0;
}

bool AimAlongGrid(double yaw, Hazard& hazard) {
    // Whole quarters pass within a small tolerance. A yaw of 90 gives dx 1 and dz 0, while 45 is
    // refused.
    if (std::abs(yaw / 90 - std::round(yaw / 90)) > 1e-6) return false;
    const double turn = yaw * M_PI / 180;
    // Rounding is needed because the sine or cosine of a quarter turn may come out slightly off 0
    // or 1.
    hazard.dx = static_cast<int>(std::lround(std::sin(turn)));
    hazard.dz = static_cast<int>(std::lround(std::cos(turn)));
    return true;
}

double NumberAt(const Json& v, int i) {
    // A missing, short or non-numeric entry reads as 0, so callers can pass an empty Json for an
    // absent field.
    return v.is_array() && static_cast<int>(v.size()) > i && v[i].is_number() ? v[i].get<double>() : 0;
}

namespace {

// Hammers run on one clock, from the level's start; each cannon and crossbow begins firing at a moment of
// its own, and each swiper's blade starts where the level turns it.
bool SameClock(const Hazard& a, const Hazard& b) {
    const bool hammers = a.family == Family::Hammer && b.family == Family::Hammer;
    // A hazard shares a clock with itself, and two hammers do when their loops are equally long;
    // otherwise their phases drift apart.
    return &a == &b || (hammers && a.length == b.length);
}

Cycle CycleOf(const Level& level, const TimedCell& cell) {
    const double length = level.hazards[cell.hazard].length;
    // Flight time can carry a stretch past the loop's end, so it is folded back. With a length of
    // 4, 5 to 6.5 becomes 1 to 2.5, and 3.5 to 5 becomes 3.5 to 1, which Survives reads as
    // wrapping.
    Cycle cycle{length, std::fmod(cell.armed, length), 0};
    // Deadly all the loop round: the stretch does not wrap to nothing.
    const double span = std::min(cell.disarmed - cell.armed, length);
    cycle.disarmed = span < length ? std::fmod(cycle.armed + span, length) : cycle.armed + length;
    return cycle;
}

// When the walk is in each timed cell on its shortest ways, in seconds after it sets off; false when it
// ends on one.
struct Stay {
    const TimedCell* cell;
    double enter, leave;
};

bool StaysOf(const Level& level, const Surface& surface, const std::vector<TimedCell>& cells, int from,
             int to, std::vector<Stay>& stays) {
    // Distances from both ends show whether a cell lies on a shortest way: with the ends 6 apart,
    // a cell 2 from one and 4 from the other does. Cells on each equally short way are counted,
    // since the walk may take either.
    const std::vector<int> there = Distances(level, surface, from), back = Distances(level, surface, to);
    for (const TimedCell& cell : cells) {
        // The walk would end and remain on a timed cell, so no departure time is accepted.
        if (cell.column == to) return false;
        if (there[cell.column] < 0 || back[cell.column] < 0 ||
            there[cell.column] + back[cell.column] != there[to])
            continue;
        // The body touches a cell before its middle gets there. With a radius of 0.25 and 0.5
        // seconds a cell, a cell 2 steps off is occupied from 0.625 to 1.375 seconds. For the
        // starting cell the entry time is negative.
        const double d = there[cell.column], reach = 0.5 + level.bodyRadius;
        // The stay points into the caller's list of cells, which must stay alive and unchanged
        // while the stays are used.
        stays.push_back({&cell, (d - reach) * level.cellSeconds, (d + reach) * level.cellSeconds});
    }
    return true;
}

}  // namespace

bool ReadHazard(Resources& resources, const Json& piece, const std::string& path, const Cell& cell,
                double yaw, Level& level, std::string* error) {
    const std::string name = piece.value("name", "");
    // Doubles as the search path for both kinds of hazard; a failed hammer search leaves it
    // unchanged for the cannon search.
    std::string part = name;
    Hazard hazard{path, "", cell};
    auto fail = [&](const std::string& field, const std::string& why) {
        return FieldError(level, path, field, why, error);
    };
    auto cycle = [&](const Json& animated, const std::string& arm, const std::string& disarm) {
        // The clock is the full path of the animated part. `part` begins with the piece's own
        // name, which `path` stands for already, so that much is cut off.
        hazard.clock = path + part.substr(name.size());
        return TimeByAnimation(resources, animated, arm, disarm, level.file, hazard, error);
    };
    if (const Json* hammer = PartWith(piece, "Hammer", part)) {
        hazard.family = Family::Hammer;
        if (!cycle(*hammer, "EnableHit", "DisableHit")) return false;
        const Json* head = ComponentIn(*hammer, "BoxCollider");
        if (!head) return fail("BoxCollider", "the hammer's head has no collider");
        hazard.reach = NumberAt(head->value("size", Json()), 0) / 2;
    } else if (const Json* cannon = PartWith(piece, "Cannon", part)) {
        hazard.family = Family::Cannon;
        // One call both arms and disarms, so the shot is an instant and its flight supplies the
        // deadly time.
        if (!cycle(*cannon, "Shoot", "Shoot")) return false;
        std::string ballPath = name;
        const Json* ball = PartWith(piece, "CannonBullet", ballPath);
        if (!ball) return fail("Cannon.bullet", "the cannon has no ball");
        hazard.speed = ShotSpeed(*ball, "CannonBullet");
        const Json* sphere = ComponentIn(*ball, "SphereCollider");
        hazard.reach = sphere ? sphere->value("radius", 0.0) : 0;
        // The ball's distance from the cannon's middle, whichever sign its z offset has.
        hazard.muzzle = std::abs(NumberAt(ball->value("position", Json()), 2));
        if (!(hazard.speed > 0)) return fail("CannonBullet.shootForce", "the cannon's ball does not fly");
        // A cannon fires along the grid, so its turn is a whole quarter.
        if (!AimAlongGrid(yaw, hazard))
            return fail("rotation", "a cannon turns in quarters, not " + std::to_string(yaw) + " degrees");
    } else {
        // A piece with neither a hammer nor a cannon is no error and adds no hazard.
        return true;
    }
    level.hazards.push_back(hazard);
    return true;
}

// Returns false in each case, so a reader can report and leave in one return statement.
bool FieldError(const Level& level, const std::string& object, const std::string& field,
                const std::string& why, std::string* error) {
    *error = level.file + ": object '" + object + "': field '" + field + "': " + why;
    return false;
}

bool CheckLines(const Level& level, std::string* error) {
    // Only the fixed ground stays for good: rubble may be blasted away, and a risen block was not always
    // there.
    const std::vector<Cell>& solid = level.ground;
    for (const Hazard& hazard : level.hazards) {
        // No direction means no line of fire, so there is nothing to catch.
        if (hazard.dx == 0 && hazard.dz == 0) continue;
        // Some fixed block above the cannon's level lies ahead of it on its line.
        const bool caught = std::any_of(solid.begin(), solid.end(), [&hazard](const Cell& c) {
            // Counts the cells along the line of fire. For a cannon at x 2, z 0 firing toward +x,
            // a block at x 5, z 0 is 3 ahead and on the line; one at x 5, z 1 is also 3 ahead but
            // fails the z comparison.
            const int ahead = (c.x - hazard.cell.x) * hazard.dx + (c.z - hazard.cell.z) * hazard.dz;
            return ahead > 0 && c.x == hazard.cell.x + ahead * hazard.dx &&
                   c.z == hazard.cell.z + ahead * hazard.dz && c.y > hazard.cell.y;
        });
        if (!caught)
            return *error = level.file + ": object '" + hazard.path +
                            "': field 'rotation': the line of fire ends in no block that stops its shot",
                   false;
    }
    return true;
}

bool ReadWalker(Resources& resources, Level& level, std::string* error) {
    const Resource* player = resources.Load("Player/Player");
    if (!player) return *error = resources.LastError(), false;
    std::string part;
    const Json* walker = PartWith(*player->json, "PlayerController", part);
    const Json* body = PartWith(*player->json, "CapsuleCollider", part);
    const double speed = walker ? ComponentIn(*walker, "PlayerController")->value("playerSpeed", 0.0) : 0;
    // Speed is tested before its inverse is taken; at 4 cells a second a cell takes 0.25 seconds.
    if (speed <= 0 || !body) return *error = player->displayName + ": no walking speed or body", false;
    level.cellSeconds = 1 / speed;
    level.bodyRadius = ComponentIn(*body, "CapsuleCollider")->value("radius", 0.0);
    return true;
}

Family FamilyOfHazard(const Hazard& hazard) {
    return hazard.family;
}

std::vector<TimedCell> TimedCells(const Level& level, const Surface& surface) {
    std::vector<TimedCell> cells;
    auto column = [&](int x, int z) {
        if (x < level.minX || x > level.maxX || z < level.minZ || z > level.maxZ) return -1;
        return level.Column(x, z);
    };
    for (std::size_t i = 0; i < level.hazards.size(); ++i) {
        const Hazard& hazard = level.hazards[i];
        const int at = column(hazard.cell.x, hazard.cell.z);
        if (hazard.family == Family::Swiper) {
            SweptCells(level, static_cast<int>(i), surface, cells);
            continue;
        }
        if (hazard.dx == 0 && hazard.dz == 0) {
            // The cell counts while its column's top is exactly at the hazard's level; a surface
            // raised or lowered there leaves it out.
            if (at >= 0 && surface.top[at] == hazard.cell.y)
                cells.push_back({at, static_cast<int>(i), hazard.armed, hazard.disarmed});
            continue;
        }
        // The ball flies at chest height over the cannon's level until a block or the door stands in its way.
        for (int k = 1;; ++k) {
            const int c = column(hazard.cell.x + k * hazard.dx, hazard.cell.z + k * hazard.dz);
            // The flight also ends at the grid's edge, where `column` gives -1; this test must
            // come before the surface is indexed.
            if (c < 0 || surface.top[c] == kClosed || surface.top[c] > hazard.cell.y) break;
            // Over a lower top the ball flies on, but that column is no timed cell.
            if (surface.top[c] != hazard.cell.y) continue;
            // With muzzle 0.5, reach 0.1 and speed 5, the cell at k = 2 is deadly from 0.9 / 5 =
            // 0.18 to 2.1 / 5 = 0.42 seconds after the shot. Next to the muzzle the near distance
            // can fall below 0 and is held there, as nothing is hit before the shot.
            const double near = k - hazard.muzzle - 0.5 - hazard.reach,
                         far = k - hazard.muzzle + 0.5 + hazard.reach;
            cells.push_back({c, static_cast<int>(i), hazard.armed + std::max(0.0, near) / hazard.speed,
                             hazard.armed + far / hazard.speed});
        }
    }
    return cells;
}

Timing TimeWalk(const Level& level, const Surface& surface, const std::vector<TimedCell>& cells, int from,
                int to) {
    Timing timing;
    std::vector<Stay> stays;
    if (!StaysOf(level, surface, cells, from, to, stays)) return timing.safe = false, timing;
    // A walk that meets no timed cell keeps the default timing.
    if (stays.empty()) return timing;
    timing.hazard = stays.front().cell->hazard;
    // One departure time can serve several hazards only if their phases stay fixed to each other,
    // so a mix of clocks is refused.
    for (const Stay& stay : stays)
        if (!SameClock(level.hazards[timing.hazard], level.hazards[stay.cell->hazard]))
            return timing.safe = false, timing;
    // The moments to set off at, sampled finely over one loop; the middle of the longest safe stretch.
    const double length = level.hazards[timing.hazard].length;
    constexpr int kSamples = 600;
    std::vector<bool> safe(kSamples);
    for (int i = 0; i < kSamples; ++i) {
        const double t = length * i / kSamples;
        safe[i] = true;
        for (const Stay& stay : stays)
            safe[i] = safe[i] && Survives(CycleOf(level, *stay.cell), t + stay.enter, t + stay.leave);
    }
    int best = 0, bestEnd = -1;
    // Going round the samples twice joins a safe stretch that crosses the loop's end. The cap
    // keeps a fully safe loop from counting as longer than one loop.
    for (int i = 0, run = 0; i < 2 * kSamples; ++i) {
        run = safe[i % kSamples] ? std::min(run + 1, kSamples) : 0;
        if (run > best) best = run, bestEnd = i;
    }
    if (best == 0) return timing.safe = false, timing;
    // The middle leaves the most room on both sides. A run of 5 samples ending at 604 has its
    // middle at 602, which in a loop of 6 seconds is 6.02 and folds to 0.02.
    timing.start = std::fmod(length * (bestEnd - (best - 1) / 2.0) / kSamples, length);
    return timing;
}

bool StandsInReach(const Level& level, const State& state) {
    if (level.hazards.empty()) return false;
    const Surface surface = SurfaceOf(level, state);
    // Time plays no part here: a column that is deadly at some point of the loop counts as in
    // reach.
    for (const TimedCell& cell : TimedCells(level, surface))
        if (cell.column == state.column) return true;
    return false;
}

// Tests one given departure, `elapsed` seconds into the hazards' loops. Each stay is held against
// its own hazard's cycle, so unlike TimeWalk it needs no shared clock.
bool SurvivesWalkAt(const Level& level, const Surface& surface, int from, int to, double elapsed) {
    const std::vector<TimedCell> cells = TimedCells(level, surface);
    std::vector<Stay> stays;
    if (!StaysOf(level, surface, cells, from, to, stays)) return false;
    for (const Stay& stay : stays)
        if (!Survives(CycleOf(level, *stay.cell), elapsed + stay.enter, elapsed + stay.leave)) return false;
    return true;
}

}  // namespace stepstone::solve
