/*
 * Traces a beam through mirrors each frame and counts how long it rests on a bomb, a receiver or
 * the character. RedrawLaser comes first: it builds the line and, through HitTarget, HitOther or
 * MissedEverything, sets isBomb, isPlayer and bomb. Update then advances hitTimer, the one clock
 * for all targets, and passes it to the matching countdown. A finished count explodes the target,
 * or kills the player and switches this component off.
 */
#include "mechanics/lasers/LaserManager.h"

#include "audio/SoundRequest.h"
#include "flow/GameManager.h"
#include "flow/PlaySceneManager.h"
#include "mechanics/common/LevelDataError.h"
#include "mechanics/lasers/BeamReceiver.h"
#include "mechanics/lasers/LaserTarget.h"
#include "platform/core/World.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "player/PlayerController.h"
#include "player/PlayerHealth.h"

namespace stepstone {
namespace {

// Everything but "Ignore Raycast".
constexpr LayerMask DefaultLayers{~(1u << 2)};

// A collider on a rigid body counts as the body's object.
SceneObject& HitObject(const RaycastHit& hit) {
    if (hit.collider)
        if (Rigidbody* body = hit.collider->Owner().GetComponentInParent<Rigidbody>()) return body->Owner();
    // The hit may be on a child collider, whose tag can differ from that of the body it belongs
    // to.
    return *hit.object;
}

// What a beam counts down on besides the character: a bomb, or a receiver it opens.
bool Targeted(const SceneObject& object) {
    return object.tag == "Bomb" || object.tag == BeamReceiver::Tag;
}

void ShowObject(SceneObject* object, bool shown) {
    // Accepts null because a target may have no bar: BeamReceiver returns none.
    if (object && object->ActiveSelf() != shown) object->SetActive(shown);
}

}  // namespace

void LaserManager::Reflect(ClassBuilder<LaserManager>& c) {
    c.Field("mirrorLayer", &LaserManager::mirrorLayer);
    c.Field("laserDistance", &LaserManager::laserDistance);
    c.Field("maxBounce", &LaserManager::maxBounce);
    c.Rule("mLineRenderer", [](const LaserManager& laser) {
        return laser.Owner().GetComponent<LineRenderer>() ? "" : "an emitter needs a LineRenderer";
    });
    // A value below 1 would leave the trace loop without a single ray. The rule only reports it;
    // the value stays as it is.
    c.Rule("maxBounce", [](const LaserManager& laser) { return laser.maxBounce < 1 ? "below 1" : ""; });
    c.Rule("laserDistance",
           [](const LaserManager& laser) { return laser.laserDistance < 1 ? "below 1" : ""; });
    c.Field("hitEffect", &LaserManager::hitEffect);
}

void LaserManager::Start() {
    gameManager = PlaySceneManager<GameManager>(*this, "GameManager");
    playerHealth = PlaySceneManager<PlayerHealth>(*this, "PlayerHealth");
    playerController = PlaySceneManager<PlayerController>(*this, "PlayerController");
    mLineRenderer = Owner().GetComponent<LineRenderer>();
    CheckLevelData(*this);
    // Dark while the level builds up.
    if (mLineRenderer) mLineRenderer->SetEnabled(false);
}

void LaserManager::Update() {
    // Passed once, when the game leaves Intro, and never checked again. Without a game manager the
    // beam stays dark.
    if (!isGameChecked) {
        if (!gameManager || gameManager->gameState == GameState::Intro) return;
        isGameChecked = true;
        if (mLineRenderer) mLineRenderer->SetEnabled(true);
    }
    RedrawLaser();
    // Advanced after the trace, so a beam that has just left its target had its clock set to zero
    // first and gains no time here.
    if (isBomb || isPlayer) hitTimer += GetWorld().time.deltaTime;
    if (isBomb && Bomb()) {
        CountDownBomb();
        // CountDownBomb clears isBomb only when the target has exploded.
        if (!isBomb) return;
    }
    if (isPlayer) CountDownPlayer();
}

void LaserManager::CountDownBomb() {
    LaserTarget* target = Bomb();
    if (hitTimer >= BombSeconds) {
        target->Explode();
        // The target is let go after exploding. One that stays in place, such as an open receiver,
        // is picked up by the next trace and counted again, so its Explode must bear repeated
        // calls.
        isBomb = false;
        bomb.Reset();
        hitTimer = 0;
        StopHitEffect();
        return;
    }
    ShowObject(target->HealthCanvas(), true);
    target->UpdateHealth(hitTimer, BombSeconds);
}

void LaserManager::CountDownPlayer() {
    if (hitTimer >= PlayerSeconds) return KillPlayer();
    ShowPlayerBar(true);
    if (playerHealth) playerHealth->UpdateHealth(hitTimer, PlayerSeconds);
}

void LaserManager::KillPlayer() {
    if (playerHealth && playerHealth->healthImage) playerHealth->healthImage->Owner().SetActive(false);
    if (playerController) playerController->HitBy(LossCause);
    // Stopped here because this component is about to switch itself off, and the trace that would
    // otherwise stop the sound runs from Update.
    if (isPlayingAudio) Sound(false);
    if (playerController && playerController->rb)
        playerController->rb->AddForce({2, 2, 2}, ForceMode::Impulse);
    isPlayer = false;
    hitTimer = 0;
    StopHitEffect();
    // Its work is done: the level reloads, and the beam no longer shows.
    if (mLineRenderer) mLineRenderer->SetEnabled(false);
    SetEnabled(false);
}

// --- the trace ----------------------------------------------------------------------------------------

void LaserManager::RedrawLaser() {
    vertexCounter = 1;
    laserDirection = Owner().Forward();
    lastLaserPosition = Owner().Position();
    points_.clear();
    points_.push_back(lastLaserPosition);
    bool onTarget = false;
    // Only mirror hits count towards maxBounce; any other result ends the loop. With maxBounce at
    // 2, the path ends at the second mirror it meets.
    for (int rays = 0; rays < maxBounce;) {
        RaycastHit hit;
        const Ray ray{lastLaserPosition, laserDirection};
        if (!GetWorld().physics.Raycast(ray, hit, float(laserDistance), DefaultLayers)) {
            MissedEverything();
            AddPoint(lastLaserPosition + laserDirection.Normalized() * float(laserDistance));
            break;
        }
        // The layer is read from the object that was struck, while the tags below are read from
        // its rigid body's object, if it has one.
        if (!mirrorLayer.Contains(hit.object->layer)) {
            SceneObject& object = HitObject(hit);
            if (Targeted(object) || object.tag == "Player") {
                HitTarget(object);
                onTarget = true;
                if (hitEffect) {
                    hitEffect->Owner().SetPosition(hit.point);
                    hitEffect->Play();
                }
                if (!isPlayingAudio) Sound(true);
            } else {
                HitOther();
            }
            AddPoint(hit.point);
            break;
        }
        // A mirror nearer than the back-off distance would put the extra point behind the ray's
        // start, so the start itself is used.
        const bool nearOrigin = Distance(lastLaserPosition, hit.point) <= MirrorBackOff;
        AddPoint(nearOrigin ? lastLaserPosition
                            : hit.point - (hit.point - lastLaserPosition).Normalized() * MirrorBackOff);
        AddPoint(hit.point);
        // The corner is entered twice, so each bounce adds three points. One mirror and then a
        // wall give 1 + 3 + 1 = 5 points.
        AddPoint(hit.point);
        lastLaserPosition = hit.point;
        // Reflects the direction about the surface normal: (0.6, -0.8, 0) on a floor with normal
        // (0, 1, 0) has a dot product of -0.8 and becomes (0.6, 0.8, 0).
        laserDirection = laserDirection - hit.normal * (2 * Dot(laserDirection, hit.normal));
        ++rays;
    }
    // The sound follows where the whole path ends, so a bounce on the way does not restart it.
    if (isPlayingAudio && !onTarget) Sound(false);
    if (mLineRenderer) mLineRenderer->SetPositions(points_);
}

void LaserManager::AddPoint(Vec3 point) {
    points_.push_back(point);
    vertexCounter = int(points_.size());
}

// Runs on every frame in which the beam ends in the open. Unlike HitOther it keeps bomb, which it
// needs to find the bar to hide.
void LaserManager::MissedEverything() {
    hitTimer = 0;
    isBomb = false;
    isPlayer = false;
    ShowPlayerBar(false);
    if (LaserTarget* target = Bomb()) {
        SceneObject* canvas = target->HealthCanvas();
        // Once the bar is hidden this test fails, so the target is not told again on later frames.
        if (canvas && canvas->ActiveSelf()) {
            canvas->SetActive(false);
            target->UpdateHealth(0, BombSeconds);
        }
    }
    if (playerHealth) playerHealth->UpdateHealth(0, PlayerSeconds);
    if (isPlayingAudio) Sound(false);
    StopHitEffect();
}

// Runs on each frame the beam rests on a target. It sets one flag and clears the other, so a
// single countdown runs per frame.
void LaserManager::HitTarget(SceneObject& hit) {
    if (Targeted(hit)) {
        // A mirror turned from one target straight onto another starts the count on the new one.
        if (bomb && &bomb->Owner() != &hit) {
            bomb.Reset();
            hitTimer = 0;
        }
        // The search runs only when no target is held; the first component that implements
        // LaserTarget is taken. If there is none, bomb stays empty and Update skips the countdown.
        if (!bomb)
            for (const auto& component : hit.Components())
                if (dynamic_cast<LaserTarget*>(component.get())) {
                    bomb = component.get();
                    break;
                }
        isBomb = true;
        isPlayer = false;
    } else {
        isPlayer = true;
        isBomb = false;
    }
}

// A wall or a block: the count starts again, but the bars keep showing their last fill.
void LaserManager::HitOther() {
    isBomb = false;
    isPlayer = false;
    hitTimer = 0;
    bomb.Reset();
    StopHitEffect();
    if (isPlayingAudio) Sound(false);
}

// --- helpers -------------------------------------------------------------------------------------------

LaserTarget* LaserManager::Bomb() const {
    // Casts across from the stored component to its LaserTarget side. An empty bomb gives null, so
    // callers test the result.
    return dynamic_cast<LaserTarget*>(bomb.Get());
}

void LaserManager::ShowPlayerBar(bool shown) {
    if (playerHealth && playerHealth->canvas) ShowObject(playerHealth->canvas.Get(), shown);
}

void LaserManager::Sound(bool play) {
    // The flag is what callers check before switching, so a beam resting on a target does not
    // restart the sound each frame.
    isPlayingAudio = play;
    if (play)
        PlaySound("laser");
    else
        StopSound("laser");
}

void LaserManager::StopHitEffect() {
    if (hitEffect) hitEffect->Stop();
}

}  // namespace stepstone
