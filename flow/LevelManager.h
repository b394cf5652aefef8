#pragma once
// Builds the level being played from its template, lights it for its chapter, wires the camera, the
// character and the HUD to it, counts its keys and unlocks its door.

#include <string>
#include <vector>

#include "flow/Event.h"
#include "flow/Solution.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Colliders.h"

namespace stepstone {

class Light;
class MeshRenderer;
class World;

// An action the player may undo has been taken: the world marks it, the level keeps what it was. A
// second mark of the same press (a slider moved on) replaces the first.
void RecordAction(World& world, const SolutionStep& action);

class LevelManager final : public Behaviour {
    STEPSTONE_COMPONENT(LevelManager)
  public:
    static inline Ref<LevelManager> Instance;
    static void Reflect(ClassBuilder<LevelManager>& c);

    int levelCount = 1;
    int chapterCount = 1;
    Ref<MeshRenderer> planeGround;
    Ref<SceneObject> features;
    Ref<SceneObject> environment;
    Ref<SceneObject> currentLevel;
    Ref<SceneObject> groundContent;
    Ref<SceneObject> cameraTarget;
    Ref<SceneObject> playerTarget;
    Ref<SceneObject> playerHeadLight;
    Ref<SceneObject> keysParent;
    Ref<Light> directionalLight;
    int keysInLevel = 0;
    int collectedKeys = 0;
    bool levelContainsMoveableBlock = false;
    bool levelContainsDetonator = false;
    Ref<SceneObject> moveableBlock;
    Ref<SceneObject> detonator;

    Event<> levelBuilt;           // the level stands: frame it, place the character on `playerTarget`
    Event<int, int> keysChanged;  // keys in the level, keys collected
    Event<> allKeysCollected;     // the door opens

    // The player's actions so far, in the solution's terms (a tap's point, a drag's block and where it
    // went, a control pressed or moved); an undo plays the level again and they are taken anew.
    std::vector<SolutionStep> actionsTaken;

    static std::string LevelPath(int chapter, int level);

    void GenerateLevel();
    // What the level view keeps on screen: the ground and the features where the level data places them,
    // and room above for what stands on the blocks.
    Bounds PlayAreaBounds() const;
    void CheckKeys();

    void Awake() override;
    void Start() override;

    // Why a ground block cannot stand in a level (off the whole-unit grid, or beyond where the navigation
    // reaches), or empty.
    static std::string GroundBlockProblem(const SceneObject& block);

  private:
    void ApplyChapterLighting();
    bool FindObjects(const std::string& path);
};

}  // namespace stepstone
