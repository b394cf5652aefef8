// Every component class of the game, registered once per world.

#include "audio/AudioManager.h"
#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "flow/Initialize.h"
#include "flow/ItemsManager.h"
#include "flow/LevelAnimations.h"
#include "flow/LevelManager.h"
#include "flow/OnLevelChangedManager.h"
#include "flow/RewardManager.h"
#include "flow/SaveSystem.h"
#include "mechanics/AutoDestruct.h"
#include "mechanics/Bomb.h"
#include "mechanics/Bridge.h"
#include "mechanics/Cannon.h"
#include "mechanics/CannonBullet.h"
#include "mechanics/Chain.h"
#include "mechanics/ChainTrigger.h"
#include "mechanics/Chapter4Finish.h"
#include "mechanics/CloudMovement.h"
#include "mechanics/Crossbow.h"
#include "mechanics/CrossbowArrow.h"
#include "mechanics/CubeAnimation.h"
#include "mechanics/Detonator.h"
#include "mechanics/Door.h"
#include "mechanics/DragableObject.h"
#include "mechanics/Fan.h"
#include "mechanics/Finish.h"
#include "mechanics/FinishGame.h"
#include "mechanics/GroundMoveFeature.h"
#include "mechanics/Hammer.h"
#include "mechanics/Key.h"
#include "mechanics/Ladder.h"
#include "mechanics/LaserManager.h"
#include "mechanics/LaserManagerMenu.h"
#include "mechanics/LaserReflectTrigger.h"
#include "mechanics/MoveAbleGround.h"
#include "mechanics/ObjectChecker.h"
#include "mechanics/ObjectGrabber.h"
#include "mechanics/PathIconHandler.h"
#include "mechanics/Pipe.h"
#include "mechanics/RotateAroundObject.h"
#include "mechanics/RotateAroundSelf.h"
#include "mechanics/ScaleWeight.h"
#include "mechanics/SpawnBats.h"
#include "mechanics/Spikes.h"
#include "mechanics/SpikesTrigger.h"
#include "mechanics/StairSound.h"
#include "mechanics/Stairs.h"
#include "mechanics/StairsChapter4.h"
#include "mechanics/StoneGrab.h"
#include "mechanics/Swiper.h"
#include "mechanics/Teleport.h"
#include "mechanics/UIWheel.h"
#include "mechanics/WaterMovement.h"
#include "platform/core/Game.h"
#include "platform/core/Reflection.h"
#include "player/CameraController.h"
#include "player/CameraFeatures.h"
#include "player/CameraIntro.h"
#include "player/CameraOutro.h"
#include "player/CameraShake.h"
#include "player/PlayerCheckGround.h"
#include "player/PlayerController.h"
#include "player/PlayerHealth.h"
#include "player/PlayerIntro.h"
#include "player/TutorialManager.h"
#include "services/FirebaseAnalyticsManager.h"
#include "services/FirebaseEvents.h"
#include "services/GoogleFormProgress.h"
#include "services/PlayAchievements.h"
#include "services/PlayLeaderboard.h"
#include "services/PlaySaveGame.h"
#include "services/PlayServicesInit.h"
#include "services/RemoteConfigInit.h"
#include "services/RemoteConfigSetup.h"
#include "tools/demo/DemoBehaviours.h"
#include "ui/ChapterMenuUI.h"
#include "ui/FPSManager.h"
#include "ui/FeedbackTest.h"
#include "ui/FeedbackUI.h"
#include "ui/GameplayUI.h"
#include "ui/InfoUI.h"
#include "ui/LevelMenuUI.h"
#include "ui/LevelTitle.h"
#include "ui/MenuUI.h"
#include "ui/OutroUI.h"
#include "ui/PreviewColorChange.h"
#include "ui/RateUI.h"
#include "ui/SettingsUI.h"
#include "ui/TextTypper.h"
#include "ui/UILookAtCamera.h"

namespace stepstone {

// Fills the registry it is handed and keeps nothing itself, so another registry needs its own
// call. Add is a template over the class, so a new component takes two edits in this file: an
// include that declares it and a line in this list. Forgetting the line still compiles; the class
// is then simply not added here.
void RegisterGameTypes(TypeRegistry& types) {
    types.Add<GameManager>();
    types.Add<OnLevelChangedManager>();
    // Unlike GameManager, ItemsManager, LevelManager and LevelAnimations, Initialize claims no
    // shared Instance; other code hears of the launch through its events.
    types.Add<Initialize>();
    // Users of DataManager and SaveSystem such as GameManager::FinishLevel and ItemsManager::Start
    // test Instance first, so a scene may do without these components even though their types are
    // registered.
    types.Add<DataManager>();
    types.Add<SaveSystem>();
    types.Add<ItemsManager>();
    types.Add<RewardManager>();
    // LevelManager and LevelAnimations work as a pair: GenerateLevel builds the level and hands
    // its three groups to AnimateGround. In a scene without LevelAnimations the level is still
    // built, but the fly-in does not run.
    types.Add<LevelManager>();
    types.Add<LevelAnimations>();
    // LevelManager::FindObjects asks for this component by the string "Door" rather than by type,
    // and does not start a level whose door object lacks it. A rename has to be carried over there
    // by hand, as the compiler will not point to it.
    types.Add<Door>();
    // The level's movable block is looked up by the tag "MoveableGround", which is spelled
    // differently from this class; having the component does not by itself make an object turn up
    // in that search.
    types.Add<MoveAbleGround>();
    types.Add<GroundMoveFeature>();
    types.Add<CloudMovement>();
    types.Add<WaterMovement>();
    types.Add<RotateAroundObject>();
    types.Add<RotateAroundSelf>();
    types.Add<CubeAnimation>();
    types.Add<SpawnBats>();
    types.Add<AutoDestruct>();
    types.Add<PathIconHandler>();
    types.Add<UIWheel>();
    types.Add<Pipe>();
    // The number of keys a level asks for is the child count of its "Keys" object, not the number
    // of these components, so a child without a Key there would be counted as well.
    types.Add<Key>();
    types.Add<Finish>();
    types.Add<FinishGame>();
    types.Add<Chapter4Finish>();
    types.Add<ScaleWeight>();
    types.Add<StoneGrab>();
    types.Add<ObjectGrabber>();
    types.Add<ObjectChecker>();
    types.Add<DragableObject>();
    types.Add<Bridge>();
    types.Add<Chain>();
    types.Add<ChainTrigger>();
    types.Add<Fan>();
    types.Add<Ladder>();
    types.Add<LaserManager>();
    types.Add<LaserManagerMenu>();
    types.Add<LaserReflectTrigger>();
    types.Add<StairSound>();
    types.Add<Stairs>();
    types.Add<StairsChapter4>();
    types.Add<Teleport>();
    types.Add<Spikes>();
    types.Add<SpikesTrigger>();
    types.Add<Hammer>();
    types.Add<Swiper>();
    types.Add<Cannon>();
    types.Add<CannonBullet>();
    types.Add<Crossbow>();
    types.Add<CrossbowArrow>();
    types.Add<Bomb>();
    // As with the movable block, LevelManager finds the detonator by its tag and not through this
    // type.
    types.Add<Detonator>();
    // LevelAnimations hides and shows the character by the tag "Player", so it depends on the tag
    // of the object and not on the player classes registered here.
    types.Add<PlayerController>();
    types.Add<PlayerCheckGround>();
    types.Add<PlayerHealth>();
    types.Add<CameraController>();
    types.Add<CameraShake>();
    types.Add<CameraFeatures>();
    types.Add<TutorialManager>();
    types.Add<GameplayUI>();
    types.Add<LevelTitle>();
    types.Add<MenuUI>();
    types.Add<SettingsUI>();
    types.Add<FPSManager>();
    types.Add<PreviewColorChange>();
    types.Add<UILookAtCamera>();
    types.Add<CameraIntro>();
    types.Add<PlayerIntro>();
    // No include above bears this name, nor the names PlayerOutro, ProgressBar, FeedbackButtonMove
    // and MessageToUser; their declarations come in through headers named after something else, so
    // search for the class and not for a file.
    types.Add<FinishIntro>();
    types.Add<CameraOutro>();
    types.Add<PlayerOutro>();
    types.Add<ChapterMenuUI>();
    types.Add<LevelMenuUI>();
    types.Add<ProgressBar>();
    types.Add<FeedbackUI>();
    types.Add<RateUI>();
    types.Add<InfoUI>();
    types.Add<OutroUI>();
    types.Add<TextTypper>();
    types.Add<FeedbackTest>();
    types.Add<FeedbackButtonMove>();
    types.Add<MessageToUser>();
    // Both demo classes come from one header under tools/ and are added without a build condition,
    // so a build that compiles this function needs that header too.
    types.Add<DemoNarrator>();
    types.Add<DemoCrate>();
    types.Add<AudioManager>();
    types.Add<GoogleFormProgress>();
    // The online components are registered whether or not the world has a games client;
    // SignedInGamesService covers the case without one by returning null.
    types.Add<PlayServicesInit>();
    types.Add<PlayAchievements>();
    types.Add<PlayLeaderboard>();
    types.Add<PlaySaveGame>();
    types.Add<FirebaseEvents>();
    types.Add<FirebaseAnalyticsManager>();
    types.Add<RemoteConfigInit>();
    types.Add<RemoteConfigSetup>();
}

}  // namespace stepstone
