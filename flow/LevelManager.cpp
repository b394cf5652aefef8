#include "flow/LevelManager.h"

#include <algorithm>
#include <cmath>

#include "flow/BlockShading.h"
#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "flow/LevelAnimations.h"
#include "platform/core/World.h"
#include "platform/navigation/Navigation.h"
#include "platform/render/Render.h"

namespace stepstone {
namespace {

struct ChapterLighting {
    float sun;
    float ambient;
    bool headLight;
    // Rows that give no colour take the RenderSettings default, so a chapter sets its ambient
    // colour outright instead of inheriting the previous one.
    Color ambientColor = RenderSettings{}.ambientColor;
};

// The castle's dusk: the stones take the warm glow of its torches.
constexpr Color CastleDusk{0.55f, 0.42f, 0.34f, 1};

// Day, night, day, dusk: the dark chapters light the character's way with its head light; the dusk stays
// bright enough for the path, the hazards and the character to read.
constexpr ChapterLighting Lighting[] = {
    {0.8f, 2, false}, {0.1f, 2, true}, {0.7f, 2, false}, {0.3f, 1.8f, true, CastleDusk}};

struct ChapterSky {
    Color top, horizon;
};

// Per chapter, the sky from overhead down to the horizon; the far water fades into the horizon's colour,
// so no edge of the world shows.
constexpr ChapterSky Skies[] = {{{0.373f, 0.682f, 0.910f, 1}, {0.839f, 0.933f, 0.969f, 1}},
                                {{0.039f, 0.071f, 0.188f, 1}, {0.149f, 0.212f, 0.369f, 1}},
                                {{0.486f, 0.776f, 0.941f, 1}, {0.953f, 0.894f, 0.941f, 1}},
                                {{0.075f, 0.055f, 0.141f, 1}, {0.227f, 0.176f, 0.306f, 1}}};
constexpr float FogStart = 40, FogEnd = 95;  // beyond the farthest level view, short of the water's edge

}  // namespace

void RecordAction(World& world, const SolutionStep& action) {
    const bool next = world.MarkAction();
    LevelManager* level = LevelManager::Instance.Get();
    if (!level) return;
    if (next || level->actionsTaken.empty())
        level->actionsTaken.push_back(action);
    else
        level->actionsTaken.back() = action;
}

void LevelManager::Reflect(ClassBuilder<LevelManager>& c) {
    c.Field("playerHeadLight", &LevelManager::playerHeadLight);
    c.Field("directionalLight", &LevelManager::directionalLight);
    c.Operation("CheckKeys", &LevelManager::CheckKeys);
}

std::string LevelManager::LevelPath(int chapter, int level) {
    return "Levels/Chapter_" + std::to_string(chapter) + "/Level_" + std::to_string(level);
}

void LevelManager::Awake() {
    Claim(Instance, InstanceRule::ClaimOrYield);
}

void LevelManager::Start() {
    if (const DataManager* data = DataManager::Instance.Get()) {
        chapterCount = data->isPlayingAgain ? data->chapterCountAgain : data->chapterCount;
        levelCount = data->isPlayingAgain ? data->levelCountAgain : data->levelCount;
    }
    if (chapterCount == 0) chapterCount = 1;
    if (levelCount == 0) levelCount = 1;
    // An undo builds the level again too; it is no retry.
    if (DataManager* data = DataManager::Instance.Get(); data && !GetWorld().Resimulating())
        data->CountLevelStart(chapterCount, levelCount);
    ApplyChapterLighting();
    GenerateLevel();
}

void LevelManager::ApplyChapterLighting() {
    // Both tables have four rows indexed by chapter - 1, so chapter 4 reads row 3. Any other
    // chapter leaves the settings alone rather than reading outside the tables.
    if (chapterCount < 1 || chapterCount > 4) return;
    const ChapterLighting& l = Lighting[chapterCount - 1];
    if (directionalLight) directionalLight->intensity = l.sun;
    GetWorld().renderSettings.ambientIntensity = l.ambient;
    GetWorld().renderSettings.ambientColor = l.ambientColor;
    if (playerHeadLight) playerHeadLight->SetActive(l.headLight);
    RenderSettings& look = GetWorld().renderSettings;
    look.skyTop = Skies[chapterCount - 1].top;
    look.skyHorizon = Skies[chapterCount - 1].horizon;
    look.fogStart = FogStart;
    look.fogEnd = FogEnd;
}

void LevelManager::GenerateLevel() {
    if (GameManager::Instance) GameManager::Instance->gameState = GameState::Intro;
    const std::string path = LevelPath(chapterCount, levelCount);
    currentLevel = GetWorld().Instantiate(path, &Owner());
    if (!currentLevel) {
        GetWorld().LogError("level '" + path + "' could not be built; see the error above");
        return;
    }
    if (!FindObjects(path)) return;
    keysInLevel = keysParent->ChildCount();
    BlockShading* shading = groundContent->AddComponent<BlockShading>();
    if (planeGround) shading->water = &planeGround->Owner();
    shading->Refresh();

    levelBuilt.Raise();
    keysChanged.Raise(keysInLevel, collectedKeys);
    if (LevelAnimations* build = LevelAnimations::Instance.Get())
        build->AnimateGround(groundContent.Get(), environment.Get(), features.Get());
}

Bounds LevelManager::PlayAreaBounds() const {
    constexpr float hiddenDepth = 3;
    const float lowest = (playerTarget ? playerTarget->Position().y : 0) - hiddenDepth;
    Bounds all{Vec3::One() * 1e9f, Vec3::One() * -1e9f};
    bool any = false;
    auto add = [&](const Bounds& b) {
        for (int k = 0; k < 3; ++k) {
            all.min[k] = std::min(all.min[k], b.min[k]);
            all.max[k] = std::max(all.max[k], b.max[k]);
        }
        any = true;
    };
    auto walk = [&](auto& self, const SceneObject& object) -> void {
        // Triggers are unseen zones (a scale's stops, a pressure plate's reach), and a piece lying far
        // below the start waits there, out of sight, until a switch raises it into the level.
        for (const Collider* collider : object.GetComponents<Collider>()) {
            const Bounds b = collider->WorldBounds();
            if (!collider->isTrigger && b.max.y > lowest) add(b);
        }
        for (int i = 0; i < object.ChildCount(); ++i) self(self, *object.GetChild(i));
    };
    if (!currentLevel) return {};
    // The door and the exit arrive from high above during the build-up, so they are not measured where
    // they are now; they, the trees and the character stand on blocks, none of them taller than this.
    constexpr float standingHeight = 1.7f;
    for (const char* part : {"BaseGround", "Features"})
        if (const SceneObject* found = currentLevel->FindChild(part)) walk(walk, *found);
    if (!any) return cameraTarget ? Bounds{cameraTarget->Position(), cameraTarget->Position()} : Bounds{};
    all.max.y += standingHeight;
    return all;
}

std::string LevelManager::GroundBlockProblem(const SceneObject& block) {
    const auto whole = [](float v) { return std::fabs(v - std::round(v)) < 1e-4f; };
    const Vec3 at = block.localPosition;
    if (!InsideNavigableExtent(block.Position()) || !InsideNavigableExtent(at))
        return "a ground block stands beyond the navigable extent";
    if (!whole(at.x) || !whole(at.y) || !whole(at.z)) return "a ground block stands off the whole-unit grid";
    return {};
}

// Looks up the parts every level template must have; a missing one is reported with the template's
// path and the part's name, and the level is not started.
bool LevelManager::FindObjects(const std::string& path) {
    SceneObject& level = *currentLevel;
    std::string missing;
    auto note = [&](const std::string& what) { missing += (missing.empty() ? "" : ", ") + what; };
    auto child = [&](SceneObject& parent, const char* name) {
        SceneObject* found = parent.FindChild(name);
        if (!found) note("child '" + std::string(name) + "'");
        return found;
    };

    SceneObject* doorObject = child(level, "Door");
    cameraTarget = child(level, "CameraTarget");
    playerTarget = child(level, "PlayerPosition");
    groundContent = child(level, "BaseGround");
    environment = child(level, "Environment");
    features = child(level, "Features");

    World& world = GetWorld();
    moveableBlock = world.FindWithTag("MoveableGround");
    levelContainsMoveableBlock = bool(moveableBlock);
    detonator = world.FindWithTag("Detonator");
    levelContainsDetonator = bool(detonator);

    if (features) keysParent = child(*features, "Keys");
    if (doorObject && !doorObject->GetComponent("Door")) note("a Door on 'Door'");
    if (groundContent && groundContent->ChildCount() == 0) note("a ground block under 'BaseGround'");
    bool blocksFit = true;
    if (groundContent)
        for (const SceneObject* block : groundContent->Children())
            if (const std::string why = GroundBlockProblem(*block); !why.empty()) {
                GetWorld().LogError("level '" + path + "': object '" + block->PathFrom(&level) + "': " + why);
                blocksFit = false;
            }

    SceneObject* plane = world.FindWithTag("PlaneGround");
    planeGround = plane ? plane->GetComponent<MeshRenderer>() : nullptr;
    if (!planeGround)
        note("an object tagged 'PlaneGround' with a MeshRenderer");
    else if (Camera* camera = world.MainCamera())
        camera->backgroundColor = planeGround->color;

    if (missing.empty()) return blocksFit;
    world.LogError("level '" + path + "': object '" + level.name + "': missing " + missing);
    return false;
}

void LevelManager::CheckKeys() {
    collectedKeys += 1;
    keysChanged.Raise(keysInLevel, collectedKeys);
    if (collectedKeys >= keysInLevel) allKeysCollected.Raise();
}

}  // namespace stepstone
