// The component classes of the level mechanisms, family by family.

#include "mechanics/RegisterMechanics.h"

#include "mechanics/ambient/AutoDestruct.h"
#include "mechanics/ambient/CloudMovement.h"
#include "mechanics/ambient/Pipe.h"
#include "mechanics/ambient/RotateAroundObject.h"
#include "mechanics/ambient/RotateAroundSelf.h"
#include "mechanics/ambient/SpawnBats.h"
#include "mechanics/ambient/UIWheel.h"
#include "mechanics/ambient/WaterMovement.h"
#include "mechanics/blocks/CubeAnimation.h"
#include "mechanics/blocks/GroundMoveFeature.h"
#include "mechanics/blocks/MoveAbleGround.h"
#include "mechanics/exits/Chapter4Finish.h"
#include "mechanics/exits/Door.h"
#include "mechanics/exits/Finish.h"
#include "mechanics/exits/FinishGame.h"
#include "mechanics/exits/Key.h"
#include "mechanics/lasers/LaserManager.h"
#include "mechanics/lasers/LaserManagerMenu.h"
#include "mechanics/lasers/LaserReflectTrigger.h"
#include "mechanics/projectiles/Cannon.h"
#include "mechanics/projectiles/CannonBullet.h"
#include "mechanics/projectiles/Crossbow.h"
#include "mechanics/projectiles/CrossbowArrow.h"
#include "mechanics/traps/Bomb.h"
#include "mechanics/traps/Detonator.h"
#include "mechanics/traps/Hammer.h"
#include "mechanics/traps/Spikes.h"
#include "mechanics/traps/SpikesTrigger.h"
#include "mechanics/traps/Swiper.h"
#include "mechanics/traversal/Bridge.h"
#include "mechanics/traversal/Chain.h"
#include "mechanics/traversal/ChainTrigger.h"
#include "mechanics/traversal/Fan.h"
#include "mechanics/traversal/Ladder.h"
#include "mechanics/traversal/StairSound.h"
#include "mechanics/traversal/Stairs.h"
#include "mechanics/traversal/StairsChapter4.h"
#include "mechanics/traversal/Teleport.h"
#include "mechanics/weights/DragableObject.h"
#include "mechanics/weights/ObjectChecker.h"
#include "mechanics/weights/ObjectGrabber.h"
#include "mechanics/weights/ScaleWeight.h"
#include "mechanics/weights/StoneGrab.h"
#include "platform/core/Reflection.h"

namespace stepstone {

// RegisterGameTypes calls this after RegisterFlow and before RegisterPlayer. Nothing here
// discovers classes by itself: a new mechanism needs its header included above and its own Add
// line in the matching family.
void RegisterMechanics(TypeRegistry& types) {
    // ambient
    types.Add<CloudMovement>();
    types.Add<WaterMovement>();
    types.Add<RotateAroundObject>();
    // Replay::AtPhase falls back to this component when the object has no Animator. It takes 360 /
    // |rotateSpeed| as the loop's length in seconds, so a speed of 90 gives 4; at speed 0 the
    // phase is never reached.
    types.Add<RotateAroundSelf>();
    types.Add<SpawnBats>();
    types.Add<AutoDestruct>();
    types.Add<UIWheel>();
    types.Add<Pipe>();

    // blocks
    types.Add<MoveAbleGround>();
    types.Add<GroundMoveFeature>();
    types.Add<CubeAnimation>();

    // exits
    types.Add<Door>();
    types.Add<Key>();
    // The replay's LevelFinished searches the world for this type and reads isFinished, but only
    // when there is no DataManager or its level count already stands at the largest int.
    types.Add<Finish>();
    types.Add<FinishGame>();
    types.Add<Chapter4Finish>();

    // lasers
    types.Add<LaserManager>();
    types.Add<LaserManagerMenu>();
    types.Add<LaserReflectTrigger>();

    // projectiles
    types.Add<Cannon>();
    // Each Add names exactly one class, so the bullet has its own line beside Cannon's, as the
    // arrow has beside Crossbow's.
    types.Add<CannonBullet>();
    types.Add<Crossbow>();
    types.Add<CrossbowArrow>();

    // traps
    types.Add<Spikes>();
    types.Add<SpikesTrigger>();
    types.Add<Hammer>();
    types.Add<Swiper>();
    types.Add<Bomb>();
    types.Add<Detonator>();

    // traversal
    types.Add<Bridge>();
    types.Add<Chain>();
    types.Add<ChainTrigger>();
    types.Add<Fan>();
    types.Add<Ladder>();
    types.Add<StairSound>();
    types.Add<Stairs>();
    types.Add<StairsChapter4>();
    types.Add<Teleport>();

    // weights
    types.Add<ScaleWeight>();
    types.Add<StoneGrab>();
    types.Add<ObjectGrabber>();
    types.Add<ObjectChecker>();
    // Together with MoveAbleGround, one of the two components the replay accepts under a drag's
    // press. If the ray meets an object that has neither, the replay fails and names that object.
    types.Add<DragableObject>();
}

}  // namespace stepstone
