/*
 * Turns a level's JSON tree into the flat Level of grid cells, indices and durations that the
 * solver works on. Every named node is first flattened into a map from its full path to its summed
 * position, and one pass over that map sorts the nodes into ground, movable blocks, features and
 * pieces read from their templates. Objects that refer to others by path are mostly set aside in
 * that pass and resolved afterwards, once the lists they index are full. Blocks that something
 * raises move from the ground to the risers on the way. Size caps, the grid's bounds and the check
 * of the lines of fire come last, since they need the finished lists. The first problem met ends
 * the reading with a message in `error`.
 */
#include "tools/solve/LevelReader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>

#include "mechanics/traversal/Ladder.h"
#include "mechanics/traversal/Teleport.h"
#include "mechanics/weights/ObjectChecker.h"
#include "mechanics/weights/ScaleWeight.h"
#include "platform/core/Math.h"
#include "platform/core/Resources.h"
#include "tools/solve/Crossbows.h"
#include "tools/solve/Detonators.h"
#include "tools/solve/Hazards.h"
#include "tools/solve/Swipers.h"

namespace stepstone::solve {

namespace {

// A node with its position summed from the root. `node` points into the parsed tree and is no
// copy, so the tree must stay in place for as long as the map of these is used.
struct Placed {
    const Json* node = nullptr;
    double x = 0, y = 0, z = 0;
};

// Rounds to the nearest whole, halves away from zero: 2.5 gives 3 and -2.5 gives -3. Positions a
// hair off the grid therefore still land on their cell, which a plain cast would cut down to the
// one below.
int Whole(double v) {
    return static_cast<int>(std::lround(v));
}

// Walks the tree depth first, passing the summed position down by value so that siblings don't
// affect each other. Only positions add up; turns and scales play no part. A parent at (1, 0, 2)
// with a child at (0, 0.5, 1) puts the child at (1, 0.5, 3). A child without a name is skipped
// with all that is below it, and of two siblings with one name the later replaces the earlier.
void Collect(const Json& node, const std::string& path, double x, double y, double z,
             std::map<std::string, Placed>& out) {
    if (auto it = node.find("position"); it != node.end() && it->is_array() && it->size() == 3) {
        x += (*it)[0].get<double>();
        y += (*it)[1].get<double>();
        z += (*it)[2].get<double>();
    }
    out[path] = {&node, x, y, z};
    if (auto it = node.find("children"); it != node.end())
        for (const Json& child : *it)
            if (child.contains("name"))
                Collect(child, path + "/" + child["name"].get<std::string>(), x, y, z, out);
}

// Looks at the node's own components only, not at its children's, and returns the first of that
// type, or null. The pointer leads into the node's tree.
const Json* ComponentOf(const Json& node, const std::string& type) {
    if (auto it = node.find("components"); it != node.end())
        for (const Json& component : *it)
            if (component.value("type", "") == type) return &component;
    return nullptr;
}

// The block a context button's trigger stands on: the one under the trigger volume's floor.
Cell StandingUnder(const Placed& trigger) {
    // The floor is the box's centre less half its height, and the block's centre lies another 0.5
    // below. A trigger at y 1 with a box centred 0.5 up and 2 high gives 1 + 0.5 - 1 - 0.5 = 0.
    // Without a box the height counts as 1. The box's sideways offset is not used.
    double centre = trigger.y, height = 1;
    if (const Json* box = ComponentOf(*trigger.node, "BoxCollider")) {
        // The y of a three-number array, or the fallback when the array is missing or has another
        // shape.
        auto second = [](const Json& v, double fallback) {
            return v.is_array() && v.size() == 3 && v[1].is_number() ? v[1].get<double>() : fallback;
        };
        centre += second(box->value("center", Json()), 0);
        height = second(box->value("size", Json()), 1);
    }
    return {Whole(trigger.x), Whole(centre - height / 2 - 0.5), Whole(trigger.z)};
}

// Straight-line distance in world units, taken before any rounding to cells, so that travel times
// keep their fractions.
double Between(const Placed& a, const Placed& b) {
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

// True for strict descendants only. The slash in the comparison keeps "L/Block1" from claiming
// "L/Block10", and a path is not under itself.
bool Under(const std::string& path, const std::string& parent) {
    return path.size() > parent.size() && path.compare(0, parent.size() + 1, parent + "/") == 0;
}

// The beam's pieces: an emitter's beam, a mirror's glass and a bomb are parts of their templates; a
// receiver, a fan, a chain and a bridge are written in the level.
const Json* NightPiece(const Json& node, const Resource* piece) {
    // The level's own node is asked before the template, so a component written in the level wins
    // over one in the piece.
    for (const char* type : {"BeamReceiver", "Fan", "Chain", "Bridge"})
        if (const Json* component = ComponentOf(node, type)) return component;
    // Without a template there are no parts to search, and null tells the caller that the node is
    // no such piece.
    if (!piece) return nullptr;
    std::map<std::string, Placed> parts;
    Collect(*piece->json, "", 0, 0, 0, parts);
    for (const auto& [partPath, part] : parts)
        for (const char* type : {"LaserManager", "LaserReflectTrigger", "Bomb"})
            if (const Json* component = ComponentOf(*part.node, type)) return component;
    return nullptr;
}

// A turn about the vertical in whole eighths, or none.
bool Eighths(const Json& node, double& yaw) {
    // Leaves the turn in `yaw` even when it returns false. A missing or malformed rotation counts
    // as 0. 135 passes, being 3 eighths; 100 fails at 2.22. The small tolerance lets through
    // values that division leaves just off a whole number.
    const Json rotation = node.value("rotation", Json::array({0, 0, 0}));
    yaw = rotation.is_array() && rotation.size() == 3 && rotation[1].is_number() ? rotation[1].get<double>()
                                                                                 : 0;
    return std::abs(yaw / 45 - std::round(yaw / 45)) < 1e-6;
}

// Adds one piece found by NightPiece to the level. On failure it puts the reason into `why` and
// returns false; the caller adds the object and field. Paths named by the piece are looked up in
// `objects`, so they must be full paths from the level's root.
bool ReadNightPiece(const std::string& path, const Placed& placed, const Json& reading,
                    const std::map<std::string, Placed>& objects, Level& level, std::string& why) {
    const std::string type = reading.value("type", "");
    // Blocks are centred on whole heights, so a piece resting on a block's top has its origin 0.5
    // above that centre: y 0.5 belongs to cell 0.
    const Cell on{Whole(placed.x), Whole(placed.y - 0.5), Whole(placed.z)};
    double yaw = 0;
    if (type == "LaserManager") {
        // Eighths also fills in `yaw`, so it has to run first. A turn of 45 gets past it and is
        // then refused here, because an emitter may face only in quarters.
        if (!Eighths(*placed.node, yaw) || std::abs(yaw / 90 - std::round(yaw / 90)) > 1e-6)
            return why = "an emitter faces along the grid", false;
        // The turned vector's parts come out as floats close to 0, 1 or -1, and Whole makes them
        // exact grid steps.
        const Vec3 forward = Quat::Euler(0, static_cast<float>(yaw), 0) * Vec3{0, 0, 1};
        level.emitters.push_back({path, on, Whole(forward.x), Whole(forward.z), reading.value("maxBounce", 0),
                                  reading.value("laserDistance", 0)});
    } else if (type == "LaserReflectTrigger") {
        if (!Eighths(*placed.node, yaw)) return why = "a mirror stands in whole eighths of a turn", false;
        level.mirrors.push_back({path, on, yaw, 0});
    } else if (type == "Bomb") {
        level.bombs.push_back({path, on});
    } else if (type == "BeamReceiver") {
        auto it = objects.find(reading.value("groundToMove", ""));
        if (it == objects.end()) return why = "groundToMove names no block", false;
        // The block's origin is its centre, so nothing is taken off its height here.
        const Cell risen{Whole(it->second.x), Whole(it->second.y), Whole(it->second.z)};
        // A block that waits to be raised is not floor yet, so it leaves the ground. Paths under
        // BaseGround sort before those under Features, so a receiver among the features finds its
        // block already added.
        auto ground = std::find(level.ground.begin(), level.ground.end(), risen);
        if (ground != level.ground.end()) level.ground.erase(ground);
        // The index is the size of `risers` before the push on the next line; swapping the two
        // lines would make it point one too far.
        level.beamReceivers.push_back({path, on, static_cast<int>(level.risers.size())});
        level.risers.push_back(risen);
    } else if (type == "Fan") {
        // The landing point must be a direct child with exactly this name. Like a piece, it stands
        // 0.5 above its cell's centre.
        auto landing = objects.find(path + "/LandingPoint");
        if (landing == objects.end()) return why = "a fan needs a child 'LandingPoint'", false;
        level.fans.push_back(
            {path,
             StandingUnder(placed),
             {Whole(landing->second.x), Whole(landing->second.y - 0.5), Whole(landing->second.z)}});
    } else if (type == "Chain") {
        // The triggers may sit at any depth below the chain, so all objects are scanned for them.
        // `isStart` tells the grab from the release, and if several of one kind exist the last in
        // path order counts.
        Throw chain{path, {}, {}};
        bool grab = false, release = false;
        for (const auto& [childPath, child] : objects) {
            const Json* trigger = Under(childPath, path) ? ComponentOf(*child.node, "ChainTrigger") : nullptr;
            if (!trigger) continue;
            if (trigger->value("isStart", false))
                chain.from = StandingUnder(child), grab = true;
            else
                chain.to = {Whole(child.x), 0, Whole(child.z)}, release = true;
        }
        if (!grab || !release) return why = "a chain needs a grab and a release trigger", false;
        // The character drops from the hook onto the ground under the release, at the grab's level.
        chain.to.y = chain.from.y;
        // Both ends are known by now: the release gave only x and z, and its height of 0 was a
        // placeholder.
        level.chains.push_back(chain);
    } else if (type == "Bridge") {
        // The planks are walked on like the blocks they join.
        for (const Json& named : reading.value("childCollider", Json::array())) {
            // An entry that is not a string becomes an empty name, which goes through the same
            // lookup and failure as an unknown one.
            auto it = objects.find(named.is_string() ? named.get<std::string>() : "");
            if (it == objects.end()) return why = "childCollider names no plank", false;
            // A plank's origin is taken to be 0.5 above its cell's centre, unlike a ground
            // block's, which is the centre itself.
            level.ground.push_back({Whole(it->second.x), Whole(it->second.y - 0.5), Whole(it->second.z)});
        }
    }
    return true;
}

}  // namespace

// Matches the name exactly, case included. An unknown or empty idea gives Family::None and is no
// error. The table is built once, on the first call.
Family FamilyNamed(const std::string& idea) {
    static const std::map<std::string, Family> names = {{"Key", Family::Key},
                                                        {"Camera", Family::Camera},
                                                        {"Slider", Family::Slider},
                                                        {"LowBlock", Family::LowBlock},
                                                        {"TiedBlocks", Family::TiedBlocks},
                                                        {"FloorButton", Family::FloorButton},
                                                        {"Ladder", Family::Ladder},
                                                        {"Teleport", Family::Teleport},
                                                        {"Lever", Family::Lever},
                                                        {"CarriedPiece", Family::CarriedPiece},
                                                        {"Hammer", Family::Hammer},
                                                        {"Cannon", Family::Cannon},
                                                        {"Detonator", Family::Detonator},
                                                        {"Mirror", Family::Mirror},
                                                        {"Fan", Family::Fan},
                                                        {"Chain", Family::Chain},
                                                        {"Scale", Family::Scale},
                                                        {"Stone", Family::Stone},
                                                        {"FloatingTile", Family::FloatingTile},
                                                        {"Swiper", Family::Swiper},
                                                        {"Crossbow", Family::Crossbow}};
    auto it = names.find(idea);
    return it == names.end() ? Family::None : it->second;
}

// Appends to the level's lists without clearing them, so it expects a fresh Level. `error` is
// written through on failure and must not be null. After a false return the level may be partly
// filled and should not be used.
bool ReadLevel(const std::string& file, Level& level, std::string* error) {
    namespace fs = std::filesystem;
    // Made absolute so that a relative path, given from inside the resources folder, still shows
    // the "resources" directory the pattern looks for.
    const fs::path path = fs::absolute(file);
    std::smatch m;
    // The match keeps iterators into this string, so it needs a name and must live as long as `m`;
    // a temporary would leave them dangling.
    const std::string text = path.generic_string();
    if (!std::regex_search(text, m,
                           std::regex(R"(^(.*)/resources/(Levels/Chapter_(\d+)/Level_(\d+))\.json$)")))
        return *error = file + ": not a level file (resources/Levels/Chapter_C/Level_L.json)", false;
    // For /game/resources/Levels/Chapter_2/Level_07.json the first group is /game, the directory
    // above the resources, and the second is Levels/Chapter_2/Level_07, the name to load. The
    // level's number becomes 7, while its name keeps the digits as written, "07".
    Resources resources(m[1].str());
    const Resource* resource = resources.Load(m[2].str());
    if (!resource) return *error = resources.LastError(), false;
    level.file = file;
    level.chapter = std::stoi(m[3].str());
    level.number = std::stoi(m[4].str());
    level.name = "Chapter_" + m[3].str() + "/Level_" + m[4].str();
    const Json& root = *resource->json;
    const std::string name = root.value("name", "");
    level.idea = root.value("idea", "");

    std::map<std::string, Placed> objects;
    // The root's name begins every path, so the fixed places below and the references inside
    // components are compared with it in front.
    Collect(root, name, 0, 0, 0, objects);
    // Returns false in every case, so a caller can report and leave in one statement.
    auto fail = [&](const std::string& object, const std::string& field, const std::string& why) {
        *error = resource->displayName + ": object '" + object + "': field '" + field + "': " + why;
        return false;
    };
    // `lift` is how far the object's origin sits above the centre of the cell it belongs to: 0 for
    // a block itself, 0.5 for what rests on a block. It comes off before rounding.
    auto cell = [](const Placed& p, double lift) { return Cell{Whole(p.x), Whole(p.y - lift), Whole(p.z)}; };

    std::map<std::string, int> blockIndex;
    // These lists hold the objects whose references are resolved only after the main pass, when
    // the things they name have their index.
    std::vector<std::pair<std::string, const Json*>> links;
    std::vector<std::pair<std::string, const Json*>> buttons, receptacles;
    std::vector<std::pair<std::string, const Json*>> levers;
    std::vector<std::pair<std::string, Cell>> detonators;
    std::vector<std::pair<std::string, const Json*>> pans;
    std::map<std::string, int> keyIndex;
    // A piece's colour lives in its template; GREEN is 0, BLUE 1, as in the game.
    auto colour = [](const Json& typed) { return typed.value("objectType", "GREEN") == "BLUE" ? 1 : 0; };
    // The map's order matters: a parent comes before its descendants, so a movable block is known
    // before its own parts are met, and BaseGround comes before Features.
    for (const auto& [objectPath, placed] : objects) {
        const Json& node = *placed.node;
        const std::string templ = node.value("template", "");
        if (objectPath == name + "/PlayerPosition") level.start = cell(placed, 0.5);
        if (objectPath == name + "/Finish") level.exit = cell(placed, 0.5);
        if (objectPath == name + "/Door" && templ == "Pieces/Door")
            level.hasDoor = true, level.door = cell(placed, 0.5);
        if (Under(objectPath, name + "/Features/Keys") && templ == "Pieces/Key") {
            // Remembers the key's index by path, because a receptacle may name this key as the
            // thing it raises.
            keyIndex[objectPath] = static_cast<int>(level.keys.size());
            // A key hovers above its block, so more comes off: y 2.1 gives cell 1.
            level.keys.push_back(cell(placed, 1.1));
        }
        // A feature's piece template says what the piece is; the level may set a component itself.
        const bool feature = Under(objectPath, name + "/Features");
        const Resource* piece = feature && !templ.empty() ? resources.Load(templ) : nullptr;
        if (feature && ComponentOf(node, "SpikesTrigger"))
            levers.push_back({objectPath, ComponentOf(node, "SpikesTrigger")});
        if (piece) {
            // The level's component replaces the template's whole and is not merged with it. If
            // the level writes Spikes without `isHidden`, the field starts raised, whatever the
            // template says.
            const Json* field = ComponentOf(node, "Spikes") ? ComponentOf(node, "Spikes")
                                                            : ComponentOf(*piece->json, "Spikes");
            if (field)
                level.spikes.push_back({objectPath, cell(placed, 0.5), !field->value("isHidden", false)});
            if (const Json* grabber = ComponentOf(*piece->json, "ObjectGrabber"))
                level.pieces.push_back({objectPath, cell(placed, 0.5), colour(*grabber)});
        }
        if (piece) {
            // A node without a rotation gets an empty array, and checking the size first keeps the
            // index in range; the turn is then 0.
            const Json rotation = node.value("rotation", Json::array());
            const double yaw =
                rotation.size() == 3 && rotation[1].is_number() ? rotation[1].get<double>() : 0;
            // The reader is given `error` directly, so its own message is passed on and `fail` is
            // not used.
            if (!ReadHazard(resources, *piece->json, objectPath, cell(placed, 0.5), yaw, level, error))
                return false;
            if (!ReadSwiper(*piece->json, objectPath, cell(placed, 0.5), level, error) ||
                !ReadCrossbow(resources, *piece->json, objectPath, cell(placed, 0.5), yaw, level, error))
                return false;
        }
        if (feature && ComponentOf(node, "Detonator"))
            detonators.push_back({objectPath, StandingUnder(placed)});
        if (feature && ComponentOf(node, "ScaleWeight"))
            pans.push_back({objectPath, ComponentOf(node, "ScaleWeight")});
        if (piece && ComponentOf(*piece->json, "StoneGrab"))
            level.stones.push_back({objectPath, cell(placed, 0.5)});
        if (const Json* lift = feature ? ComponentOf(node, "DragableObject") : nullptr) {
            FloatingTile tile{objectPath, cell(placed, 0), 0, 0};
            // `minY` and `maxY` are world heights, turned here into steps from the start. A tile
            // starting at 2 with the defaults 0 and 10 gets lo -2 and hi 8.
            tile.lo = Whole(lift->value("minY", 0.0)) - tile.start.y;
            tile.hi = Whole(lift->value("maxY", 10.0)) - tile.start.y;
            // The start must lie within its own range, so lo <= 0 <= hi holds for every tile that
            // is kept.
            if (tile.lo > 0 || tile.hi < 0)
                return fail(objectPath, "DragableObject.minY", "the tile starts outside its limits");
            level.tiles.push_back(tile);
        }
        if (feature && ComponentOf(node, "ObjectChecker"))
            receptacles.push_back({objectPath, ComponentOf(node, "ObjectChecker")});
        if (feature && ComponentOf(node, "GroundMoveFeature"))
            buttons.push_back({objectPath, ComponentOf(node, "GroundMoveFeature")});
        // Not limited to features: a teleport may also be part of a movable block, and it is tied
        // to that block after the main pass.
        if (const Json* teleport = ComponentOf(node, "Teleport")) {
            auto target = objects.find(teleport->value("target", ""));
            if (target == objects.end()) return fail(objectPath, "Teleport.target", "names no object");
            level.teleports.push_back({objectPath, StandingUnder(placed), cell(target->second, 0.5),
                                       Between(placed, target->second) / Teleport::TravelSpeed});
        }
        // A ladder's climbs are parts of its piece, placed where the level puts the piece.
        if (piece) {
            // Paths inside a template begin with the template's own root name, and the ladder's
            // fields name points in that form. Starting the walk at the level's position puts the
            // parts where the piece stands.
            const std::string pieceName = piece->json->value("name", "");
            std::map<std::string, Placed> parts;
            Collect(*piece->json, pieceName, placed.x, placed.y, placed.z, parts);
            for (const auto& [partPath, part] : parts) {
                const Json* ladder = ComponentOf(*part.node, "Ladder");
                if (!ladder) continue;
                // `isUp` picks which start point belongs to this climb; the target comes from the
                // same field either way.
                auto start = parts.find(ladder->value(
                    ladder->value("isUp", false) ? "upStartPosition" : "downStartPosition", ""));
                auto target = parts.find(ladder->value("targets", ""));
                if (start == parts.end() || target == parts.end())
                    return fail(objectPath + partPath.substr(pieceName.size()), "Ladder",
                                "names no start or target point");
                // Up the face, then over the edge.
                const double rise = std::abs(target->second.y - start->second.y);
                // The climb is timed as two legs, not as the diagonal. From (0, 1, 0) to (0, 4, 1)
                // it is 3 up and 1 along, so 4 units divided by the climbing speed.
                const double along =
                    std::hypot(target->second.x - start->second.x, target->second.z - start->second.z);
                // Cutting off the template's root name and putting the level object's path in
                // front gives each climb a path that is unique even when one template is used
                // twice.
                level.ladders.push_back({objectPath + partPath.substr(pieceName.size()), StandingUnder(part),
                                         cell(target->second, 0.5), (rise + along) / Ladder::ClimbSpeed});
            }
        }
        // Asked for every node, not only features; for a node without a loaded template it looks
        // at the node's own components alone.
        if (const Json* reading = NightPiece(node, piece)) {
            std::string why;
            if (!ReadNightPiece(objectPath, placed, *reading, objects, level, why))
                return fail(objectPath, reading->value("type", ""), why);
        }
        // From here on only the ground and its movable blocks matter. The BaseGround node itself
        // is left out too, since it is not under itself.
        if (!Under(objectPath, name + "/BaseGround")) continue;
        // A movable block's looks and markers are parts of it, not ground.
        if (std::any_of(level.blocks.begin(), level.blocks.end(),
                        [&path = objectPath](const Block& block) { return Under(path, block.path); }))
            continue;
        if (const Json* mover = ComponentOf(node, "MoveAbleGround")) {
            Block block;
            block.path = objectPath;
            block.start = cell(placed, 0);
            // The three flags add up as 0 or 1 each, so a sum of 1 means exactly one axis. None,
            // or two at once, is refused.
            const int flags = mover->value("mMoveLeftAndRightOnly", false) +
                              mover->value("mMoveUpAndDownOnly", false) +
                              mover->value("mMoveForwardAndBackOnly", false);
            if (flags != 1) return fail(objectPath, "MoveAbleGround", "needs exactly one axis flag");
            // 0 is x, 1 is y and 2 is z; `along` below reads the same numbering.
            block.axis = mover->value("mMoveLeftAndRightOnly", false) ? 0
                         : mover->value("mMoveUpAndDownOnly", false)  ? 1
                                                                      : 2;
            block.movable = mover->value("isMoveAble", true);
            block.clamped = mover->value("isClamped", true);
            const Json limits = mover->value("maxDistance", Json::array());
            // The size is checked first, so the two entries are read only when both are there.
            if (limits.size() != 2 || !objects.count(limits[0].get<std::string>()) ||
                !objects.count(limits[1].get<std::string>()))
                return fail(objectPath, "MoveAbleGround.maxDistance", "needs two limit markers");
            auto along = [&](const Placed& p) { return block.axis == 0 ? p.x : block.axis == 1 ? p.y : p.z; };
            const double start = along(placed);
            // The first marker is the upper limit and the second the lower, both kept as steps
            // from the start. A block at 3 with markers at 5 and 1 gets hi 2 and lo -2. Markers
            // named the other way round fail the check below.
            block.hi = Whole(along(objects[limits[0].get<std::string>()]) - start);
            block.lo = Whole(along(objects[limits[1].get<std::string>()]) - start);
            if (block.lo > 0 || block.hi < 0)
                return fail(objectPath, "MoveAbleGround.maxDistance", "the start lies outside the limits");
            // The other block may come later in path order and have no index yet, so the tie
            // waits.
            if (mover->value("isDouble", false)) links.push_back({objectPath, mover});
            // The index is taken before the push. Indices are kept instead of pointers because the
            // growing vector may move its blocks.
            blockIndex[objectPath] = static_cast<int>(level.blocks.size());
            level.blocks.push_back(block);
        } else if (node.contains("template") || ComponentOf(node, "BoxCollider")) {
            // Only nodes with a template or a box count as floor; a bare node that merely groups
            // others adds no cell, though its children are still visited.
            level.ground.push_back(cell(placed, 0));
        }
    }
    for (const auto& [objectPath, mover] : links) {
        const std::string other = mover->value("otherMoveable", "");
        if (!blockIndex.count(other))
            return fail(objectPath, "MoveAbleGround.otherMoveable", "names no movable block");
        // No block is added any more at this point, so references into the vector stay valid.
        Block& block = level.blocks[blockIndex[objectPath]];
        Block& partner = level.blocks[blockIndex[other]];
        if (partner.axis != block.axis)
            return fail(objectPath, "MoveAbleGround.otherMoveable",
                        "the tied block moves along another axis");
        // Only the block that names the other gets a partner, while both are marked as tied. A
        // two-way link needs `isDouble` and a name on each side.
        block.partner = blockIndex[other];
        block.tied = partner.tied = true;
    }
    // A teleport standing on a movable block rides along with it.
    for (Passage& teleport : level.teleports)
        for (const auto& [blockPath, index] : blockIndex)
            if (Under(teleport.path, blockPath)) teleport.block = index;
    for (const auto& [objectPath, feature] : buttons) {
        const std::string riser = feature->value("groundToMove", "");
        auto it = objects.find(riser);
        if (it == objects.end()) return fail(objectPath, "GroundMoveFeature.groundToMove", "names no block");
        // The riser keeps the height written in the level, with no rise added, unlike a block
        // raised by a receptacle.
        const Cell risen = cell(it->second, 0);
        auto ground = std::find(level.ground.begin(), level.ground.end(), risen);
        // Left in the ground, the block would count as floor before the button is pressed. The
        // erase is skipped if it has been taken out already.
        if (ground != level.ground.end()) level.ground.erase(ground);
        level.buttons.push_back(
            {objectPath, cell(objects[objectPath], 0), static_cast<int>(level.risers.size())});
        level.risers.push_back(risen);
    }
    for (const auto& [objectPath, trigger] : levers) {
        Lever lever{objectPath, cell(objects[objectPath], 0.5), {}};
        for (const Json& named : trigger->value("spikes", Json::array())) {
            const std::string field = named.is_string() ? named.get<std::string>() : "";
            // Done after the main pass because a lever can come before its spikes in path order.
            // The position in `level.spikes` becomes the stored index.
            auto it = std::find_if(level.spikes.begin(), level.spikes.end(),
                                   [&field](const SpikeField& spikes) { return spikes.path == field; });
            if (it == level.spikes.end())
                return fail(objectPath, "SpikesTrigger.spikes", "names no spike field");
            lever.fields.push_back(static_cast<int>(it - level.spikes.begin()));
        }
        level.levers.push_back(lever);
    }
    // Built from the objects and not from `level.ground`, so it still holds the movable blocks and
    // those already taken out as risers.
    std::map<std::string, Cell> blocks;
    for (const auto& [objectPath, placed] : objects)
        if (Under(objectPath, name + "/BaseGround")) blocks[objectPath] = cell(placed, 0);
    for (const auto& [objectPath, stand] : detonators)
        if (!ReadDetonator(*objects[objectPath].node, objectPath, stand, blocks, level, error)) return false;
    // The walker's speed and body are read only for a level that has a hazard to time.
    if (!level.hazards.empty() && !ReadWalker(resources, level, error)) return false;
    // A filled receptacle raises its object by the game's own rise.
    const int rise = Whole(ObjectChecker::Rise.y);
    for (const auto& [objectPath, checker] : receptacles) {
        Receptacle receptacle{objectPath, cell(objects[objectPath], 0.5), colour(*checker)};
        const std::string raised = checker->value("objectToRaiseUp", "");
        auto it = objects.find(raised);
        if (it == objects.end())
            return fail(objectPath, "ObjectChecker.objectToRaiseUp", "names no block or key");
        // A raised key keeps its index and only its cell moves up, so from here on `keys` holds
        // the height it has after the rise.
        if (keyIndex.count(raised)) {
            receptacle.key = keyIndex[raised];
            level.keys[receptacle.key].y += rise;
        } else {
            // A raised block is floor only at its upper place: the sunk cell leaves the ground,
            // and the riser is stored with the rise added.
            const Cell sunk = cell(it->second, 0);
            auto ground = std::find(level.ground.begin(), level.ground.end(), sunk);
            if (ground != level.ground.end()) level.ground.erase(ground);
            receptacle.riser = static_cast<int>(level.risers.size());
            level.risers.push_back({sunk.x, sunk.y + rise, sunk.z});
        }
        level.receptacles.push_back(receptacle);
    }
    // A pan's top is its origin; its levels are those of the markers it names.
    for (const auto& [objectPath, weight] : pans) {
        // Both markers must exist. The pan's column comes from the pan itself and only the two
        // heights from the markers, so a marker at y 2.5 means level 2.
        auto initial = objects.find(weight->value("initialPosition", ""));
        auto final = objects.find(weight->value("finalPosition", ""));
        if (initial == objects.end() || final == objects.end())
            return fail(objectPath, "ScaleWeight.initialPosition", "names no level marker");
        const Placed& at = objects[objectPath];
        Pan pan{objectPath, Whole(at.x), Whole(at.z), Whole(initial->second.y - 0.5),
                Whole(final->second.y - 0.5)};
        pan.needsStone = weight->value("shouldHaveStone", true);
        pan.hasStone = weight->value("hasStone", false);
        pan.seconds =
            weight->value("movementDuration", static_cast<double>(ScaleWeight::DefaultMovementDuration));
        level.pans.push_back(pan);
    }
    // `pans` and `level.pans` run in step, since the loop above adds exactly one pan per entry or
    // returns. A second loop is needed because a pan may name one that comes after it.
    for (std::size_t i = 0; i < pans.size(); ++i) {
        const std::string other = pans[i].second->value("otherWeight", "");
        auto it = std::find_if(level.pans.begin(), level.pans.end(),
                               [&other](const Pan& pan) { return pan.path == other; });
        if (it == level.pans.end()) return fail(pans[i].first, "ScaleWeight.otherWeight", "names no pan");
        Pan& pan = level.pans[i];
        pan.partner = static_cast<int>(it - level.pans.begin());
        // When one pan sinks the other rises, so a pan with rest 3 and far 1 needs a partner with
        // rest 1 and far 3.
        if (it->rest != pan.far || it->far != pan.rest)
            return fail(pans[i].first, "ScaleWeight.otherWeight",
                        "the partner's levels are not this pan's, swapped");
    }
    // Exactly 16 of a kind still passes; the 17th is refused.
    if (level.pans.size() > 16 || level.stones.size() > 16 || level.tiles.size() > 16)
        return *error = resource->displayName + ": too many pieces to search", false;
    // Ladders and teleports share one cap: 20 ladders with 13 teleports make 33 and are refused,
    // though neither is over 32 alone.
    if (level.keys.size() > 16 || level.buttons.size() > 16 || level.levers.size() > 16 ||
        level.blocks.size() > 24 || level.ladders.size() + level.teleports.size() > 32 ||
        level.pieces.size() > 16 || level.receptacles.size() > 16 || level.detonators.size() > 8 ||
        level.mirrors.size() > 8 || level.beamReceivers.size() > 16 || level.chains.size() > 8 ||
        level.bombs.size() > 16)
        return *error = resource->displayName + ": too many pieces to search", false;

    // The grid: every cell a block can be in, and a margin.
    std::vector<Cell> all = level.ground;
    all.insert(all.end(), level.risers.begin(), level.risers.end());
    // The start also guarantees that `all` is not empty, so reading `all[0]` below is valid even
    // for a level without ground.
    all.push_back(level.start);
    for (const auto* passages : {&level.ladders, &level.teleports})
        for (const Passage& passage : *passages) all.push_back(passage.from), all.push_back(passage.to);
    // A block slides along one axis, so its two end places bound every place between them.
    for (const Block& block : level.blocks)
        all.push_back(block.At(block.lo)), all.push_back(block.At(block.hi));
    for (const auto* throws : {&level.fans, &level.chains})
        for (const Throw& piece : *throws) all.push_back(piece.from), all.push_back(piece.to);
    // Only x and z are bounded, and a pan or a tile moves up and down, so one cell of each is
    // enough.
    for (const Pan& pan : level.pans) all.push_back({pan.x, pan.rest, pan.z});
    for (const FloatingTile& tile : level.tiles) all.push_back(tile.start);
    // Begins with a real cell instead of 0, which would stretch the bounds to the origin for a
    // level lying far from it.
    level.minX = level.maxX = all[0].x;
    level.minZ = level.maxZ = all[0].z;
    for (const Cell& c : all) {
        level.minX = std::min(level.minX, c.x), level.maxX = std::max(level.maxX, c.x);
        level.minZ = std::min(level.minZ, c.z), level.maxZ = std::max(level.maxZ, c.z);
    }
    // Has to come last: a line of fire must end in fixed ground, and only now have all the blocks
    // that get raised been taken out of it.
    return CheckLines(level, error);
}

}  // namespace stepstone::solve
