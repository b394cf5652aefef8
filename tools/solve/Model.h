#pragma once
// The solver's model of a level: the ground as unit blocks on the grid, the pieces the player acts on,
// and the state a play reaches. Each mechanism family reads its own pieces and adds its own moves.

#include <cstdint>
#include <string>
#include <vector>

namespace stepstone::solve {

struct Cell {
    int x = 0, y = 0, z = 0;  // a block's centre; its top is at y + 0.5
    bool operator==(const Cell&) const = default;
};

// A movable block: it steps along one axis between its limits; a tied block follows its partner the other
// way.
struct Block {
    std::string path;  // the object's path in the level file, for drags and messages
    Cell start;
    int axis = 0;  // 0 x, 1 y, 2 z
    int lo = 0, hi = 0;
    int partner = -1;     // the block it moves, opposite, when dragged
    bool tied = false;    // part of a tied pair (either end)
    bool movable = true;  // takes the finger at all
    bool clamped = true;  // held within its own limits when moved as a partner
    Cell At(int offset) const {
        Cell c = start;
        (axis == 0 ? c.x : axis == 1 ? c.y : c.z) += offset;
        return c;
    }
};

struct Button {
    std::string path;
    Cell plate;      // the block the plate lies on
    int riser = -1;  // index into Level::risers
};

// A ladder's climb or a teleport's jump: the context button, shown while the character stands on `from`,
// carries it to `to`.
struct Passage {
    std::string path;
    Cell from, to;
    double seconds = 0;  // how long the trip takes in the game
    int block = -1;      // the movable block its foot stands on, which carries it along
};

// A spike field on a block top: while raised it kills whoever steps in.
struct SpikeField {
    std::string path;
    Cell cell;           // the block the field lies on
    bool raised = true;  // at the start
};

// A lever: standing by it, the player presses the HUD's spike button, which toggles each of its fields.
struct Lever {
    std::string path;
    Cell stand;               // the block the character stands on to reach it
    std::vector<int> fields;  // indices into Level::spikes
};

// A coloured piece the character carries, one at a time, to an empty receptacle of its colour. Filling a
// receptacle raises its block or its key for good; the piece stays in it.
struct Piece {
    std::string path;
    Cell cell;  // the block it lies on
    int colour = 0;
};

struct Receptacle {
    std::string path;
    Cell cell;  // the block it stands on
    int colour = 0;
    int riser = -1;  // index into Level::risers, or
    int key = -1;    // into Level::keys (at its risen place)
};

enum class Family;

// A timed hazard: a hammer falling on its block, or a cannon firing along a line of blocks. Each runs on
// its own clock, a loop of `length` seconds; the hammer is deadly from `armed` to `disarmed`, the cannon
// shoots at `armed` and its ball flies `speed` units a second until something stands in its way.
struct Hazard {
    std::string path;    // the piece
    std::string clock;   // the object whose animation times it
    Cell cell;           // the block the hammer hits, or the cannon stands on
    int dx = 0, dz = 0;  // a cannon's line of fire; none for a hammer
    double length = 0, armed = 0, disarmed = 0;
    double speed = 0;
    double muzzle = 0;  // how far ahead of the cannon's centre the ball sets off
    double reach = 0;   // the ball's radius, or half the hammer head's width
    // What the piece is; a swiper's blade turns `turn` degrees a second and reaches from `inner` to `outer`
    // from its post (`reach` is then half its thickness), and a crossbow's arrow flies like a ball.
    Family family{};
    double turn = 0, inner = 0, outer = 0;
};

// A detonator: standing by it the player fires it; its blast takes blocks away (rubble) or brings them
// (masonry that falls), once.
struct Detonator {
    std::string path;
    Cell stand;
    std::vector<Cell> cleared, fallen;
    double seconds = 0;  // from the press until the walkable area is rebuilt
};

// A beam's emitter: the beam leaves its cell along a grid axis at the height of the block above it.
struct Emitter {
    std::string path;
    Cell cell;  // the block it stands on; the beam runs through the cells one level up
    int dx = 0, dz = 0;
    int bounces = 0;  // mirrors it may bounce off
    int reach = 0;    // the longest straight run, in cells
};

// A turnable mirror on a block top. Only the class of its angle changes where a beam goes: square to
// the grid it sends a beam back, diagonal it turns the beam a quarter one way or the other.
struct Mirror {
    std::string path;
    Cell cell;         // the block it stands on
    double yaw = 0;    // the piece's own turn, degrees; the control turns its glass on top of it
    double glass = 0;  // the glass's turn at the start
};

// A receiver: a beam resting on it raises its block for good.
struct Receiver {
    std::string path;
    Cell cell;       // the block it stands on
    int riser = -1;  // index into Level::risers
};

// A fan's throw or a chain's ride: stepping onto `from` carries the character to `to`.
struct Throw {
    std::string path;
    Cell from, to;
};

// A scale's pan: stepping on carries the character from its resting level to its far one while the
// partner moves the other way, and both return once the character steps off. It may need a stone first;
// a stone carried onto any pan is laid there for good.
struct Pan {
    std::string path;
    int x = 0, z = 0;
    int rest = 0, far = 0;  // the cell its top block is in, at rest and at the ride's end
    int partner = -1;
    bool needsStone = true, hasStone = false;
    double seconds = 1;  // a ride's time; the return takes half
};

struct Stone {
    std::string path;
    Cell cell;  // the block it lies on
};

// A floating tile: the finger lifts or lowers it, in the model to whole heights between its limits.
struct FloatingTile {
    std::string path;
    Cell start;
    int lo = 0, hi = 0;  // offsets from the start height
};

// A bomb on a block top: a beam resting on it sets it off and it is gone; whoever walks into it dies.
struct Bomb {
    std::string path;
    Cell cell;  // the block it lies on
};

struct Level {
    std::string file;  // as given on the command line
    std::string name;  // "Chapter_1/Level_4"
    int chapter = 0, number = 0;
    std::string idea;
    std::vector<Cell> ground;  // fixed blocks
    std::vector<Cell> risers;  // blocks that rise once their button is pressed
    std::vector<Block> blocks;
    std::vector<Button> buttons;
    std::vector<Cell> keys;  // the block under each key
    std::vector<Passage> ladders, teleports;
    std::vector<SpikeField> spikes;
    std::vector<Lever> levers;
    std::vector<Piece> pieces;
    std::vector<Receptacle> receptacles;
    bool hasDoor = false;
    Cell door, exit, start;
    // The grid's bounds, the cells the character may stand on.
    int minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    int Width() const { return maxX - minX + 1; }
    int Depth() const { return maxZ - minZ + 1; }
    int Column(int x, int z) const { return (z - minZ) * Width() + (x - minX); }
    // The castle's timed hazards, and how long the character takes to walk one cell.
    std::vector<Hazard> hazards;
    double cellSeconds = 0;
    double bodyRadius = 0;  // how far the character's body reaches from its centre
    std::vector<Detonator> detonators;
    // The night's pieces: beams, their mirrors and receivers, fans and chains.
    std::vector<Emitter> emitters;
    std::vector<Mirror> mirrors;
    std::vector<Receiver> beamReceivers;
    std::vector<Throw> fans, chains;
    // Scales, their stones and the floating tiles.
    std::vector<Pan> pans;
    std::vector<Stone> stones;
    std::vector<FloatingTile> tiles;
    // The castle's bombs.
    std::vector<Bomb> bombs;
};

// One moment of a play. `offsets` has one entry per movable block.
struct State {
    int column = 0;  // where the character stands
    std::vector<int8_t> offsets;
    uint32_t keys = 0;     // taken
    uint32_t buttons = 0;  // pressed
    uint32_t levers = 0;   // pulled an odd number of times
    int8_t held = -1;      // the piece in the character's hands
    uint16_t placed = 0;   // pieces put in a receptacle
    uint16_t filled = 0;   // receptacles holding a piece
    bool finished = false;
    uint8_t blasted = 0;  // detonators fired
    // The night: each mirror's glass turn, in eighths of a turn (4 bits a mirror), and the receivers lit.
    uint32_t mirrorTurns = 0;
    uint16_t lit = 0;
    uint8_t ridden = 0;  // chains ridden: each takes the character once
    // The pan ridden to its far level (-1: none), the stone in the hands (-1: none), the stones laid, the
    // pans holding one, and each floating tile's offset.
    int8_t riding = -1;
    int8_t stone = -1;
    uint16_t laid = 0;
    uint16_t loaded = 0;
    std::vector<int8_t> heights;
    uint16_t blown = 0;  // bombs a beam has set off
    bool operator==(const State&) const = default;
};

// The families a level's idea can name; freezing one takes that piece out of play.
enum class Family {
    None,
    Key,
    Camera,
    Slider,
    LowBlock,
    TiedBlocks,
    FloorButton,
    Ladder,
    Teleport,
    Lever,
    CarriedPiece,
    Hammer,
    Cannon,
    Detonator,
    Mirror,
    Fan,
    Chain,
    Scale,
    Stone,
    FloatingTile,
    Swiper,
    Crossbow
};
Family FamilyNamed(const std::string& idea);

struct Rules {
    Family frozen = Family::None;
    // Walks into timed hazards as if they were not there, for a player who does not wait for them.
    bool reckless = false;
};

}  // namespace stepstone::solve
