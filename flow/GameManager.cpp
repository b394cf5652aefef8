/*
 * Drives the scene's state and covers scene changes with the transition layer. Awake claims
 * Instance and shows the layer, Start plays its opening and has it hidden 1.5 seconds later.
 * ChangeLevel runs the other way: state, notice, layer, closing animation, then the load after a
 * wait. Other code reaches the manager through Instance and follows it through its two events, so
 * it needs no knowledge of its listeners.
 */
#include "flow/GameManager.h"

#include "flow/DataManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"

namespace stepstone {

void GameManager::Reflect(ClassBuilder<GameManager>& c) {
    // The names stand in the order of GameState's values, 0 to 6, so "Playing" is third for the
    // value 2; a change to the enum has to be repeated here.
    c.Field("gameState", &GameManager::gameState,
            {"Intro", "CameraRotation", "Playing", "Paused", "Finished", "GameOver", "ObjectMove"});
    c.Field("globalVolume", &GameManager::globalVolume);
    c.Field("tempVolume", &GameManager::tempVolume);
    c.Operation("ChangeLevel", &GameManager::ChangeLevel);
    c.Operation("FinishLevel", &GameManager::FinishLevel);
    c.Operation("SpeedUpLevelBuild", &GameManager::SpeedUpLevelBuild);
    // Private, yet listed, because Start names it as a string in Invoke; the two spellings must
    // agree.
    c.Operation("StopTempVolume", &GameManager::StopTempVolume);
}

void GameManager::Awake() {
    // An instance whose claim fails leaves before it touches the transition layer.
    if (!Claim(Instance, InstanceRule::ClaimOrYield)) return;
    SetTransitionLayerActive(true);
}

void GameManager::Start() {
    GetWorld().time.vSyncCount = 0;
    GetWorld().time.targetFrameRate = 60;
    if (tempVolume) tempVolume->SetTrigger("START");
    Invoke("StopTempVolume", 1.5f);
}

void GameManager::ChangeState(GameState _state) {
    if (gameState != _state) gameState = _state;
}

void GameManager::LoseLevel(const std::string& cause) {
    lossCause = cause;
    // ChangeLevel enters GameOver too but sets no cause, so the state alone does not tell a death
    // from a scene change.
    ChangeState(GameState::GameOver);
}

void GameManager::FinishLevel() {
    ChangeState(GameState::Finished);
    // The state is already Finished when the handlers run, and they have returned before the level
    // data is saved.
    screensHidden.Raise();
    if (DataManager::Instance) DataManager::Instance->SaveLevelData();
}

void GameManager::ChangeLevel(const std::string& _sceneName) {
    ChangeState(GameState::GameOver);
    screensHidden.Raise();
    // Start had the layer hidden after the opening, so it is switched on again before the closing
    // trigger is set.
    SetTransitionLayerActive(true);
    if (globalVolume) globalVolume->SetActive(false);
    if (tempVolume) tempVolume->SetTrigger("FINISH");
    StartRoutine(ChangeScene(_sceneName));
}

void GameManager::SpeedUpLevelBuild(bool _isSpeed) {
    // This scales the time of the whole world, not just the build-up. LevelAnimations::StartGame
    // passes false once the last piece has landed, which brings the scale back to 1.
    GetWorld().time.timeScale = _isSpeed ? 10.0f : 1.0f;
    levelBuildSpedUp.Raise(_isSpeed);
}

// The name is taken by value because the routine outlives ChangeLevel's call: a reference could
// dangle by the time the two seconds are over.
Routine GameManager::ChangeScene(std::string _sceneName) {
    co_await WaitSeconds{2};
    GetWorld().LoadScene(_sceneName);
}

void GameManager::StopTempVolume() {
    SetTransitionLayerActive(false);
}

void GameManager::SetTransitionLayerActive(bool active) {
    if (tempVolume) tempVolume->Owner().SetActive(active);
}

}  // namespace stepstone
